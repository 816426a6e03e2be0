// Starting the game (directly or through its IPX or serial start-up program) and SETUP:
// Fragdock steps out of the way and becomes the command interpreter.
#pragma once

#include "launcher/response_file.h"
#include "toolkit/command.h"

constexpr int kRunningBoxLines = 7;
constexpr int kRunningBoxWidth = 64;
constexpr unsigned char kRunningBoxAttribute = 0x4F;  // bright white on red

// The "NOW RUNNING DOOM" box, CP437, ended by a null entry.
extern const char* const RunningBox[kRunningBoxLines + 1];

// Takes the launch settings once; when the start is confirmed on them and a demo to play has
// the add-ons its footer names (TakeDemoAddOns, which loads them for this start),
// WriteResponseFile(mode), then SpawnGame with its plan unless the response file could not be
// written.
// Returns only when the game did not start.
CommandResult StartGame(int mode);
// The command line the command interpreter is given for the plan: its program and the
// response file.
void LaunchCommandLine(const LaunchPlan& plan, char (&command)[kLaunchCommandSize]);
// Text mode, music off, settings saved, box shown, then the command interpreter runs the
// plan's command with the response file. Returns only when that failed: with the machine
// taken back, the whole screen to draw again and the error to show on it.
CommandResult SpawnGame(const LaunchPlan& plan);
// The same for "SETUP.EXE", without response file, box or stuffed key.
CommandResult RunSetup(int);
