// The response file "fragdock.rsp": the game's parameters, one group a line, and the
// choice of the program that reads it.
#pragma once

#include <cstdint>

// LaunchMode
constexpr int kSinglePlayer = 0;
constexpr int kIpxGame = 1;
constexpr int kSerialGame = 2;

constexpr const char* kResponseFileName = "fragdock.rsp";
constexpr int kLaunchCommandSize = 30;

// The program name (then, from SpawnGame, the response-file argument).
extern char LaunchCommand[kLaunchCommandSize];
// 1 when the last response file names an add-on WAD.
extern uint8_t UsedExternalWad;

// WriteResponseFile's result when the response file could not be written whole.
constexpr int kResponseFileFailed = -1;

// Writes the response file for `mode` from the launch settings, stores the program name and
// writes the RunInfo file, whose result it returns. When the file cannot be written whole
// (created, written or closed) it shows "Can't open response file!", keeps the old file, does
// nothing else and returns kResponseFileFailed: nothing may be started then.
int WriteResponseFile(int mode);
