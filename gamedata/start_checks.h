// What a start would run into, asked before it happens: a level without the starts a network
// game needs, a demo recording over an existing file, an add-on WAD hiding levels of another.
#pragma once

#include <cstdint>

#include "gamedata/wad_file.h"
#include "settings/launch_settings.h"

constexpr int kMaxPlayers = 4;
constexpr int kNeededDeathmatchStarts = 4;  // fewer stop the game at the level's start

// The start spots of one level.
struct LevelStarts {
    int deathmatch;            // things of type 11
    bool player[kMaxPlayers];  // a start of player 1 .. 4 (types 1 .. 4) exists
};

// Reads the THINGS of `level` (the first after its marker): 1 and starts filled; 0 when the
// source is no WAD or has no such level or no THINGS for it.
int ReadLevelStarts(const WadSource& src, const char* level, LevelStarts& starts);

// The question a network start needs, or "" when none: with `players` in a cooperative game,
// or a deathmatch, on `level`. line holds at least 80 bytes.
void StartsQuestion(const LevelStarts& starts, const char* level, bool deathmatch, int players,
                    char* line, int capacity);

// Before a start in `mode` (0 single player, 1 IPX, 2 serial) with `settings`: refuses, with an
// "Error", a name of the demo to record or play that holds a blank; for a network game, reads the
// chosen level from the add-on WAD that holds it (the second over the first), else the main
// WAD, and asks "Start anyway?" where the game would stop; when a demo is to be recorded
// under a name whose file exists, asks whether to record over it. 1 to start, 0 to go back.
int ConfirmGameStart(int mode, const LaunchSettings& settings);

// After `secondPath` was chosen as the second add-on WAD: names the levels it replaces that
// the first one (`firstPath`) replaces too, in a "Notice"; nothing when there are none.
void ReportOverriddenLevels(const char* firstPath, const char* secondPath);
