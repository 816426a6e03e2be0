// The player's results per level of each WAD in the database, kept in "fragdock.wls" beside
// fragdock.wdb (whose record format they leave alone): what the ports' statistics files of
// each game add up to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "gamedata/level_stats.h"
#include "waddb/wad_record.h"

constexpr const char* kLevelRecordsFile = "fragdock.wls";
// Where the wrappers have the ports write their statistics in the game directory.
constexpr const char* kLevelstatFile = "levelstat.txt";
constexpr const char* kStatdumpFile = "statdump.txt";
constexpr int kMostLevelRecords = 200;          // kept per WAD
constexpr size_t kMostStatsBytes = 256 * 1024;  // read of a port's file

// One level of one WAD. Of kills, items and secrets each, the best run's (the largest share
// of the level's total; a level with none counts as all): count and total of that run.
struct LevelRecord {
    char level[kLevelNameSize];
    int32_t finished;    // times finished
    int32_t bestTimeCs;  // hundredths of a second
    int32_t lastTimeCs;
    int32_t kills, totalKills;
    int32_t items, totalItems;
    int32_t secrets, totalSecrets;
};

// Adds a finished level to `records` (`*count` of them, at most `capacity`): its level's
// record grows, or a new one goes at the end; a level past `capacity` is not kept.
void MergeLevelStat(LevelRecord* records, int* count, int capacity, const LevelStat& stat);

// The records of the WAD `key` (the database's upper-case key) in file order; 0 when it has
// none or the file cannot be read.
int LoadLevelRecords(const char* key, LevelRecord* out, int capacity);

// Adds `stats` to the records of `key`, replacing the file whole (other WADs' lines kept as
// they are); false when the file could not be written (it stays as it was).
bool AddLevelStats(const char* key, const LevelStat* stats, int count);

// Removes the records of `key`, as when its database record is deleted.
void RemoveLevelRecords(const char* key);

// Reads the ports' statistics files of the game just played, adds them to `key` and removes
// them; the number of levels added. `doom2` names the levels of a header that has both names.
int AccountLevelStatFiles(const char* key, bool doom2);

// Removes the ports' statistics files: what a game leaves is read only after that game.
void RemoveLevelStatFiles();

// "1:23.45" (hours before when there are any) into `out`.
void FormatLevelTime(char* out, size_t capacity, int32_t cs);

// The record editor's table of `records`: a heading and a line per level.
bool WriteLevelTable(FILE* f, const LevelRecord* records, int count);
