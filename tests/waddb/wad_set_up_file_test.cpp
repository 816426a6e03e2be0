// The WAD set-up file: what is written reads back the same, damaged lines and blocks are left
// out without disturbing the rest, and the file keeps the latest set-up of each WAD, a bounded
// number of them, replaced whole or not at all.
#include "waddb/wad_set_up_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* kFile = "fragdock.wds";

WadSetUp MakeSetUp(const std::string& wad, int addOns = 1) {
    WadSetUp s{};
    std::snprintf(s.wad, sizeof s.wad, "%s", wad.c_str());
    for (int i = 0; i < addOns; i++) {
        std::snprintf(s.addOns[i], sizeof s.addOns[i], "%s", i == 0 ? wad.c_str() : "MORE.WAD");
    }
    s.addOnCount = addOns;
    s.skill = -1;
    return s;
}

void ExpectSame(const WadSetUp& a, const WadSetUp& b) {
    EXPECT_STREQ(a.wad, b.wad);
    ASSERT_EQ(a.addOnCount, b.addOnCount) << a.wad;
    for (int i = 0; i < a.addOnCount; i++) {
        EXPECT_STREQ(a.addOns[i], b.addOns[i]) << a.wad << " add-on " << i;
        EXPECT_STREQ(a.archives[i], b.archives[i]) << a.wad << " add-on " << i;
    }
    EXPECT_EQ(a.episode, b.episode) << a.wad;
    EXPECT_EQ(a.level, b.level) << a.wad;
    EXPECT_EQ(a.skill, b.skill) << a.wad;
    for (int i = 0; i < kSetUpSwitchCount; i++) {
        EXPECT_EQ(a.switches[i], b.switches[i]) << a.wad << " " << SetUpSwitchKeys[i];
    }
    EXPECT_STREQ(a.turbo, b.turbo) << a.wad;
}

int SwitchIndex(const char* key) {
    for (int i = 0; i < kSetUpSwitchCount; i++) {
        if (std::strcmp(SetUpSwitchKeys[i], key) == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no switch " << key;
    return 0;
}

using WaddbWadSetUpFile = ScratchDirTest;

// Every field at its limits, the longest path, the full list, no skill, a host path with
// blanks: read back as written; the text is one readable block a WAD.
TEST_F(WaddbWadSetUpFile, WhatIsWrittenReadsBack) {
    static WadSetUpList list;
    list.count = 3;
    WadSetUp& full = list.setUps[0];
    full = MakeSetUp("C:\\WADS\\SCYTHE2.WAD");
    for (int i = 0; i < kAddOnCount; i++) {
        std::snprintf(full.addOns[i], sizeof full.addOns[i], "C:\\WADS\\ADDON%02d.%s", i,
                      i % 3 == 2 ? "DEH" : "WAD");
    }
    std::string longest = "C:\\" + std::string(kPwadPathSize - 8, 'L') + ".WAD";
    ASSERT_EQ(longest.size(), size_t(kPwadPathSize - 1));
    std::memcpy(full.addOns[kAddOnCount - 1], longest.c_str(), longest.size() + 1);
    full.addOnCount = kAddOnCount;
    // Archives on the second and the last add-on only.
    std::snprintf(full.archives[1], sizeof full.archives[1], "D:\\GET\\MEGA.ZIP");
    std::memcpy(full.archives[kAddOnCount - 1], longest.c_str(), longest.size() + 1);
    full.episode = kEpisodeRecords - 1;
    full.level = kLevelRecords - 1;
    full.skill = kSkillRecords - 1;
    for (bool& on : full.switches) {
        on = true;
    }
    std::strcpy(full.turbo, "123456789");
    list.setUps[1] = MakeSetUp(longest);
    list.setUps[2] = MakeSetUp("/home/player/wads/Scythe 2 (v1.3).wad", 2);
    list.setUps[2].skill = 0;
    list.setUps[2].switches[SwitchIndex("fast")] = true;

    ASSERT_EQ(WriteWadSetUps(kFile, list), 1);
    static WadSetUpList back;
    ReadWadSetUps(kFile, back);
    ASSERT_EQ(back.count, 3);
    for (int i = 0; i < 3; i++) {
        ExpectSame(back.setUps[i], list.setUps[i]);
    }
    const std::string text = ReadFile(kFile);
    EXPECT_NE(text.find("\r\naddon=C:\\WADS\\ADDON00.WAD\r\naddon=C:\\WADS\\ADDON01.WAD\r\n"
                        "archive=D:\\GET\\MEGA.ZIP\r\naddon=C:\\WADS\\ADDON02.DEH\r\n"),
              std::string::npos)
        << text;
    // A set-up of no archive is written as before there were archive lines.
    EXPECT_NE(text.find("\r\n[/home/player/wads/Scythe 2 (v1.3).wad]\r\n"
                        "addon=/home/player/wads/Scythe 2 (v1.3).wad\r\naddon=MORE.WAD\r\n"
                        "episode=1\r\nlevel=1\r\nskill=1\r\nswitches=fast\r\n"),
              std::string::npos)
        << text;
}

// A damaged line is skipped and the rest of its block kept; a damaged key drops its block,
// lines after it included, and never lends them to the block before.
TEST_F(WaddbWadSetUpFile, DamagedLinesAndBlocksAreLeftOut) {
    const std::string tooLong(kPwadPathSize, 'X');
    const std::string overLine(300, 'Y');
    const struct {
        const char* name;
        std::string text;
        int count;        // set-ups read
        const char* wad;  // the first one's key
        int addOns, episode, level, skill;
        const char* switchOn;  // a switch the first one has, or null for none
        const char* turbo;
    } cases[] = {
        {"LF line ends, lines before any key",
         "addon=STRAY.WAD\nlevel=4\n[A.WAD]\naddon=A.WAD\nepisode=2\nlevel=3\nskill=4\n"
         "switches=respawn\nturbo=150\n",
         1, "A.WAD", 1, 1, 2, 3, "respawn", "150"},
        {"numbers out of range or no numbers",
         "[A.WAD]\r\naddon=A.WAD\r\nepisode=5\r\nlevel=0\r\nskill=6\r\nlevel=x\r\nepisode=\r\n"
         "skill=-1\r\nepisode=+2\r\n",
         1, "A.WAD", 1, 0, 0, -1, nullptr, ""},
        {"unknown keys and words, a line without =",
         "[A.WAD]\r\naddon=A.WAD\r\ncolour=red\r\nswitches=fast warp\r\nhello\r\nlevel=2\r\n", 1,
         "A.WAD", 1, 0, 1, -1, nullptr, ""},
        {"a path too long for the setting, one over the line buffer, a control character",
         "[A.WAD]\r\naddon=A.WAD\r\naddon=" + tooLong + "\r\naddon=" + overLine +
             "\r\naddon=B\tC.WAD\r\nturbo=12345678901\r\nlevel=5\r\n",
         1, "A.WAD", 1, 0, 4, -1, nullptr, ""},
        {"seventeen add-ons: sixteen kept",
         [] {
             std::string t = "[A.WAD]\r\n";
             for (int i = 0; i < kAddOnCount + 1; i++) {
                 t += "addon=W" + std::to_string(i) + ".WAD\r\n";
             }
             return t;
         }(),
         1, "A.WAD", kAddOnCount, 0, 0, -1, nullptr, ""},
        {"a key without its bracket takes its lines along",
         "[A.WAD]\r\naddon=A.WAD\r\n[B.WAD\r\naddon=B.WAD\r\nlevel=7\r\n[C.WAD]\r\naddon=C.WAD\r\n",
         2, "A.WAD", 1, 0, 0, -1, nullptr, ""},
        {"a key over the line buffer takes its lines along",
         "[A.WAD]\r\naddon=A.WAD\r\n[" + overLine + "]\r\naddon=B.WAD\r\nlevel=7\r\n", 1, "A.WAD",
         1, 0, 0, -1, nullptr, ""},
        {"a key too long for a path, an empty key, a block without add-ons",
         "[" + tooLong +
             "]\r\naddon=A.WAD\r\n[]\r\naddon=A.WAD\r\n[N.WAD]\r\nlevel=3\r\n"
             "[B.WAD]\r\naddon=B.WAD\r\n",
         1, "B.WAD", 1, 0, 0, -1, nullptr, ""},
        {"the same WAD again in another case: the first is the latest",
         "[A.WAD]\r\naddon=A.WAD\r\nlevel=2\r\n[a.wad]\r\naddon=a.wad\r\nlevel=9\r\n", 1, "A.WAD",
         1, 0, 1, -1, nullptr, ""},
        {"bytes that are no text", std::string("\0\xFF[\x01]\n=\n[[]]\n", 12), 0, "", 0, 0, 0, -1,
         nullptr, ""},
        {"an empty file", "", 0, "", 0, 0, 0, -1, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(kFile, c.text);
        static WadSetUpList list;
        ReadWadSetUps(kFile, list);
        ASSERT_EQ(list.count, c.count);
        if (c.count == 0) {
            continue;
        }
        const WadSetUp& s = list.setUps[0];
        EXPECT_STREQ(s.wad, c.wad);
        EXPECT_EQ(s.addOnCount, c.addOns);
        EXPECT_EQ(s.episode, c.episode);
        EXPECT_EQ(s.level, c.level);
        EXPECT_EQ(s.skill, c.skill);
        for (int i = 0; i < kSetUpSwitchCount; i++) {
            const bool on =
                c.switchOn != nullptr && std::strcmp(SetUpSwitchKeys[i], c.switchOn) == 0;
            EXPECT_EQ(s.switches[i], on) << SetUpSwitchKeys[i];
        }
        EXPECT_STREQ(s.turbo, c.turbo);
        for (int i = 0; i < s.addOnCount; i++) {
            EXPECT_LT(std::strlen(s.addOns[i]), size_t(kPwadPathSize));
            EXPECT_EQ(std::strchr(s.addOns[i], '\t'), nullptr);
        }
    }
    // An archive line is its add-on's only right after it: not after a damaged one, another
    // line or a key, and not twice.
    WriteFile(kFile,
              "[A.WAD]\r\narchive=STRAY.ZIP\r\naddon=A.WAD\r\narchive=A.ZIP\r\narchive=B.ZIP\r\n"
              "addon=B\tC.WAD\r\narchive=C.ZIP\r\naddon=D.WAD\r\nlevel=2\r\narchive=D.ZIP\r\n"
              "addon=E.WAD\r\narchive=\r\naddon=" +
                  overLine + "\r\narchive=F.ZIP\r\naddon=G.WAD\r\narchive=G\tZIP\r\n");
    static WadSetUpList archives;
    ReadWadSetUps(kFile, archives);
    ASSERT_EQ(archives.count, 1);
    ASSERT_EQ(archives.setUps[0].addOnCount, 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(archives.setUps[0].archives[i], i == 0 ? "A.ZIP" : "")
            << archives.setUps[0].addOns[i];
    }

    // No file at all.
    std::filesystem::remove(kFile);
    static WadSetUpList none;
    none.count = 5;
    ReadWadSetUps(kFile, none);
    EXPECT_EQ(none.count, 0);
}

// The latest start comes first and replaces its WAD's earlier set-up, whatever the case of its
// path; beyond the bound the WAD played longest ago goes; a set-up without add-ons is refused.
TEST_F(WaddbWadSetUpFile, RememberKeepsTheLatestOfEachWadAndABoundedNumber) {
    WadSetUp a = MakeSetUp("C:\\WADS\\A.WAD");
    a.level = 4;
    ASSERT_EQ(RememberWadSetUp(kFile, a), 1);
    ASSERT_EQ(RememberWadSetUp(kFile, MakeSetUp("B.WAD")), 1);
    WadSetUp again = MakeSetUp("c:\\wads\\a.wad", 3);
    again.level = 6;
    ASSERT_EQ(RememberWadSetUp(kFile, again), 1);

    static WadSetUpList list;
    ReadWadSetUps(kFile, list);
    ASSERT_EQ(list.count, 2);
    ExpectSame(list.setUps[0], again);
    EXPECT_STREQ(list.setUps[1].wad, "B.WAD");
    WadSetUp found{};
    ASSERT_TRUE(FindWadSetUp(kFile, "C:\\WADS\\A.WAD", found));
    EXPECT_EQ(found.level, 6);
    EXPECT_FALSE(FindWadSetUp(kFile, "C.WAD", found));

    WadSetUp empty = MakeSetUp("E.WAD", 0);
    EXPECT_EQ(RememberWadSetUp(kFile, empty), 0);
    EXPECT_EQ(RememberWadSetUp(kFile, WadSetUp{}), 0);

    for (int i = 0; i < kWadSetUpsKept; i++) {
        ASSERT_EQ(RememberWadSetUp(kFile, MakeSetUp("W" + std::to_string(i) + ".WAD")), 1);
    }
    ReadWadSetUps(kFile, list);
    ASSERT_EQ(list.count, kWadSetUpsKept);
    EXPECT_STREQ(list.setUps[0].wad, ("W" + std::to_string(kWadSetUpsKept - 1) + ".WAD").c_str());
    EXPECT_FALSE(FindWadSetUp(kFile, "B.WAD", found));
    EXPECT_FALSE(FindWadSetUp(kFile, "C:\\WADS\\A.WAD", found));
    EXPECT_TRUE(FindWadSetUp(kFile, "W0.WAD", found));
}

// On a full disk the new set-up is not kept, the old file stays whole and nothing is left.
TEST_F(WaddbWadSetUpFile, AFullDiskLeavesTheOldFile) {
    SmallTmpfs disk("wad-set-ups", 64 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    std::filesystem::current_path(disk.Path());
    ASSERT_EQ(RememberWadSetUp(kFile, MakeSetUp("OLD.WAD")), 1);
    const std::string old = ReadFile(kFile);
    ASSERT_TRUE(disk.Fill());
    EXPECT_EQ(RememberWadSetUp(kFile, MakeSetUp("NEW.WAD", kAddOnCount)), 0);
    EXPECT_EQ(ReadFile(kFile), old);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        files += e.path().filename() != "FILLER";
    }
    EXPECT_EQ(files, 1);
    std::filesystem::current_path(dir_);
}

}  // namespace
