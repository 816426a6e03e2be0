// Any bytes as a port's statistics file, or as the level results file: reading never
// overruns, every level read is a name and numbers the game can have, and adding a run to
// damaged results leaves a file that reads back with that run in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "gamedata/level_stats.h"
#include "waddb/level_records.h"

namespace {

bool Plausible(const LevelStat& s) {
    const size_t n = strnlen(s.level, kLevelNameSize);
    return n >= 4 && n < static_cast<size_t>(kLevelNameSize) && s.timeCs >= 0 && s.kills >= 0 &&
           s.totalKills >= 0 && s.items >= 0 && s.totalItems >= 0 && s.secrets >= 0 &&
           s.totalSecrets >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(data + 1);
    if (data[0] % 2 == 0) {
        // Exactly the bytes given: a copy with nothing after it.
        char* copy = static_cast<char*>(std::malloc(size - 1 + 1));
        std::memcpy(copy, text, size - 1);
        LevelStat stats[8];
        const int n = ReadLevelStats(copy, size - 1, data[0] & 2, stats, 8);
        LevelRecord records[4];
        int count = 0;
        for (int i = 0; i < n; ++i) {
            if (!Plausible(stats[i])) {
                std::abort();
            }
            MergeLevelStat(records, &count, 4, stats[i]);
        }
        std::free(copy);
        return 0;
    }
    FuzzScratchScope scratch("level-stats-fuzz");
    std::ofstream(kLevelRecordsFile, std::ios::binary).write(text, std::streamsize(size - 1));
    LevelStat run{};
    std::strcpy(run.level, "MAP07");
    run.timeCs = 1234;
    if (!AddLevelStats("MAPS", &run, 1)) {
        std::abort();
    }
    LevelRecord records[kMostLevelRecords];
    const int n = LoadLevelRecords("MAPS", records, kMostLevelRecords);
    bool found = false;
    for (int i = 0; i < n; ++i) {
        found = found || (std::strcmp(records[i].level, "MAP07") == 0 && records[i].finished >= 1 &&
                          records[i].lastTimeCs == 1234);
    }
    if (!found && n < kMostLevelRecords) {  // a WAD of full results takes no new level
        std::abort();
    }
    return 0;
}
