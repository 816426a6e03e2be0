// What a demo holds: recordings of the real game, a hand-made old header, damaged files, and
// the notice after "?" beside "Play".
#include "gamedata/demo_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "requesters/message.h"
#include "screens/demo_choice.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/files.h"
#include "tests/support/game_data.h"
#include "tests/support/wad_builder.h"

namespace {

using namespace game_data_test;

// Feeds demo bytes to ReadDemoInfo, has FormatDemoNotice turn the result into lines, and compares
// both with known values. The bytes are recordings from the source tree, headers built by hand, or
// slices of a recording that end too early. The last test goes through SelectRecording instead: a
// script types a file name in a scratch game directory, and the resulting screen must equal one
// drawn directly. That test depends on the shared IsDoom2, IsHeretic and LaunchSettings gadgets,
// which have to be set before the requester runs.
Bytes Recording(const char* name) {
    return ReadAll((fs::path(FRAGDOCK_SOURCE_DIR) / "tests/gamedata/data" / name).string());
}

// Each row of the fixed array becomes a std::string up to its terminator, so EXPECT_EQ compares
// text rather than pointers, and the copies outlive the local array.
std::vector<std::string> Notice(const DemoInfo& info, const char* marker, const char* name,
                                const char* skill) {
    char lines[kDemoNoticeLines][kDemoNoticeLineSize];
    FormatDemoNotice(info, marker, name, skill, lines);
    return std::vector<std::string>(lines, lines + kDemoNoticeLines);
}

TEST(GamedataDemoHeader, RecordingsOfTheRealGame) {
    struct Case {
        const char* file;
        const char* marker;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"SINGLE.LMP",
         "MAP03",
         {"Recorded with version 1.9", "Level: MAP03 Name", "Skill: S", "Players: 1, single player",
          "Switches: respawn, fast monsters", "Length: 0:07"}},
        {"DM2.LMP",
         "MAP01",
         {"Recorded with version 1.9", "Level: MAP01 Name", "Skill: S", "Players: 2, deathmatch",
          "Switches: no monsters", "Length: 0:07"}},
        {"E2M5.LMP",
         "E2M5",
         {"Recorded with version 1.9 (long tics)", "Level: E2M5 Name", "Skill: S",
          "Players: 1, alternate deathmatch", "Switches: none", "Length: 0:05"}},
    };
    const int skills[] = {3, 1, 0};
    const int tics[] = {249, 252, 200};
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        Bytes demo = Recording(c.file);
        ASSERT_FALSE(demo.empty()) << c.file;
        DemoInfo info;
        ASSERT_EQ(ReadDemoInfo(demo.data(), demo.size(), false, info), 1) << c.file;
        EXPECT_EQ(info.skill, skills[i]) << c.file;
        EXPECT_EQ(info.tics, tics[i]) << c.file;
        EXPECT_TRUE(info.ended) << c.file;
        EXPECT_EQ(Notice(info, c.marker, "Name", "S"), c.lines) << c.file;
    }
    DemoInfo dm;
    Bytes demo = Recording("DM2.LMP");
    ASSERT_EQ(ReadDemoInfo(demo.data(), demo.size(), false, dm), 1);
    EXPECT_TRUE(dm.playing[0] && dm.playing[1] && !dm.playing[2] && !dm.playing[3]);
}

TEST(GamedataDemoHeader, OldHeadersAndDamage) {
    // Before 1.4: skill, episode, map, four players; two players for 70 tics, then the end.
    Bytes old = {2, 1, 7, 1, 0, 1, 0};
    old.resize(7 + 70 * 8, 0);
    old.push_back(0x80);
    DemoInfo info;
    ASSERT_EQ(ReadDemoInfo(old.data(), old.size(), false, info), 1);
    EXPECT_EQ(Notice(info, "MAP07", nullptr, "Hurt me plenty"),
              (std::vector<std::string>{"Recorded with version before 1.4", "Level: MAP07",
                                        "Skill: Hurt me plenty", "Players: 2, co-op",
                                        "Switches: none", "Length: 0:02"}));
    // Heretic's header has the same 7 bytes, whatever its first; its tics are 6 bytes.
    Bytes heretic = {2, 1, 7, 1, 0, 0, 0};
    heretic.resize(7 + 35 * 6 * 61, 1);
    ASSERT_EQ(ReadDemoInfo(heretic.data(), heretic.size(), true, info), 1);
    EXPECT_EQ(info.tics, 35 * 61);
    EXPECT_FALSE(info.ended);
    EXPECT_EQ(Notice(info, "E1M7", "X", "S")[5], "Length: 1:01 (cut short)");

    Bytes single = Recording("SINGLE.LMP");
    struct Bad {
        const char* what;
        Bytes bytes;
    };
    std::vector<Bad> bad = {
        {"empty", {}},
        {"header cut short", Bytes(single.begin(), single.begin() + 10)},
        {"old header cut short", {2, 1, 7, 1}},
        {"unknown version", {200, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80}},
        {"skill 5", {109, 5, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80}},
        {"map 0", {109, 2, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80}},
        {"mode 3", {109, 2, 1, 1, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0x80}},
        {"no players", {109, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        {"player flag 2", {109, 2, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x80}},
        {"episode 5", {109, 2, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80}},
        {"E4M32 outside DOOM II", {109, 2, 4, 32, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80}},
        {"E1M10 outside DOOM II", {109, 2, 1, 10, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80}},
        {"old E1M10", {2, 1, 10, 1, 0, 0, 0, 0x80}},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(ReadDemoInfo(b.bytes.data(), b.bytes.size(), false, info), 0) << b.what;
    }
    EXPECT_EQ(ReadDemoInfo(bad.back().bytes.data(), 8, true, info), 0) << "Heretic's E1M10";
    // DOOM II counts its maps up to 32, and no further.
    IsDoom2 = 1;
    const Bytes map32 = {109, 2, 1, 32, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80};
    EXPECT_EQ(ReadDemoInfo(map32.data(), map32.size(), false, info), 1);
    Bytes map33 = map32;
    map33[3] = 33;
    EXPECT_EQ(ReadDemoInfo(map33.data(), map33.size(), false, info), 0);
    IsDoom2 = 0;
    // Tics cut off inside the data: the whole ones count, and the end is missing.
    Bytes cut(single.begin(), single.begin() + 13 + 4 * 100 + 3);
    ASSERT_EQ(ReadDemoInfo(cut.data(), cut.size(), false, info), 1);
    EXPECT_EQ(info.tics, 100);
    EXPECT_FALSE(info.ended);
}

// The demo gadgets as SelectRecording leaves them, drawn where they stand in this test.
void DrawPickedDemo(const char* name) {
    using namespace SettingGadgets;
    std::strcpy(playdemo_s.Buffer, name);
    SetOn(nodemo, false);
    SetOn(recdemo, false);
    SetOn(playdemo, true);
    for (Gadget* g : {&playdemo_s, &nodemo, &recdemo, &playdemo}) {
        DrawGadget(*g);
    }
}

TEST(GamedataDemoHeader, NoticeAfterPickingADemo) {
    ScratchDir game("demo_notice");
    IsDoom2 = 1;
    IsHeretic = 0;
    Bytes dm = Recording("DM2.LMP");
    game.Write("DM2.LMP", dm);
    game.Write("CUT.LMP", Bytes(dm.begin(), dm.begin() + 9));
    std::strcpy(SettingGadgets::playdemo_s.Buffer, "OLD");
    EXPECT_TRUE(ShowsSameAs(
        SelectRecording,
        [] {
            DrawPickedDemo("DM2");
            MessageRequester(
                Tell("Notice"),
                {"Recorded with version 1.9", "Level: MAP01 Entryway", "Skill: Hey, not too rough.",
                 "Players: 2, deathmatch", "Switches: no monsters", "Length: 0:07"});
        },
        game.dir(), std::string(kBeforeTyping) + "type DM2.LMP\nkey Enter\nkey 1\n"));
    EXPECT_STREQ(SettingGadgets::playdemo_s.Buffer, "DM2");
    EXPECT_TRUE(ShowsSameAs(
        SelectRecording,
        [] {
            DrawPickedDemo("CUT");
            MessageRequester(Tell("Notice"), {"Fragdock cannot read the header of this demo.",
                                              "It may be damaged, or recorded by another game."});
        },
        game.dir(), std::string(kBeforeTyping) + "type CUT.LMP\nkey Enter\nkey 1\n"));
    EXPECT_STREQ(SettingGadgets::playdemo_s.Buffer, "CUT");

    // 70 MB of one player's tics, then the end: hours past what fits in memory at once.
    constexpr uint64_t kCommands = 70u << 18;
    const fs::path longDemo = game.dir() / "LONG.LMP";
    game.Write("LONG.LMP", {109, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    fs::resize_file(longDemo, 13 + kCommands * 4);  // zeros: commands that stand still
    std::FILE* f = std::fopen(longDemo.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputc(0x80, f);
    std::fclose(f);
    EXPECT_TRUE(ShowsSameAs(
        SelectRecording,
        [] {
            DrawPickedDemo("LONG");
            MessageRequester(
                Tell("Notice"),
                {"Recorded with version 1.9", "Level: MAP01 Entryway", "Skill: Hey, not too rough.",
                 "Players: 1, single player", "Switches: none", "Length: 8738:08"});
        },
        game.dir(), std::string(kBeforeTyping) + "type LONG.LMP\nkey Enter\nkey 1\n"));
    IsDoom2 = 0;
}

}  // namespace
