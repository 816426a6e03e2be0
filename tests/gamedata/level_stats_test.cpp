// The ports' statistics texts, in the forms the ports were seen to write them, and damaged.
#include "gamedata/level_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<LevelStat> Read(const std::string& text, bool doom2 = true, int capacity = 16) {
    std::vector<LevelStat> out(capacity);
    int n = ReadLevelStats(text.data(), text.size(), doom2, out.data(), capacity);
    out.resize(n);
    return out;
}

std::string Show(const LevelStat& s) {
    return std::string(s.level) + " " + std::to_string(s.timeCs) + " K" + std::to_string(s.kills) +
           "/" + std::to_string(s.totalKills) + " I" + std::to_string(s.items) + "/" +
           std::to_string(s.totalItems) + " S" + std::to_string(s.secrets) + "/" +
           std::to_string(s.totalSecrets);
}

std::vector<std::string> Shown(const std::string& text, bool doom2 = true) {
    std::vector<std::string> out;
    for (const LevelStat& s : Read(text, doom2)) {
        out.push_back(Show(s));
    }
    return out;
}

const char* const kStatdump =
    "===========================================\n"
    "MAP01\n"
    "===========================================\n"
    "\n"
    "Time: 1:05 (par: 0:30)\n"
    "\n"
    "Player 1 (Green):\n"
    "\tKills: 3 / 10 (30%)\n"
    "\tItems: 0 / 1 (0%)\n"
    "\tSecrets: 0\n"
    "\n"
    "Player 2 (Indigo):\n"
    "\tKills: 7 / 10 (70%)\n"
    "\tItems: 1 / 1 (100%)\n"
    "\tSecrets: 0\n"
    "\n"
    "===========================================\n"
    "MAP02\n"
    "===========================================\n"
    "\n"
    "Time: 0:41 (par: 1:30)\n"
    "\n"
    "Player 1 (Green):\n"
    "\tKills: 12 / 12 (100%)\n"
    "\tItems: 4 / 9 (44%)\n"
    "\tSecrets: 1 / 2 (50%)\n"
    "\n";

TEST(GamedataLevelStats, ReadsEachFormAPortWrites) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> levels;
    } cases[] = {
        {"levelstat of Crispy and Woof",
         "MAP01 - 0:03.69 (0:03)  K: 0/1  I: 0/1  S: 0/0\n"
         "MAP02 - 12:41.03 (12:45)  K: 25/31  I: 7/7  S: 2/3\n",
         {"MAP01 369 K0/1 I0/1 S0/0", "MAP02 76103 K25/31 I7/7 S2/3"}},
        {"levelstat of DSDA, CR LF after a space",
         "MAP01 - 0:03.69 (0:03)  K: 0/0  I: 0/1  S: 0/0 \r\n",
         {"MAP01 369 K0/0 I0/1 S0/0"}},
        {"a secret exit, an hour, ExMy names",
         "E1M3s - 1:02:03.40 (1:05:00)  K: 1/2  I: 3/4  S: 5/6\nE1M9 - 0:59.99 (1:06:00)  K: 0/0  "
         "I: 0/0  S: 0/0\n",
         {"E1M3 372340 K1/2 I3/4 S5/6", "E1M9 5999 K0/0 I0/0 S0/0"}},
        {"statdump: the first player's counts, a count alone for a level with none",
         kStatdump,
         {"MAP01 6500 K3/10 I0/1 S0/0", "MAP02 4100 K12/12 I4/9 S1/2"}},
        {"statdump header of both names in DOOM II",
         "=====\nE1M4 / MAP04\n=====\nTime: 0:03 (par: 0:30)\nPlayer 1 (Green):\n\tKills: 0\n"
         "\tItems: 0 / 1 (0%)\n\tSecrets: 0\n",
         {"MAP04 300 K0/0 I0/1 S0/0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.text), c.levels) << c.what;
    }
    // Both names outside DOOM II: the episode's.
    EXPECT_EQ(Shown("=====\nE2M3 / MAP23\n=====\nTime: 2:00 (par: 0:30)\nPlayer 1 (Green):\n"
                    "\tKills: 1 / 2 (50%)\n\tItems: 0\n\tSecrets: 0\n",
                    false),
              std::vector<std::string>{"E2M3 12000 K1/2 I0/0 S0/0"});
}

TEST(GamedataLevelStats, PassesOverWhatIsDamagedAndReadsOn) {
    const std::string good = "MAP05 - 0:10.00 (0:10)  K: 1/1  I: 1/1  S: 1/1\n";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"nothing", ""},
        {"binary bytes", std::string("\0\xff\x80MAP01\0 - \n", 14)},
        {"cut in the kills", "MAP01 - 0:03.69 (0:03)  K: 0/"},
        {"no items", "MAP01 - 0:03.69 (0:03)  K: 0/1  S: 0/0\n"},
        {"a name of no level",
         "MAP001 - 0:03.69 (0:03)  K: 0/1  I: 0/1  S: 0/0\n"
         "E1M10 - 0:03.69 (0:03)  K: 0/1  I: 0/1  S: 0/0\n"
         "MAP00 - 0:03.69 (0:03)  K: 0/1  I: 0/1  S: 0/0\n"},
        {"a count past a billion", "MAP01 - 0:03.69 (0:03)  K: 99999999999/1  I: 0/1  S: 0/0\n"},
        {"a time of one number", "MAP01 - 3 (0:03)  K: 0/1  I: 0/1  S: 0/0\n"},
        {"a statdump section without its secrets, the next begun",
         "=====\nMAP01\n=====\nTime: 0:03 (par: 0:30)\nPlayer 1 (Green):\n\tKills: 0\n"
         "\tItems: 0 / 1 (0%)\n=====\nMAP02\n=====\nTime: 0:03 (par: 0:30)\n"},
        {"a statdump section without its time",
         "=====\nMAP01\n=====\nPlayer 1 (Green):\n\tKills: 0\n\tItems: 0\n\tSecrets: 0\n"},
        {"a statdump level name without its rule",
         "MAP01\nTime: 0:03\nPlayer 1 (Green):\n"
         "\tKills: 0\n\tItems: 0\n\tSecrets: 0\n"},
        {"statdump counts of words",
         "=====\nMAP01\n=====\nTime: 0:03\nPlayer 1 (Green):\n"
         "\tKills: many\n\tItems: 0\n\tSecrets: 0\n"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Read(c.text).empty()) << c.what;
        // What follows the damage is still read.
        EXPECT_EQ(Shown(c.text + "\n" + good),
                  std::vector<std::string>{"MAP05 1000 K1/1 I1/1 S1/1"})
            << c.what;
    }
}

TEST(GamedataLevelStats, TakesNoMoreThanItsRoomAndNoByteBeyondTheText) {
    std::string text;
    for (int i = 1; i <= 40; ++i) {
        text += "MAP" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                " - 0:01.00 (0:01)  K: 0/0  I: 0/0  S: 0/0\n";
    }
    EXPECT_EQ(Read(text, true, 5).size(), 5u);
    // A line cut by the size given is not read past it, whatever follows in memory.
    const std::string whole = "MAP01 - 0:03.69 (0:03)  K: 0/1  I: 0/1  S: 0/0";
    LevelStat out[1];
    EXPECT_EQ(ReadLevelStats(whole.data(), whole.size(), true, out, 1), 1);
    EXPECT_EQ(ReadLevelStats(whole.data(), whole.size() - 1, true, out, 1), 0);
}

}  // namespace
