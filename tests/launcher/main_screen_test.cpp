#include "launcher/main_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/savegames.h"
#include "music/music.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/font.h"
#include "toolkit/video.h"

namespace {

using namespace LaunchSettings;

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
        ScratchDirTest::TearDown();
    }
};

// One gadget as the screen must build it, in panel coordinates; -1 where the size comes from
// the label.
struct Expected {
    Gadget* record;  // null for a command button
    uint16_t kind;
    int x, y, w, h;
    uint16_t flags;
    int maxChars;       // strings: MaxChars; choice: Count
    const char* label;  // buttons, radios, check boxes
    int group = 0;      // radios
};

std::vector<Expected> ExpectedLayout() {
    const int lx = IsHeretic ? 210 : 190;
    std::vector<Expected> e;
    auto radio = [&](Gadget& g, int x, int y, const char* label, int group) {
        e.push_back({&g, RadioGadget, x, y, -1, -1, 0, 0, label, group});
    };
    auto check = [&](Gadget& g, int x, int y, const char* label) {
        e.push_back({&g, CheckGadget, x, y, -1, -1, 0, 0, label});
    };
    auto text = [&](Gadget& g, int x, int y, int w, int maxChars, uint16_t flags) {
        e.push_back({&g, StringGadget, x, y, w, 16, flags, maxChars, nullptr});
    };
    auto button = [&](int x, int y, int w, int h, const char* label) {
        e.push_back({nullptr, ButtonGadget, x, y, w, h, 2, 0, label});
    };
    for (int i = 0; i < (IsDoom2 ? 4 : 3); i++) {
        radio(episode[i], 25, 46 + 20 * i, EpisodeNames()[i], 1002);
    }
    for (int i = 0; i < (IsDoom2 ? 8 : 9); i++) {
        radio(level[i], lx, 46 + 20 * i, LevelNames()[i], 1003);
    }
    button(lx, 223, 140, 22, "View Map");
    for (int i = 0; i < 5; i++) {
        radio(skill[i], 25, 146 + 20 * i, SkillNames()[i], 1004);
    }
    e.push_back({&SavegameChoice, ChoiceGadget, 25, 271, 180, -1, 0, 7, nullptr});
    radio(nodemo, 25, 330, "No demo", 1005);
    radio(recdemo, 25, 350, "Record", 1005);
    text(recdemo_s, 90, 349, 90, 9, 4);
    text(maxdemo_s, 90, 369, 90, 10, 4);
    radio(playdemo, 25, 390, "Play", 1005);
    text(playdemo_s, 90, 389, 90, 9, 4);
    button(185, 388, 18, 18, "?");
    radio(cooperative, 375, 46, "Cooperative mode", 1007);
    radio(deathmatch, 375, 66, "Deathmatch showdown", 1007);
    radio(altdeath, 375, 86, "Alternate Deathmatch", 1007);
    check(timer, 375, 106, "Timer");
    text(timer_s, 435, 105, 100, 10, 6);
    radio(players[0], 375, 166, "Two players", 1006);
    radio(players[1], 375, 186, "Three players", 1006);
    radio(players[2], 375, 206, "Four players", 1006);
    check(port, 375, 226, "Port");
    text(port_str, 435, 225, 60, 10, 6);
    button(510, 154, 96, 22, "Setup Serial");
    button(510, 178, 96, 22, "Setup modem");
    button(510, 202, 96, 22, "Chat macros");
    button(510, 226, 96, 22, "Run SETUP");
    check(respawn, 225, 270, "Respawn after 8 secs");
    check(fast, 225, 290, "Fast mode (3x)");
    check(devparm, 225, 310, "Development mode");
    button(225, 341, 150, 20, "");
    button(225, 381, 150, 20, "");
    button(385, 341, 20, 20, "?");
    button(385, 381, 20, 20, "?");
    check(turbo, 435, 390, "Turbo");
    text(turbo_s, 495, 389, 100, 10, 6);
    check(nomonsters, 435, 270, "No monsters");
    check(nomouse, 435, 290, "No mouse");
    check(nosound, 435, 310, "No sound");
    check(nomusic, 435, 330, "No music");
    check(nosfx, 435, 350, "No SFX");
    button(16, 420, 142, 32, "Start Single Player");
    button(166, 420, 142, 32, "Start IPX Game");
    button(316, 420, 142, 32, "Start Serial/Modem");
    button(466, 420, 142, 32, "Quit Fragdock");
    return e;
}

TEST_F(LauncherMainScreen, GadgetsInBuildOrderAndPlace) {
    const struct {
        const char* game;
        bool doom2, heretic;
    } games[] = {{"DOOM", false, false}, {"DOOM II", true, false}, {"Heretic", false, true}};
    for (const auto& game : games) {
        Show(game.doom2, game.heretic, nullptr);
        std::vector<Gadget*> built;
        for (Gadget* g = MainGadgetList; g != nullptr; g = g->Next) {
            built.insert(built.begin(), g);
        }
        const std::vector<Expected> expected = ExpectedLayout();
        ASSERT_EQ(built.size(), expected.size()) << game.game;
        for (size_t i = 0; i < expected.size(); i++) {
            const Expected& x = expected[i];
            const Gadget& g = *built[i];
            const std::string at = std::string(game.game) + ", gadget " + std::to_string(i);
            if (x.record != nullptr) {
                EXPECT_EQ(&g, x.record) << at;
            }
            EXPECT_EQ(g.Kind, x.kind) << at;
            EXPECT_EQ(g.X, x.x + 4) << at;
            EXPECT_EQ(g.Y, x.y + 4) << at;
            if (x.w >= 0) {
                EXPECT_EQ(g.Width, x.w) << at;
            }
            if (x.h >= 0) {
                EXPECT_EQ(g.Height, x.h) << at;
            }
            EXPECT_EQ(g.Flags, x.flags) << at;
            EXPECT_EQ(g.Activation, 0) << at;
            EXPECT_EQ(g.UserData, nullptr) << at;
            if (x.label != nullptr) {
                ASSERT_NE(g.Label, nullptr) << at;
                EXPECT_STREQ(g.Label, x.label) << at;
            }
            if (x.kind == RadioGadget) {
                EXPECT_EQ(Group(const_cast<Gadget&>(g)), x.group) << at;
            }
            if (x.kind == RadioGadget || x.kind == CheckGadget) {
                EXPECT_EQ(g.Width, TextWidth(SystemFont, x.label) + 18) << at;
            }
            if (x.kind == StringGadget) {
                EXPECT_EQ(g.MaxChars, x.maxChars) << at;
                EXPECT_EQ(g.UndoBuffer, SharedUndoBuffer) << at;
            }
        }
        // The savegame choice: seven rows shown, the first chosen, the savegame labels.
        EXPECT_EQ(VisibleRows(SavegameChoice), 7);
        EXPECT_EQ(Count(SavegameChoice), 7);
        EXPECT_EQ(Current(SavegameChoice), 0);
        EXPECT_EQ(SavegameChoice.Labels, SavegameLabels);
        // The buttons never shown for this game stay out of the list.
        for (Gadget* g : built) {
            EXPECT_NE(g, game.doom2 ? &level[8] : &episode[3]) << game.game;
        }
        EXPECT_STREQ(MainPanel.Title, "Fragdock V4.3 (02-09-95) for DOOM I/II/Heretic (F1=help)");
        EXPECT_EQ(MainPanel.X, 4);
        EXPECT_EQ(MainPanel.Y, 4);
        EXPECT_EQ(MainPanel.Width, 632);
        EXPECT_EQ(MainPanel.Height, 472);
    }
}

TEST_F(LauncherMainScreen, DoomWithoutSettings) {
    Show(false, false, nullptr);
    EXPECT_TRUE(MatchesGolden("main-screen-doom"));
}

TEST_F(LauncherMainScreen, DoomWithEverySetting) {
    Show(false, false, kEverySetting);
    EXPECT_STREQ(level[0].Label, "Deimos Anomaly");
    EXPECT_TRUE(MatchesGolden("main-screen-doom-settings"));
}

TEST_F(LauncherMainScreen, Doom2WithoutSettings) {
    Show(true, false, nullptr);
    EXPECT_TRUE(MatchesGolden("main-screen-doom2"));
}

TEST_F(LauncherMainScreen, Doom2WithEverySetting) {
    Show(true, false, kEverySetting);
    EXPECT_STREQ(level[0].Label, "The Pit");
    EXPECT_TRUE(MatchesGolden("main-screen-doom2-settings"));
}

TEST_F(LauncherMainScreen, HereticWithoutSettings) {
    Show(false, true, nullptr);
    EXPECT_EQ(level[0].X, 4 + 210);
    EXPECT_TRUE(MatchesGolden("main-screen-heretic"));
}

TEST_F(LauncherMainScreen, HereticWithEverySetting) {
    Show(false, true, kEverySetting);
    EXPECT_STREQ(level[0].Label, "The Crater");
    EXPECT_TRUE(MatchesGolden("main-screen-heretic-settings"));
}

TEST_F(LauncherMainScreen, LevelLabelsFollowTheEpisode) {
    Show(false, true, "[GADGETS]\r\nlevel8=1\r\n");
    ShowLevelNames(2);
    EXPECT_STREQ(level[0].Label, "The Storehouse");
    EXPECT_STREQ(level[8].Label, "The Aquifer");
    EXPECT_EQ(level[8].Width, TextWidth(SystemFont, "The Aquifer") + 18);
    EXPECT_TRUE(IsOn(level[8]));
}

}  // namespace
