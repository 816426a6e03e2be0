#include "settings/game_mode.h"

#include <cstdio>

#include "platform/platform.h"

uint8_t ForceMusicSetup;
uint8_t IsDoom2;
uint8_t IsHeretic;
uint8_t HasFourthEpisode;

namespace {

// The main WADs that name a game, in a folder without its programs.
const char* const kDoom2Wads[] = {"DOOM2.WAD", "PLUTONIA.WAD", "TNT.WAD", "FREEDOOM2.WAD",
                                  "FREEDM.WAD"};
const char* const kHereticWads[] = {"HERETIC.WAD", "HERETIC1.WAD"};
const char* const kDoomWads[] = {"DOOM.WAD", "DOOM1.WAD", "FREEDOOM1.WAD"};

template <size_t N>
bool AnyExists(const char* const (&names)[N]) {
    for (const char* name : names) {
        if (DosFileExists(name)) {
            return true;
        }
    }
    return false;
}

bool programFound;  // the folder holds one of the games' programs

}  // namespace

void DetectGame() {
    programFound = true;
    // Again after a folder is set up: the game found then replaces the one taken before.
    IsDoom2 = 0;
    IsHeretic = 0;
    if (DosFileExists("DOOM2.exe")) {
        IsDoom2 = 1;
        return;
    }
    if (DosFileExists("HERETIC.EXE")) {
        IsHeretic = 1;
        return;
    }
    if (DosFileExists("DOOM.EXE")) {
        return;
    }
    // No program to tell by: a main WAD of one game only names it (a folder not set up yet).
    programFound = false;
    const bool doom2 = AnyExists(kDoom2Wads);
    const bool heretic = AnyExists(kHereticWads);
    const bool doom = AnyExists(kDoomWads);
    if (doom2 && !heretic && !doom) {
        IsDoom2 = 1;
    } else if (heretic && !doom2 && !doom) {
        IsHeretic = 1;
    }
}

bool GameProgramFound() {
    return programFound;
}
