// The per-level statistics a source port writes when a game ends: the one-line-per-level
// "levelstat" text and the sectioned "statdump" text. Reading only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kLevelNameSize = 6;  // "MAP01", "E1M1" and the NUL

// One finished level as the port counted it for the (first) player.
struct LevelStat {
    char level[kLevelNameSize];  // "MAPnn" or "ExMy", upper case
    int32_t timeCs;              // the level's time in hundredths of a second
    int32_t kills, totalKills;
    int32_t items, totalItems;
    int32_t secrets, totalSecrets;
};

// Reads the levels finished in `text` (`size` bytes, either format, no NUL needed) into `out`,
// at most `capacity` of them, in file order; returns how many. Lines that are not a level's
// statistics, and levels whose numbers cannot be true (negative, past a billion), are passed
// over. A statdump header of both names ("E1M1 / MAP01", written when the port could not tell
// the game) gives the MAP name when `doom2` is set, else the ExMy one.
int ReadLevelStats(const char* text, size_t size, bool doom2, LevelStat* out, int capacity);
