// The add-on list beyond the two WAD fields: level names, the map viewer, the start checks and
// the overridden-levels notice read every WAD of the list in load order, the last one holding a
// level winning; a DEHACKED patch of the list names levels as a DEHACKED lump does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/level_names.h"
#include "launcher/main_commands.h"
#include "requesters/message.h"
#include "screens/level_names_notice.h"
#include "screens/map_viewer.h"
#include "screens/start_questions.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/game_data.h"
#include "tests/support/settings.h"
#include "tests/support/wad_builder.h"
#include "toolkit/command.h"

namespace {

using namespace game_data_test;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// MAP01, a square room with `deathmatch` deathmatch starts and player 1's start, named by a
// DEHACKED lump when `name` is given; `extra` lumps follow.
Bytes Level01(int deathmatch, const char* name, std::vector<WadLump> extra = {}) {
    std::vector<TestThing> things = {{64, 64, 1}};
    for (int i = 0; i < deathmatch; ++i) {
        things.push_back({128 + 32 * i, 128, 11});
    }
    std::vector<WadLump> lumps = {{"MAP01", {}},
                                  {"THINGS", Things(things)},
                                  {"LINEDEFS", Linedefs({{0, 1}, {1, 2}, {2, 3}, {3, 0}})},
                                  {"SIDEDEFS", {}},
                                  {"VERTEXES", Vertexes({{0, 0}, {512, 0}, {512, 512}, {0, 512}})}};
    if (name != nullptr) {
        lumps.push_back({"DEHACKED", Text(std::string("[STRINGS]\nHUSTR_1 = ") + name + "\n")});
    }
    lumps.insert(lumps.end(), extra.begin(), extra.end());
    return BuildWad(lumps);
}

class GamedataAddOnListLevels : public ::testing::Test {
protected:
    void SetUp() override {
        IsDoom2 = 1;
        IsHeretic = 0;
        FreshScreen();
        ClearSettings();
        // A list of four WADs: the third and the fourth both replace MAP01 and name it; B holds
        // no MAP01. The patch names MAP03 over the main WAD and MAP01 under the add-on WADs:
        // the games apply patches after the main WAD's DEHACKED, before the add-ons' lumps.
        game.Write("DOOM2.WAD", BuildWad({{"MAP01", {}},
                                          {"THINGS", Things({})},
                                          {"DEHACKED", Text("[STRINGS]\nHUSTR_3 = Main Three\n")}},
                                         "IWAD"));
        game.Write("A.WAD", Level01(1, "A One"));
        game.Write("B.WAD", BuildWad({{"MAP02", {}}, {"THINGS", Things({})}}));
        game.Write("C.WAD",
                   Level01(2, "C One", {{"DEHACKED", Text("[STRINGS]\nHUSTR_2 = C Two\n")}}));
        game.Write("D.WAD", Level01(4, "D One"));
        game.Write("X.DEH", Text("Patch File for DeHackEd v3.0\n[STRINGS]\nHUSTR_3 = Patch Three\n"
                                 "HUSTR_1 = Patch One\n"));
        std::strcpy(PwadPath1, "A.WAD");
        std::strcpy(PwadPath2, "B.WAD");
        std::strcpy(MoreAddOns[0], "C.WAD");
        std::strcpy(MoreAddOns[1], "X.DEH");
        std::strcpy(MoreAddOns[2], "D.WAD");
        MoreAddOns[3][0] = '\0';
    }
    void TearDown() override {
        PwadPath1[0] = PwadPath2[0] = '\0';
        for (auto& path : MoreAddOns) {
            path[0] = '\0';
        }
        SetOn(SettingGadgets::deathmatch, false);
        LoadLevelNames();
        IsDoom2 = 0;
    }
    // Drops the fourth WAD: the third then holds the list's last MAP01.
    void DropFourth() { MoreAddOns[2][0] = '\0'; }

    // A folder of each test's own: ctest runs them side by side.
    ScratchDir game{std::string("addon_list_levels-") +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(GamedataAddOnListLevels, LevelNamesTheLastFileNamingALevelWins) {
    LoadLevelNames();
    EXPECT_STREQ(WadLevelName("MAP01"), "D One");
    EXPECT_STREQ(WadLevelName("MAP02"), "C Two");
    EXPECT_STREQ(WadLevelName("MAP03"), "Patch Three");
    DropFourth();
    LoadLevelNames();
    EXPECT_STREQ(WadLevelName("MAP01"), "C One");
    // Without the list beyond the fields, the fields' names as before.
    MoreAddOns[0][0] = MoreAddOns[1][0] = '\0';
    LoadLevelNames();
    EXPECT_STREQ(WadLevelName("MAP01"), "A One");
    EXPECT_STREQ(WadLevelName("MAP03"), "Main Three");
    // The patch alone names MAP01 too.
    PwadPath1[0] = PwadPath2[0] = '\0';
    std::strcpy(MoreAddOns[0], "X.DEH");
    LoadLevelNames();
    EXPECT_STREQ(WadLevelName("MAP01"), "Patch One");
    EXPECT_STREQ(WadLevelName("MAP03"), "Patch Three");
}

TEST_F(GamedataAddOnListLevels, MapViewerShowsTheLastWadHoldingTheLevel) {
    auto view = [] { ViewSelectedMap(0); };
    const char* shown = "D.WAD";
    auto expected = [&shown] { ShowMap(shown, "MAP01"); };
    EXPECT_TRUE(ShowsSameAs(view, expected, game.dir()));
    DropFourth();
    shown = "C.WAD";
    EXPECT_TRUE(ShowsSameAs(view, expected, game.dir()));
}

TEST_F(GamedataAddOnListLevels, StartChecksCountTheLastWadHoldingTheLevel) {
    SetOn(SettingGadgets::deathmatch, true);
    SetOn(SettingGadgets::players[2], true);
    // D's four deathmatch starts: no question.
    const fs::path shot = game.dir() / "asked.png";
    ShootDuring([] { ConfirmGameStart(1, TakeLaunchSettings()); }, shot, "", "key Esc\n");
    EXPECT_FALSE(fs::exists(shot)) << "asked although the fourth WAD has four starts";
    DropFourth();
    EXPECT_TRUE(ShowsSameAs([] { ConfirmGameStart(1, TakeLaunchSettings()); },
                            [] {
                                MessageRequester(
                                    Ask("Warning", "Yes", "No"),
                                    {"MAP01 has only 2 deathmatch starts; the game needs 4.",
                                     "Start anyway?"});
                            },
                            game.dir()));
}

TEST_F(GamedataAddOnListLevels, OverriddenNoticeNamesEachEarlierWad) {
    const char* four[] = {"A.WAD", "B.WAD", "C.WAD", "D.WAD"};
    EXPECT_TRUE(ShowsSameAs([&four] { ReportListOverriddenLevels(four, 4); },
                            [] {
                                MessageRequester(
                                    Tell("Notice"),
                                    {"The WAD file just added overrides these levels of others:",
                                     "A.WAD: MAP01", "C.WAD: MAP01"});
                            },
                            game.dir()));
    // Two WADs: the two fields' own notice, as before.
    const char* two[] = {"A.WAD", "C.WAD"};
    EXPECT_TRUE(ShowsSameAs([&two] { ReportListOverriddenLevels(two, 2); },
                            [] { ReportOverriddenLevels("A.WAD", "C.WAD"); }, game.dir()));
    // A last WAD sharing no level: nothing is shown.
    const char* none[] = {"A.WAD", "C.WAD", "B.WAD"};
    const fs::path shot = game.dir() / "none.png";
    ShootDuring([&none] { ReportListOverriddenLevels(none, 3); }, shot, "", "key Esc\n");
    EXPECT_FALSE(fs::exists(shot));
}

std::string Times(int n, const std::string& line) {
    std::string lines;
    for (int i = 0; i < n; ++i) {
        lines += line;
    }
    return lines;
}

// The list reordered, shortened or emptied in its own panel: the level names, the map viewer
// and the start checks then read the new order, the last WAD holding MAP01 winning. Nothing of
// the list is kept from before: each reads the settings the panel leaves.
TEST_F(GamedataAddOnListLevels, EditedListIsWhatTheLevelsAreReadFrom) {
    // The panel's Empty button, the list being [A, B, C, X.DEH, D] from the top.
    const std::string empty = ClickAddOnList("Empty") + "wait 20\n";
    const struct {
        const char* what;
        std::string keys;
        const char* wad;   // the file MAP01 comes from
        const char* name;  // the name of MAP01, null for none
        int starts;        // its deathmatch starts
    } cases[] = {
        {"unchanged", "", "D.WAD", "D One", 4},
        {"the last WAD moved to the top", Times(4, "key Down\n") + Times(4, "key PgUp\n"), "C.WAD",
         "C One", 2},
        {"the first WAD moved to the end", Times(4, "key PgDn\n"), "A.WAD", "A One", 1},
        {"the last WAD removed", Times(4, "key Down\n") + "key Del\n", "C.WAD", "C One", 2},
        {"emptied", empty, "DOOM2.WAD", nullptr, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        const std::string script = c.keys + "key Enter\nkey F10\n";
        PlatformUseScript(script.c_str());
        RunCommand({EditAddOns, 0}, [](Covered) {});
        PlatformUseScript(nullptr);
        const char* name = WadLevelName("MAP01");
        EXPECT_STREQ(name != nullptr ? name : "(none)", c.name != nullptr ? c.name : "(none)")
            << c.what;
        const std::string wad = c.wad;
        EXPECT_TRUE(ShowsSameAs([] { ViewSelectedMap(0); },
                                [&wad] { ShowMap(wad.c_str(), "MAP01"); }, game.dir()))
            << c.what;
        SetOn(SettingGadgets::deathmatch, true);
        SetOn(SettingGadgets::players[2], true);
        const fs::path asked = game.dir() / "asked.png";
        ShootDuring([] { ConfirmGameStart(1, TakeLaunchSettings()); }, asked, "", "key Esc\n");
        if (c.starts >= 4) {
            EXPECT_FALSE(fs::exists(asked)) << c.what;
        } else {
            char line[96];
            std::snprintf(line, sizeof line,
                          "MAP01 has only %d deathmatch start%s; the game needs 4.", c.starts,
                          c.starts == 1 ? "" : "s");
            const std::string question = line;
            EXPECT_TRUE(ShowsSameAs([] { ConfirmGameStart(1, TakeLaunchSettings()); },
                                    [&question] {
                                        MessageRequester(Ask("Warning", "Yes", "No"),
                                                         {question.c_str(), "Start anyway?"});
                                    },
                                    game.dir()))
                << c.what;
        }
        SetOn(SettingGadgets::deathmatch, false);
        SetOn(SettingGadgets::players[2], false);
    }
}

// The second WAD field chosen among more WADs: the notice of the two fields as before, then
// the WADs loaded after it that take its levels over.
TEST_F(GamedataAddOnListLevels, SecondFieldsNoticeNamesTheWadsLoadedAfterIt) {
    const auto twoFields = [] { ReportOverriddenLevels("A.WAD", "C.WAD"); };
    const auto later = [] {
        MessageRequester(
            Tell("Notice"),
            {"WAD files loaded after this one override these of its levels:", "D.WAD: MAP01"});
    };
    const std::function<void()> none;
    const struct {
        const char* what;
        std::vector<const char*> wads;
        int chosen;
        std::function<void()> first, second;  // the notices expected, in turn
    } cases[] = {
        {"two fields: their own notice alone", {"A.WAD", "C.WAD"}, 1, twoFields, none},
        {"a later WAD replaces its MAP01",
         {"A.WAD", "C.WAD", "B.WAD", "D.WAD"},
         1,
         twoFields,
         later},
        {"no field before it", {"C.WAD", "D.WAD"}, 0, later, none},
        {"none shares a level with it", {"A.WAD", "B.WAD", "C.WAD", "D.WAD"}, 1, none, none},
    };
    // Whatever is shown, two answers close it.
    const std::string closeFirst = "key Esc\nwait 20\n";
    const std::string closeBoth = closeFirst + "key Esc\n";
    for (const auto& c : cases) {
        const auto show = [&c] {
            ReportChosenWadOverrides(c.wads.data(), static_cast<int>(c.wads.size()), c.chosen);
        };
        for (int turn = 0; turn < 2; ++turn) {
            const std::function<void()>& expected = turn == 0 ? c.first : c.second;
            const std::string before = turn == 0 ? "" : closeFirst;
            if (expected) {
                EXPECT_TRUE(ShowsSameAs(show, expected, game.dir(), before, closeBoth))
                    << c.what << " notice " << turn;
                continue;
            }
            const fs::path shot = game.dir() / "none.png";
            ShootDuring(show, shot, c.first && turn == 1 ? closeFirst : "", closeBoth);
            EXPECT_FALSE(fs::exists(shot)) << c.what << " notice " << turn;
            break;
        }
    }
}

}  // namespace
