// The player's results per level: how runs add up, and the file that keeps them per WAD.
#include "waddb/level_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

namespace {

LevelStat Stat(const char* level, int32_t cs, int k, int kt, int i, int it, int s, int st) {
    LevelStat r{};
    std::strcpy(r.level, level);
    r.timeCs = cs;
    r.kills = k;
    r.totalKills = kt;
    r.items = i;
    r.totalItems = it;
    r.secrets = s;
    r.totalSecrets = st;
    return r;
}

std::string Show(const LevelRecord& r) {
    char text[160];
    std::snprintf(text, sizeof text, "%s x%d best %d last %d K%d/%d I%d/%d S%d/%d", r.level,
                  r.finished, r.bestTimeCs, r.lastTimeCs, r.kills, r.totalKills, r.items,
                  r.totalItems, r.secrets, r.totalSecrets);
    return text;
}

TEST(WaddbLevelRecords, RunsOfALevelKeepItsBestAndLast) {
    struct Case {
        const char* what;
        std::vector<LevelStat> runs;
        std::string kept;
    } cases[] = {
        {"one run",
         {Stat("MAP01", 500, 1, 2, 3, 4, 0, 1)},
         "MAP01 x1 best 500 last 500 K1/2 I3/4 S0/1"},
        {"a slower run after a faster one: best stays, last follows",
         {Stat("MAP01", 500, 1, 2, 0, 0, 0, 0), Stat("MAP01", 900, 1, 2, 0, 0, 0, 0)},
         "MAP01 x2 best 500 last 900 K1/2 I0/0 S0/0"},
        // Each count on its own: the run of the largest share, with that run's total.
        {"shares, not counts, decide",
         {Stat("MAP01", 900, 5, 10, 1, 1, 0, 2), Stat("MAP01", 800, 6, 20, 0, 1, 1, 2)},
         "MAP01 x2 best 800 last 800 K5/10 I1/1 S1/2"},
        {"a level with nothing to count is all done; a tie goes to the larger count",
         {Stat("MAP01", 900, 0, 0, 2, 4, 0, 0), Stat("MAP01", 900, 3, 0, 4, 8, 0, 0)},
         "MAP01 x2 best 900 last 900 K3/0 I4/8 S0/0"},
    };
    for (const Case& c : cases) {
        LevelRecord records[4];
        int count = 0;
        for (const LevelStat& s : c.runs) {
            MergeLevelStat(records, &count, 4, s);
        }
        ASSERT_EQ(count, 1) << c.what;
        EXPECT_EQ(Show(records[0]), c.kept) << c.what;
    }
    // Levels each their own record, in the order first finished; none past the room.
    LevelRecord records[2];
    int count = 0;
    for (const char* level : {"MAP02", "MAP01", "MAP02", "MAP03"}) {
        MergeLevelStat(records, &count, 2, Stat(level, 100, 0, 0, 0, 0, 0, 0));
    }
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(records[0].level, "MAP02");
    EXPECT_EQ(records[0].finished, 2);
    EXPECT_STREQ(records[1].level, "MAP01");
}

class WaddbLevelRecordsFile : public ScratchDirTest {
protected:
    static std::vector<std::string> Loaded(const char* key) {
        std::vector<std::string> out;
        LevelRecord records[kMostLevelRecords];
        int n = LoadLevelRecords(key, records, kMostLevelRecords);
        for (int i = 0; i < n; ++i) {
            out.push_back(Show(records[i]));
        }
        return out;
    }
};

TEST_F(WaddbLevelRecordsFile, AddsToOneWadAndKeepsTheOthersLinesAsTheyAre) {
    const std::string other = "OTHER\tE1M1\t3\t100\t200\t1\t2\t3\t4\t5\t6\r\n";
    WriteFile(kLevelRecordsFile, "FRAGDOCK LEVEL RECORDS 1\r\n" + other +
                                     "MAPS\tMAP01\t1\t700\t700\t0\t1\t0\t1\t0\t0\r\n"
                                     "MAPS\tMAP01\tbroken\r\n"
                                     "TOOLONGKEY\tMAP01\t1\t7\t7\t0\t0\t0\t0\t0\t0\r\n" +
                                     std::string(300, 'x') + "\r\n");
    const LevelStat runs[] = {Stat("MAP01", 650, 1, 1, 0, 1, 0, 0),
                              Stat("MAP02", 1200, 3, 4, 5, 6, 1, 1)};
    ASSERT_TRUE(AddLevelStats("MAPS", runs, 2));
    EXPECT_EQ(Loaded("MAPS"),
              (std::vector<std::string>{"MAP01 x2 best 650 last 650 K1/1 I0/1 S0/0",
                                        "MAP02 x1 best 1200 last 1200 K3/4 I5/6 S1/1"}));
    EXPECT_EQ(Loaded("OTHER"),
              std::vector<std::string>{"E1M1 x3 best 100 last 200 K1/2 I3/4 S5/6"});
    EXPECT_TRUE(Loaded("NONE").empty());
    std::string file = ReadFile(kLevelRecordsFile);
    EXPECT_EQ(file.rfind("FRAGDOCK LEVEL RECORDS 1\r\n" + other, 0), 0u) << file;
    EXPECT_EQ(file.find("broken"), std::string::npos);
    EXPECT_EQ(file.find("TOOLONGKEY"), std::string::npos);
    // Replaced whole: no temporary file stays beside it.
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        EXPECT_EQ(e.path().filename().string().find("fragdock-"), std::string::npos) << e.path();
    }
    // A WAD's records removed: the others' stay as they were.
    RemoveLevelRecords("MAPS");
    EXPECT_TRUE(Loaded("MAPS").empty());
    EXPECT_EQ(Loaded("OTHER").size(), 1u);
    // A key the file could not hold back is refused.
    EXPECT_FALSE(AddLevelStats("A\tB", runs, 1));
    EXPECT_FALSE(AddLevelStats("", runs, 1));
}

TEST_F(WaddbLevelRecordsFile, AGamesStatisticsFilesAreAddedOnceAndRemoved) {
    WriteFile(kLevelstatFile, "MAP01 - 0:03.69 (0:03)  K: 0/1  I: 0/1  S: 0/0\n");
    EXPECT_EQ(AccountLevelStatFiles("MAPS", true), 1);
    EXPECT_FALSE(FileExists(kLevelstatFile));
    WriteFile(kStatdumpFile,
              "=====\nE1M1 / MAP01\n=====\nTime: 0:05 (par: 0:30)\n"
              "Player 1 (Green):\n\tKills: 1 / 1 (100%)\n\tItems: 0 / 1 (0%)\n"
              "\tSecrets: 0\n");
    EXPECT_EQ(AccountLevelStatFiles("MAPS", true), 1);
    EXPECT_FALSE(FileExists(kStatdumpFile));
    EXPECT_EQ(Loaded("MAPS"),
              std::vector<std::string>{"MAP01 x2 best 369 last 500 K1/1 I0/1 S0/0"});
    // Nothing to read: the file stays as it is.
    std::string file = ReadFile(kLevelRecordsFile);
    WriteFile(kLevelstatFile, "garbage\n");
    EXPECT_EQ(AccountLevelStatFiles("MAPS", true), 0);
    EXPECT_EQ(ReadFile(kLevelRecordsFile), file);
    EXPECT_FALSE(FileExists(kLevelstatFile));
}

TEST(WaddbLevelRecords, TheTableHasALinePerLevel) {
    LevelRecord r{};
    std::strcpy(r.level, "MAP07");
    r.finished = 3;
    r.bestTimeCs = 369;
    r.lastTimeCs = 372340;
    r.kills = 12;
    r.totalKills = 30;
    r.totalItems = 5;
    r.secrets = 1;
    r.totalSecrets = 1;
    FILE* f = std::tmpfile();
    ASSERT_TRUE(WriteLevelTable(f, &r, 1));
    std::rewind(f);
    char text[512] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(text, n),
              "Level Runs      Best      Last   Kills   Items Secrets\r\n\r\n"
              "MAP07    3   0:03.69 1:02:03.40   12/30     0/5     1/1\r\n");
}

}  // namespace
