// A set-up taken from the settings and set again over other settings starts the game as it
// was started, in every game; a remembered level the installed game does not show becomes the
// last one it does, never a button it hides.
#include "launcher/wad_set_up.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/response_file.h"
#include "settings/settings_file.h"
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/game_dir.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/settings.h"

namespace {

void Load(const std::string& ini) {
    WriteFile("fragdock.ini", Crlf("[GADGETS]\n" + ini));
    ClearSettings();
    LoadSettings("fragdock.ini");
}

std::string Response() {
    WriteResponseFile(kSinglePlayer, TakeLaunchSettings());
    return ReadFile("fragdock.rsp");
}

using LauncherWadSetUp = ScratchDirTest;

TEST_F(LauncherWadSetUp, RestoredOverOtherSettingsStartsAsBefore) {
    const struct {
        const char* name;
        Game game;
        const char* ini;
    } cases[] = {
        {"DOOM, a patch between WADs", kDoom,
         "pwad=A.WAD\npwad2=B.WAD\naddon3=P.BEX\naddon4=C.WAD\nepisode2=1\nlevel8=1\nskill4=1\n"
         "nomonsters=1\nnosfx=1\ndevparm=1\nturbo=1\nturbo_s=200\n"},
        {"DOOM II, the second field empty", kDoom2,
         "pwad=MAPS.WAD\naddon3=MAPS.DEH\nepisode3=1\nlevel7=1\nnomouse=1\nnomusic=1\n"},
        {"Heretic, no skill, turbo off with a value", kHeretic,
         "pwad=H.WAD\nepisode1=1\nlevel4=1\nrespawn=1\nnosound=1\nturbo_s=90\n"},
        {"DOOM with a fourth episode", kDoomE4, "pwad=E4.WAD\nepisode3=1\nlevel2=1\nfast=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetGame(c.game);
        Load(c.ini);
        const std::string played = Response();
        const WadSetUp setUp = WadSetUpOf(TakeLaunchSettings());
        Load(
            "pwad=OTHER.WAD\npwad2=MORE.WAD\naddon3=X.DEH\naddon4=Y.WAD\naddon5=Z.WAD\n"
            "episode0=1\nlevel0=1\nskill0=1\nfast=1\nturbo=1\nturbo_s=50\n");
        ASSERT_NE(Response(), played);
        ApplyWadSetUp(setUp);
        EXPECT_EQ(Response(), played);
    }
    ClearSettings();
    SetGame(kDoom);
}

TEST_F(LauncherWadSetUp, ALevelTheGameDoesNotShowBecomesItsLast) {
    const struct {
        Game game;
        const char* warp;
        int episode, level;  // the buttons on
    } cases[] = {
        {kDoom, "-warp 3 9\n", 2, 8},
        {kDoomE4, "-warp 4 9\n", 3, 8},
        {kDoom2, "-warp 32\n", 3, 7},
        {kHeretic, "-warp 3 9\n", 2, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warp);
        SetGame(c.game);
        WriteFile(kWadSetUpFile, "[A.WAD]\naddon=A.WAD\nepisode=4\nlevel=9\nskill=0\n");
        WadSetUp setUp{};
        ASSERT_TRUE(FindWadSetUp(kWadSetUpFile, "A.WAD", setUp));
        Load("episode0=1\nlevel0=1\n");
        ApplyWadSetUp(setUp);
        const LaunchSettings s = TakeLaunchSettings();
        EXPECT_EQ(s.episodes, 1u << c.episode);
        EXPECT_EQ(s.levels, 1u << c.level);
        EXPECT_EQ(Response(), Crlf(std::string(c.warp) + "-file A.WAD\n"));
    }
    ClearSettings();
    SetGame(kDoom);
}

}  // namespace
