// The response file "fragdock.rsp": the game's parameters, one group a line, and the
// choice of the program that reads it.
#pragma once

#include <cstdio>

#include "settings/launch_settings.h"

// LaunchMode
constexpr int kSinglePlayer = 0;
constexpr int kIpxGame = 1;
constexpr int kSerialGame = 2;

constexpr const char* kResponseFileName = "fragdock.rsp";
constexpr int kLaunchCommandSize = 30;

// The result when the response file could not be written whole.
constexpr int kResponseFileFailed = -1;

// What a start runs once its response file is written.
struct LaunchPlan {
    int result;                        // the RunInfo file's result, or kResponseFileFailed
    char command[kLaunchCommandSize];  // the program name; "" when the file failed
    bool addOn;                        // the response file names an add-on WAD
};

// The program a start in `mode` runs, as the command interpreter is given it (no extension).
const char* ProgramName(int mode);

// The first WAD the game is given, the one the RunInfo file names; "" for none.
const char* FirstLoadedWad(const LaunchSettings& settings);

// Writes the response file for `mode` from `settings` and the RunInfo file, and says what to
// run. When the file cannot be written whole (created, written or closed) it shows "Can't open
// response file!", keeps the old file, does nothing else and returns a plan whose result is
// kResponseFileFailed: nothing may be started then.
LaunchPlan WriteResponseFile(int mode, const LaunchSettings& settings);

// The lines of that response file, ended CR LF as the games read them, written to `f`; the
// plan names the program that reads them (its result is 0: nothing else is written). What a
// start writes and what its preview shows are both these lines.
LaunchPlan WriteResponseLines(FILE* f, int mode, const LaunchSettings& settings);
