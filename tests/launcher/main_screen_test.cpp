#include "launcher/main_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/savegames.h"
#include "music/music.h"
#include "settings/game_mode.h"
#include "settings/labels.h"
#include "settings/settings.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wad_builder.h"
#include "toolkit/font.h"
#include "toolkit/video.h"
#include "toolkit/video_setup.h"

namespace {

using namespace SettingGadgets;

// Something chosen in every group, a ticked box of each column, texts in every field and
// both WAD paths (the first too long for its button).
constexpr const char* kEverySetting =
    "[GADGETS]\r\nepisode1=1\r\nlevel4=1\r\nskill3=1\r\nloadgame=2\r\nrecdemo=1\r\n"
    "recdemo_s=MYDEMO\r\nmaxdemo_s=512K\r\nplaydemo_s=OLDDEMO\r\ndeathmatch=1\r\ntimer=1\r\n"
    "timer_s=20\r\nplayers2=1\r\nport=1\r\nport_str=$869C\r\nrespawn=1\r\nnomonsters=1\r\n"
    "nosfx=1\r\nturbo=1\r\nturbo_s=150\r\npwad=C:\\GAMES\\DOOM\\WADS\\LONGNAME.WAD\r\n"
    "pwad2=B.WAD\r\n";

class LauncherMainScreen : public ScratchDirTest {
protected:
    void Show(bool doom2, bool heretic, const char* settings) {
        IsDoom2 = doom2;
        IsHeretic = heretic;
        if (settings != nullptr) {
            WriteFile("fragdock.ini", settings);
        }
        InitVideo();
        InitFixedFont();
        PrepareDesktop();
        BuildMainScreen();
    }
    void TearDown() override {
        IsDoom2 = 0;
        IsHeretic = 0;
        HasFourthEpisode = 0;
        ScratchDirTest::TearDown();
    }
};

// The main screen is its table walked: the rows the game shows, in table order, the level
// column moved right for Heretic, the game's own episode, level and skill labels. Where each
// gadget stands is the goldens' to check.
TEST_F(LauncherMainScreen, GadgetsAreTheTableWalkedForTheGame) {
    const struct {
        const char* game;
        bool doom2, heretic;
    } games[] = {{"DOOM", false, false}, {"DOOM II", true, false}, {"Heretic", false, true}};
    for (const auto& game : games) {
        SCOPED_TRACE(game.game);
        Show(game.doom2, game.heretic, nullptr);
        std::vector<Gadget*> built;
        for (Gadget* g = MainGadgetList; g != nullptr; g = g->Next) {
            built.insert(built.begin(), g);
        }
        std::vector<const LayoutRow*> shown;
        for (const LayoutRow& r : MainScreenLayout) {
            if ((r.record == &episode[3] && !game.doom2) || (r.record == &level[8] && game.doom2)) {
                continue;
            }
            shown.push_back(&r);
        }
        ASSERT_EQ(built.size(), shown.size());
        for (size_t i = 0; i < shown.size(); i++) {
            const LayoutRow& r = *shown[i];
            Gadget& g = *built[i];
            const std::string at = "gadget " + std::to_string(i);
            const bool levelColumn = (r.record >= &level[0] && r.record <= &level[8]) ||
                                     (r.label != nullptr && std::string(r.label) == "View Map");
            EXPECT_EQ(&g, r.record) << at;
            EXPECT_EQ(g.Kind, r.kind) << at;
            EXPECT_EQ(g.X, r.x + 4 + (game.heretic && levelColumn ? 20 : 0)) << at;
            EXPECT_EQ(g.Y, r.y + 4) << at;
            EXPECT_EQ(g.Flags, r.flags) << at;
            // A fresh folder: the first level, "Hurt me plenty" and "No demo", nothing else.
            const bool fresh =
                &g == &episode[0] || &g == &level[0] || &g == &skill[2] || &g == &nodemo;
            EXPECT_EQ(g.Activation, fresh ? Selected : 0) << at;
            if (r.label != nullptr) {
                EXPECT_STREQ(g.Label, r.label) << at;
            }
            if (r.kind == RadioGadget) {
                EXPECT_EQ(g.Group, r.group) << at;
            }
        }
        for (int i = 0; i < (game.doom2 ? 4 : 3); i++) {
            EXPECT_STREQ(episode[i].Label, EpisodeNames()[i]) << i;
        }
        for (int i = 0; i < (game.doom2 ? 8 : 9); i++) {
            EXPECT_STREQ(level[i].Label, LevelNames()[i]) << i;
        }
        for (int i = 0; i < 5; i++) {
            EXPECT_STREQ(skill[i].Label, SkillNames()[i]) << i;
        }
        // The savegame choice: seven rows shown, the first chosen, the savegame labels.
        EXPECT_EQ(SavegameChoice.VisibleRows, 7);
        EXPECT_EQ(SavegameChoice.Count, 7);
        EXPECT_EQ(SavegameChoice.Current, 0);
        EXPECT_EQ(SavegameChoice.Labels, SavegameLabels);
        // The buttons never shown for this game stay out of the list.
        for (Gadget* g : built) {
            EXPECT_NE(g, game.doom2 ? &level[8] : &episode[3]);
        }
        EXPECT_STREQ(MainPanel.Title, "Fragdock V4.3 (02-09-95) for DOOM I/II/Heretic (F1=help)");
        EXPECT_EQ(MainPanel.X, 4);
        EXPECT_EQ(MainPanel.Y, 4);
        EXPECT_EQ(MainPanel.Width, 632);
        EXPECT_EQ(MainPanel.Height, 472);
    }
}

// A button without a command would do nothing when clicked.
TEST(LauncherMainScreenTable, EveryButtonRunsACommand) {
    for (const LayoutRow& r : MainScreenLayout) {
        if (r.kind == ButtonGadget) {
            EXPECT_NE(r.command.run, nullptr) << r.label;
        }
    }
}

// Each game without a settings file and with every setting; the first level button's label
// follows the episode the settings chose.
TEST_F(LauncherMainScreen, EachGameWithoutAndWithEverySetting) {
    const struct {
        const char* golden;
        bool doom2, heretic;
        const char* settings;
        const char* firstLevel;
    } cases[] = {
        {"launcher/main-screen-doom", false, false, nullptr, nullptr},
        {"launcher/main-screen-doom-settings", false, false, kEverySetting, "Deimos Anomaly"},
        {"launcher/main-screen-doom2", true, false, nullptr, nullptr},
        {"launcher/main-screen-doom2-settings", true, false, kEverySetting, "The Pit"},
        {"launcher/main-screen-heretic", false, true, nullptr, nullptr},
        {"launcher/main-screen-heretic-settings", false, true, kEverySetting, "The Crater"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        std::filesystem::remove("fragdock.ini");
        Show(c.doom2, c.heretic, c.settings);
        if (c.firstLevel != nullptr) {
            EXPECT_STREQ(level[0].Label, c.firstLevel);
        }
        EXPECT_TRUE(MatchesGolden(c.golden));
    }
}

// A port's save in its eighth slot (Crispy, Woof): the choice offers every slot up to it, seven
// rows at a time; with the DOS games' six slots it stays at seven (the goldens above).
TEST_F(LauncherMainScreen, SavegameChoiceReachesAPortsEighthSlot) {
    std::string save = "MAP01 (DOOM2)FRAG";
    save.resize(64, '\0');
    WriteFile("woofsav7.dsg", save);
    // The slot chosen last time comes back with the settings.
    Show(true, false, "[GADGETS]\r\nloadgame=8\r\n");
    EXPECT_EQ(SavegameChoice.VisibleRows, 7);
    ASSERT_EQ(SavegameChoice.Count, 9);
    EXPECT_STREQ(SavegameChoice.Labels[8], "MAP01 (DOOM2)FRAG");
    EXPECT_STREQ(SavegameChoice.Labels[7], "<empty slot>");
    EXPECT_EQ(SavegameChoice.Current, 8);
}

TEST_F(LauncherMainScreen, LevelLabelsFollowTheEpisode) {
    Show(false, true, "[GADGETS]\r\nlevel8=1\r\n");
    ShowLevelNames(2);
    EXPECT_STREQ(level[0].Label, "The Storehouse");
    EXPECT_STREQ(level[8].Label, "The Aquifer");
    EXPECT_EQ(level[8].Width, TextWidth(SystemFont, "The Aquifer") + 18);
    EXPECT_TRUE(IsOn(level[8]));
}

// The main WAD of the Freedoom package under the game's name; false when not installed.
bool LinkFreedoom(const std::filesystem::path& dir, const char* freedoom, const char* name) {
    std::string path = std::string("/usr/share/games/doom/") + freedoom;
    if (!std::filesystem::exists(path)) {
        return false;
    }
    std::filesystem::create_symlink(path, dir / name);
    return true;
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST_F(LauncherMainScreen, LevelNamesFreedoomPhase2AsDoom2) {
    ASSERT_TRUE(LinkFreedoom(dir_, "freedoom2.wad", "doom2.wad"))
        << "the freedoom package is missing";
    Show(true, false, nullptr);
    EXPECT_STREQ(level[0].Label, "Hydroelectric Plant");
    EXPECT_STREQ(level[7].Label, "Astronomy Complex");
    EXPECT_TRUE(MatchesGolden("launcher/main-screen-freedoom2-names"));
}

TEST_F(LauncherMainScreen, LevelNamesFreedoomPhase1AsDoom) {
    ASSERT_TRUE(LinkFreedoom(dir_, "freedoom1.wad", "DOOM.WAD"))
        << "the freedoom package is missing";
    Show(false, false, "[GADGETS]\r\nepisode0=1\r\nlevel0=1\r\n");
    EXPECT_STREQ(level[0].Label, "Outer Prison");
    EXPECT_TRUE(MatchesGolden("launcher/main-screen-freedoom1-names"));
    // Another episode relabels from the same names.
    ShowLevelNames(2);
    EXPECT_STREQ(level[8].Label, "Acquainted With Grief");
}

// A main WAD with E4M1 (the Ultimate DOOM's, Freedoom Phase 1's) shows a fourth episode, its
// levels named from the WAD where it names them, from the fixed table where not; the
// settings' episode3 chooses it.
TEST_F(LauncherMainScreen, FourthEpisodeOfAMainWadThatHasOne) {
    WriteAll("DOOM.WAD",
             BuildWad({{"E1M1", {}},
                       {"E4M1", {}},
                       {"UMAPINFO", Text("map E4M2\n{\n levelname = \"Own Hatred\"\n}\n")}},
                      "IWAD"));
    Show(false, false, "[GADGETS]\r\nepisode3=1\r\nlevel1=1\r\n");
    EXPECT_EQ(EpisodeCount(), 4);
    EXPECT_STREQ(episode[3].Label, "Thy Flesh Consumed");
    EXPECT_STREQ(level[0].Label, "Hell Beneath");
    EXPECT_STREQ(level[1].Label, "Own Hatred");
    EXPECT_STREQ(level[8].Label, "Fear");
    EXPECT_TRUE(MatchesGolden("launcher/main-screen-doom-e4"));
    // A main WAD without E4M1: the three episodes again once the screen is built anew.
    WriteAll("DOOM.WAD", BuildWad({{"E1M1", {}}, {"E3M9", {}}}, "IWAD"));
    Show(false, false, nullptr);
    EXPECT_EQ(EpisodeCount(), 3);
    for (Gadget* g = MainGadgetList; g != nullptr; g = g->Next) {
        EXPECT_NE(g, &episode[3]);
    }
}

TEST_F(LauncherMainScreen, LevelNamesAddOnWadsNameTheirLevelsTheLastOneWins) {
    // The main WAD names MAP01 and MAP02; the first add-on renames MAP02 and names MAP03 with a
    // name too wide for its button; the second renames MAP02 again.
    WriteAll("DOOM2.WAD", BuildWad({{"DEHACKED", Text("[STRINGS]\nHUSTR_1 = MAP01: Main One\n"
                                                      "HUSTR_2 = MAP02: Main Two\n")}},
                                   "IWAD"));
    WriteAll("BEX.WAD",
             BuildWad({{"MAP02", {}},
                       {"DEHACKED",
                        Text("Patch File for DeHackEd v3.0\n[STRINGS]\nHUSTR_2 = MAP02: Bex Two\n"
                             "HUSTR_3 = MAP03: The Extraordinarily Long Winding Corridors\n")}}));
    WriteAll("INFO.WAD",
             BuildWad({{"MAP02", {}},
                       {"UMAPINFO", Text("map MAP02\n{\n levelname = \"Info Two\"\n}\n")}}));
    Show(true, false, "[GADGETS]\r\npwad=BEX.WAD\r\npwad2=INFO.WAD\r\n");
    EXPECT_STREQ(level[0].Label, "Main One");
    EXPECT_STREQ(level[1].Label, "Info Two");
    const std::string wide = "The Extraordinarily Long Winding Corridors";
    // Cut at the button's edge with a mark: the button ends inside the group frame, one more
    // character before the mark (past a blank, which is never left before it) would not.
    const std::string label = level[2].Label;
    ASSERT_GT(label.size(), 3u);
    EXPECT_EQ(label.substr(label.size() - 3), "...") << label;
    const std::string kept = label.substr(0, label.size() - 3);
    EXPECT_EQ(wide.compare(0, kept.size(), kept), 0) << label;
    EXPECT_LE(level[2].X + level[2].Width - 1, 363);
    size_t more = kept.size() + 1;
    while (wide[more - 1] == ' ') {
        ++more;
    }
    const std::string longer = wide.substr(0, more) + "...";
    EXPECT_GT(level[2].X + TextWidth(SystemFont, longer.c_str()) + 18 - 1, 363);
    EXPECT_STREQ(level[3].Label, "The Focus");  // named by none: the fixed table
    EXPECT_TRUE(MatchesGolden("launcher/main-screen-pwad-names"));
    PwadPath1[0] = PwadPath2[0] = '\0';
}

}  // namespace
