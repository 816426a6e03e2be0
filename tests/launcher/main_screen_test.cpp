#include "launcher/main_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/program.h"
#include "launcher/settings.h"
#include "music/music.h"
#include "tests/launcher/scratch_dir.h"
#include "tests/support/golden.h"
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
