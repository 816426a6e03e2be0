// Program entry, start-up and the single exit path.
#pragma once

#include <cstdint>

#include "toolkit/command.h"

extern int16_t ExitCode;  // status of ExitProgram; 123 after a quit

// Scans the command line for "-s" (sets ForceMusicSetup).
void ParseCommandLine(int argc, char** argv);
// --help, -h, -?, /? (usage) or --version anywhere on the command line: prints it on standard
// output and returns true; the program then ends with 0, before any window or display.
bool AnswerInformationSwitch(int argc, char** argv);
// Video, input, fonts, file-requester preset, handlers, game detection, music, desktop.
void StartUp();
[[noreturn]] void ExitProgram(const char* message);
// Asks "Are you sure you want to quit?"; exits with 123 on OK.
CommandResult ConfirmQuit(int);
void OnInterrupt(int signalNumber);
