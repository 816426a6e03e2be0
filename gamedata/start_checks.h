// What a start would run into: a level without the starts a network game needs, an add-on WAD
// hiding levels of another.
#pragma once

#include <cstdint>

#include "gamedata/wad_file.h"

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

// The starts of `level` in the WAD at path: 0 when it cannot tell (no file, no such level).
int ReadLevelStartsFromFile(const char* path, const char* level, LevelStarts& starts);

constexpr int kOverriddenListSize = 64;  // the list of OverriddenLevels with its " ..."

// The levels the WAD at `secondPath` replaces that the one at `firstPath` replaces too, in
// directory order and separated by blanks, cut with " ..." where a line would not hold them;
// how many are listed (0 when firstPath is "").
int OverriddenLevels(const char* firstPath, const char* secondPath, char* list, int capacity);
