// The questions before a start: too few starts for a network game, a demo recorded over an
// existing file, and the levels a second add-on WAD takes over from the first.
#include "gamedata/start_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "requesters/message.h"
#include "screens/start_questions.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/game_data.h"
#include "tests/support/settings.h"
#include "tests/support/wad_builder.h"

namespace {

using namespace game_data_test;

// The checks are tested in layers: StartsQuestion gets hand-made counts, ReadLevelStarts reads
// WADs built in memory, and ConfirmGameStart and ReportOverriddenLevels run on files in a scratch
// directory, their messages compared with the same ones shown directly by MessageRequester. The
// last two depend on global settings and PWAD paths, which the StartQuestions fixture resets
// around each test. Whether anything was asked is seen from a screenshot that the script takes
// only when the program polls for input.
LevelStarts Starts(int deathmatch, bool p1, bool p2, bool p3, bool p4) {
    LevelStarts s;
    s.deathmatch = deathmatch;
    s.player[0] = p1;
    s.player[1] = p2;
    s.player[2] = p3;
    s.player[3] = p4;
    return s;
}

TEST(GamedataStartChecks, Questions) {
    struct Case {
        LevelStarts starts;
        bool deathmatch;
        int players;
        const char* line;  // "" = no question
    };
    const Case cases[] = {
        {Starts(2, true, true, true, true), true, 4,
         "MAP07 has only 2 deathmatch starts; the game needs 4."},
        {Starts(1, true, true, true, true), true, 2,
         "MAP07 has only 1 deathmatch start; the game needs 4."},
        {Starts(4, false, false, false, false), true, 4, ""},
        {Starts(0, true, true, false, true), false, 3,
         "MAP07 has only 2 player starts; the game needs 3."},
        {Starts(0, false, true, true, true), false, 2,
         "MAP07 has only 0 player starts; the game needs 2."},
        {Starts(0, true, true, false, false), false, 2, ""},
        {Starts(0, true, true, true, true), false, 4, ""},
    };
    for (const Case& c : cases) {
        char line[96];
        StartsQuestion(c.starts, "MAP07", c.deathmatch, c.players, line, sizeof line);
        EXPECT_STREQ(line, c.line) << c.line;
    }
}

TEST(GamedataStartChecks, StartsReadFromTheLevelsOwnThings) {
    Bytes wad =
        BuildWad({{"MAP01", {}},
                  {"THINGS", Things({{0, 0, 11}, {0, 0, 11}, {0, 0, 11}, {0, 0, 11}})},
                  {"MAP02", {}},
                  {"THINGS",
                   Things({{0, 0, 1}, {0, 0, 11}, {0, 0, 3}, {0, 0, 5}, {0, 0, 11}, {0, 0, 3011}})},
                  {"MAP03", {}}});
    WadSource src = {nullptr, wad.data(), wad.size()};
    LevelStarts s;
    ASSERT_EQ(ReadLevelStarts(src, "MAP02", s), 1);
    EXPECT_EQ(s.deathmatch, 2);
    EXPECT_TRUE(s.player[0]);
    EXPECT_FALSE(s.player[1]);
    EXPECT_TRUE(s.player[2]);
    EXPECT_FALSE(s.player[3]);
    ASSERT_EQ(ReadLevelStarts(src, "MAP01", s), 1);
    EXPECT_EQ(s.deathmatch, 4);
    // MAP03 has no THINGS after it; MAP04 is not there.
    EXPECT_EQ(ReadLevelStarts(src, "MAP03", s), 0);
    EXPECT_EQ(ReadLevelStarts(src, "MAP04", s), 0);

    // THINGS claiming more than the file holds: the whole records that are there count.
    Bytes cut = BuildWad({{"MAP01", {}}, {"THINGS", Things({{0, 0, 11}, {0, 0, 11}})}});
    SetLe32(cut, cut.size() - 16 + 4, 100000);
    WadSource cutSrc = {nullptr, cut.data(), cut.size()};
    ASSERT_EQ(ReadLevelStarts(cutSrc, "MAP01", s), 1);
    EXPECT_GE(s.deathmatch, 2);
}

class GamedataStartQuestions : public ::testing::Test {
protected:
    void SetUp() override {
        IsDoom2 = 1;
        IsHeretic = 0;
        ClearSettings();
        PwadPath1[0] = PwadPath2[0] = '\0';
    }
    void TearDown() override {
        PwadPath1[0] = PwadPath2[0] = '\0';
        IsDoom2 = 0;
    }
};

// The result of ConfirmGameStart with these script lines; -1 when it never polled.
int Confirm(int mode, const std::string& answer, const fs::path& dir) {
    fs::path shot = dir / "polled.png";
    fs::remove(shot);
    std::string script = "shot " + shot.string() + "\n" + answer + "key F10\n";
    FreshScreen();
    PlatformUseScript(script.c_str());
    int result = ConfirmGameStart(mode, TakeLaunchSettings());
    PlatformUseScript(nullptr);
    return fs::exists(shot) ? result : -1;
}

TEST_F(GamedataStartQuestions, DeathmatchOnALevelWithTwoStarts) {
    ScratchDir game("start_checks_dm");
    game.Write("DOOM2.WAD", BuildWad({{"MAP01", {}}, {"THINGS", Things({})}}));
    game.Write("DM2.WAD",
               BuildWad({{"MAP01", {}}, {"THINGS", Things({{0, 0, 1}, {0, 0, 11}, {0, 0, 11}})}}));
    game.Write("DM4.WAD",
               BuildWad({{"MAP01", {}},
                         {"THINGS", Things({{0, 0, 11}, {0, 0, 11}, {0, 0, 11}, {0, 0, 11}})}}));
    SetOn(SettingGadgets::deathmatch, true);
    SetOn(SettingGadgets::players[2], true);
    std::strcpy(PwadPath1, "DM2.WAD");
    EXPECT_TRUE(ShowsSameAs([] { ConfirmGameStart(1, TakeLaunchSettings()); },
                            [] {
                                MessageRequester(
                                    Ask("Warning", "Yes", "No"),
                                    {"MAP01 has only 2 deathmatch starts; the game needs 4.",
                                     "Start anyway?"});
                            },
                            game.dir()));
    EXPECT_EQ(Confirm(1, "key Esc\n", game.dir()), 0);
    EXPECT_EQ(Confirm(2, "key Enter\n", game.dir()), 1);
    EXPECT_EQ(Confirm(0, "", game.dir()), -1);  // single player: no question

    // The second add-on holds the level too and wins; four starts are enough.
    std::strcpy(PwadPath2, "DM4.WAD");
    EXPECT_EQ(Confirm(1, "", game.dir()), -1);
    // Without add-ons the main WAD's level counts: a co-op game of four without starts.
    PwadPath1[0] = PwadPath2[0] = '\0';
    SetOn(SettingGadgets::deathmatch, false);
    SetOn(SettingGadgets::cooperative, true);
    EXPECT_EQ(Confirm(1, "key Esc\n", game.dir()), 0);
}

TEST_F(GamedataStartQuestions, RecordingOverAnExistingDemo) {
    ScratchDir game("start_checks_demo");
    game.Write("mydemo.lmp", {109, 2, 1, 1});
    SetOn(SettingGadgets::recdemo, true);
    std::strcpy(SettingGadgets::recdemo_s.Buffer, "MYDEMO");
    EXPECT_TRUE(ShowsSameAs([] { ConfirmGameStart(0, TakeLaunchSettings()); },
                            [] {
                                MessageRequester(
                                    Ask("Warning", "Yes", "No"),
                                    {"The demo MYDEMO.LMP exists already.", "Record over it?"});
                            },
                            game.dir()));
    EXPECT_EQ(Confirm(0, "key Esc\n", game.dir()), 0);
    EXPECT_EQ(Confirm(0, "key Enter\n", game.dir()), 1);
    std::strcpy(SettingGadgets::recdemo_s.Buffer, "NEWDEMO");
    EXPECT_EQ(Confirm(0, "", game.dir()), -1);
    SetOn(SettingGadgets::recdemo, false);
    std::strcpy(SettingGadgets::recdemo_s.Buffer, "MYDEMO");
    EXPECT_EQ(Confirm(0, "", game.dir()), -1);
}

// A blank in a demo name would end the name for the game: "my x" was asked about as
// "my x.LMP" while the game recorded over my.lmp. Such a name starts nothing.
TEST_F(GamedataStartQuestions, DemoNameWithABlankIsRefused) {
    ScratchDir game("start_checks_demo_blank");
    game.Write("my.lmp", {109, 2, 1, 1});
    struct Case {
        bool record;       // else played
        const char* name;  // the field's text
    } cases[] = {{true, "my x"}, {false, "my x"}, {true, " MINE"}, {true, "MINE\t"}};
    for (const Case& c : cases) {
        SetOn(SettingGadgets::recdemo, c.record);
        SetOn(SettingGadgets::playdemo, !c.record);
        std::strcpy((c.record ? SettingGadgets::recdemo_s : SettingGadgets::playdemo_s).Buffer,
                    c.name);
        EXPECT_EQ(Confirm(0, "key Esc\n", game.dir()), 0) << c.name;
        EXPECT_EQ(Confirm(1, "key Enter\n", game.dir()), 0) << c.name;
    }
    std::strcpy(SettingGadgets::recdemo_s.Buffer, "my x");
    SetOn(SettingGadgets::recdemo, true);
    EXPECT_TRUE(ShowsSameAs([] { ConfirmGameStart(0, TakeLaunchSettings()); },
                            [] {
                                MessageRequester(Tell("Error"), {"Invalid demo name \"my x\"!",
                                                                 "Demo names cannot hold blanks."});
                            },
                            game.dir()));
    // Only the name of the demo the start uses counts: a recording wins over playing.
    std::strcpy(SettingGadgets::recdemo_s.Buffer, "NEWDEMO");
    std::strcpy(SettingGadgets::playdemo_s.Buffer, "my x");
    SetOn(SettingGadgets::playdemo, true);
    EXPECT_EQ(Confirm(0, "", game.dir()), -1);
    SetOn(SettingGadgets::recdemo, false);
    SetOn(SettingGadgets::playdemo, false);
    std::strcpy(SettingGadgets::recdemo_s.Buffer, "my x");
    EXPECT_EQ(Confirm(0, "", game.dir()), -1);
}

TEST_F(GamedataStartQuestions, SecondWadOverridesLevelsOfTheFirst) {
    ScratchDir game("start_checks_override");
    game.Write("A.WAD", WadOfNames({"MAP01", "THINGS", "MAP03", "MAP05", "MAP01"}));
    game.Write("B.WAD", WadOfNames({"MAP05", "MAP02", "MAP01"}));
    game.Write("C.WAD", WadOfNames({"MAP09"}));
    EXPECT_TRUE(ShowsSameAs([] { ReportOverriddenLevels("A.WAD", "B.WAD"); },
                            [] {
                                MessageRequester(
                                    Tell("Notice"),
                                    {"The second WAD file overrides these levels of the first:",
                                     "MAP05 MAP01"});
                            },
                            game.dir()));
    // Nothing shared, or no first WAD: nothing is shown.
    fs::path shot = game.dir() / "polled.png";
    for (const char* first : {"A.WAD", ""}) {
        fs::remove(shot);
        std::string script = "shot " + shot.string() + "\nkey F10\n";
        PlatformUseScript(script.c_str());
        ReportOverriddenLevels(first, first[0] ? "C.WAD" : "B.WAD");
        PlatformUseScript(nullptr);
        EXPECT_FALSE(fs::exists(shot)) << first;
    }
}

}  // namespace
