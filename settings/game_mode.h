// Which game is installed and how the program was started: flags every subsystem reads.
#pragma once

#include <cstdint>

extern uint8_t ForceMusicSetup;  // "-s" was given
extern uint8_t IsDoom2;          // DOOM II installed
extern uint8_t IsHeretic;        // Heretic installed (never with IsDoom2)
// DOOM's main WAD holds E4M1: the screen shows a fourth episode (never with IsDoom2, IsHeretic).
extern uint8_t HasFourthEpisode;

// Game detection: "DOOM2.exe", then "HERETIC.EXE", else DOOM; in a folder with none of the
// games' programs (nor DOOM.EXE), the game whose main WADs alone are there.
void DetectGame();

// Whether the last detection found one of the games' programs to start.
bool GameProgramFound();
