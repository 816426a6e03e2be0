// Program entry, start-up and the single exit path.
#pragma once

#include <cstdint>

extern int16_t ExitCode;         // status of ExitProgram; 123 after a quit
extern uint8_t ForceMusicSetup;  // "-s" was given
extern uint8_t IsDoom2;          // DOOM II installed
extern uint8_t IsHeretic;        // Heretic installed (never with IsDoom2)

// Scans the command line for "-s".
void ParseCommandLine(int argc, char** argv);
// --help, -h, -?, /? (usage) or --version anywhere on the command line: prints it on standard
// output and returns true; the program then ends with 0, before any window or display.
bool AnswerInformationSwitch(int argc, char** argv);
// Video, input, fonts, file-requester preset, handlers, game detection, music, desktop.
void StartUp();
// Game detection: "DOOM2.exe", then "HERETIC.EXE".
void DetectGame();
[[noreturn]] void ExitProgram(const char* message);
// Asks "Are you sure you want to quit?"; exits with 123 on OK.
void ConfirmQuit();
void OnInterrupt(int signalNumber);
// Bytes below 32 or above 127 become '?'.
void SanitizeText(char* text);
