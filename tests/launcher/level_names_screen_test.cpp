// The level buttons with the levels' own names: the Freedoom WADs as the main WAD, and add-on
// WADs of the tests' own with a BEX DEHACKED lump and with UMAPINFO.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/main_screen.h"
#include "music/music.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wad_builder.h"
#include "toolkit/font.h"
#include "toolkit/video.h"

namespace {

using namespace LaunchSettings;

class LevelNamesScreen : public ScratchDirTest {
protected:
    void Show(bool doom2, const char* settings) {
        IsDoom2 = doom2;
        IsHeretic = 0;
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
        PwadPath1[0] = PwadPath2[0] = '\0';
        ScratchDirTest::TearDown();
    }
    // The main WAD of the Freedoom package under the game's name; false when not installed.
    bool LinkMainWad(const char* freedoom, const char* name) {
        std::string path = std::string("/usr/share/games/doom/") + freedoom;
        if (!std::filesystem::exists(path)) {
            return false;
        }
        std::filesystem::create_symlink(path, dir_ / name);
        return true;
    }
};

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST_F(LevelNamesScreen, FreedoomPhase2AsDoom2) {
    ASSERT_TRUE(LinkMainWad("freedoom2.wad", "doom2.wad")) << "the freedoom package is missing";
    Show(true, nullptr);
    EXPECT_STREQ(level[0].Label, "Hydroelectric Plant");
    EXPECT_STREQ(level[7].Label, "Astronomy Complex");
    EXPECT_TRUE(MatchesGolden("launcher/main-screen-freedoom2-names"));
}

TEST_F(LevelNamesScreen, FreedoomPhase1AsDoom) {
    ASSERT_TRUE(LinkMainWad("freedoom1.wad", "DOOM.WAD")) << "the freedoom package is missing";
    Show(false, "[GADGETS]\r\nepisode0=1\r\nlevel0=1\r\n");
    EXPECT_STREQ(level[0].Label, "Outer Prison");
    EXPECT_TRUE(MatchesGolden("launcher/main-screen-freedoom1-names"));
    // Another episode relabels from the same names.
    ShowLevelNames(2);
    EXPECT_STREQ(level[8].Label, "Acquainted With Grief");
}

TEST_F(LevelNamesScreen, AddOnWadsNameTheirLevelsTheLastOneWins) {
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
    Show(true, "[GADGETS]\r\npwad=BEX.WAD\r\npwad2=INFO.WAD\r\n");
    EXPECT_STREQ(level[0].Label, "Main One");
    EXPECT_STREQ(level[1].Label, "Info Two");
    const std::string wide = "The Extraordinarily Long Winding Corridors";
    const std::string cut = level[2].Label;
    EXPECT_LT(cut.size(), wide.size());
    EXPECT_EQ(wide.compare(0, cut.size(), cut), 0) << cut;
    // Cut at the button's edge: the button ends inside the group frame, one more character
    // would not.
    EXPECT_LE(level[2].X + level[2].Width - 1, 363);
    EXPECT_GT(level[2].X + TextWidth(SystemFont, wide.substr(0, cut.size() + 1).c_str()) + 18 - 1,
              363);
    EXPECT_STREQ(level[3].Label, "The Focus");  // named by none: the fixed table
    EXPECT_TRUE(MatchesGolden("launcher/main-screen-pwad-names"));
}

}  // namespace
