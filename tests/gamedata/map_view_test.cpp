// Drawing level plans: a tiny level checked pixel for pixel, and "View Map" of the Freedoom
// levels against golden pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/map_viewer.h"
#include "launcher/main_commands.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/gamedata/game_data_support.h"
#include "tests/gamedata/wad_builder.h"

namespace {

using namespace game_data_test;

// 440 x 320 map units into the 440 x 320 drawing area: one pixel per unit, so every line
// and marker lands on a pixel known in advance.
Bytes TinyLevel(const char* marker) {
    return BuildWad(
        {{marker, {}},
         {"THINGS", Things({{220, 160, 1},     // player 1: green
                            {300, 60, 11},     // deathmatch: red
                            {50, 50, 5},       // a key: not drawn
                            {-1000, 10, 2},    // far off the screen: clipped away
                            {440, 320, 4}})},  // on the corner
         {"LINEDEFS", Linedefs({{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {0, 99}})},
         {"SIDEDEFS", {}},
         {"VERTEXES", Vertexes({{0, 0}, {440, 0}, {440, 320}, {0, 320}, {100, 100}, {100, 200}})}});
}

TEST(MapViewerDraw, TinyLevelPixelForPixel) {
    FreshScreen();
    Bytes wad = TinyLevel("MAP01");
    WadSource src = {nullptr, wad.data(), wad.size()};
    ASSERT_EQ(LoadMapLumpsFrom(src, "MAP01"), kMapLoaded);
    const int x1 = 100, y1 = 50, x2 = 540, y2 = 370;
    FitMapToArea(x1, y1, x2, y2);
    DrawMapLines(x1, y2);
    DrawMapThings(x1, y2);
    FreeMapLumps();

    // The expected picture: face colour, the box and the inner line in black (the linedef
    // to the missing vertex 99 is skipped), then the markers on top.
    std::vector<int> expected(640 * 480, 7);
    auto set = [&](int x, int y, int c) {
        if (x >= 0 && x < 640 && y >= 0 && y < 480) {
            expected[y * 640 + x] = c;
        }
    };
    for (int x = 100; x <= 540; ++x) {
        set(x, 370, 0);
        set(x, 50, 0);
    }
    for (int y = 50; y <= 370; ++y) {
        set(100, y, 0);
        set(540, y, 0);
    }
    for (int y = 170; y <= 270; ++y) {
        set(200, y, 0);
    }
    auto marker = [&](int px, int py, int c) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                bool centre = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
                set(px + dx, py + dy, centre ? c : 15);
            }
        }
    };
    marker(320, 210, 2);
    marker(400, 310, 4);
    marker(540, 50, 2);

    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (PixelAt(x, y) != expected[y * 640 + x] && wrong++ < 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << PixelAt(x, y)
                              << ", expected " << expected[y * 640 + x];
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// A plain screen rather than the main screen, so that the pictures show only the window.
void StartGameScreen(bool doom2) {
    IsDoom2 = doom2;
    IsHeretic = 0;
    FreshScreen();
    for (Gadget& g : LaunchSettings::episode) {
        SetOn(g, false);
    }
    for (Gadget& g : LaunchSettings::level) {
        SetOn(g, false);
    }
}

// "View Map" with the given script; the script's shot is written to shot.png.
void ViewWithScript(const std::string& body) {
    // The window closes into the main screen's redraw; start every view from a clear screen.
    FillRect(0, 0, ScreenWidth - 1, ScreenHeight - 1, 7);
    std::string script = body + "key F10\n";
    PlatformUseScript(script.c_str());
    ViewSelectedMap();
    PlatformUseScript(nullptr);
}

std::string ShotLine(const ScratchDir& game) {
    return "shot " + (game.dir() / "shot.png").string() + "\n";
}

TEST(MapViewerView, FreedoomLevelsFromTheMainWad) {
    if (!fs::exists(kFreedoom1) || !fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "the freedoom package is not installed";
    }
    {
        // DOOM II, nothing selected: the first level, MAP01.
        ScratchDir game("map_view_doom2");
        fs::create_symlink(kFreedoom2, game.dir() / "doom2.wad");
        StartGameScreen(true);
        PwadPath1[0] = '\0';
        ViewWithScript(ShotLine(game) + "key Enter\n");
        EXPECT_TRUE(
            MatchesGoldenFile("map_view_freedoom2_map01", (game.dir() / "shot.png").string()));
    }
    {
        // DOOM, episode 1 and level 1 selected: E1M1 from DOOM.WAD.
        ScratchDir game("map_view_doom");
        fs::create_symlink(kFreedoom1, game.dir() / "DOOM.WAD");
        StartGameScreen(false);
        SetOn(LaunchSettings::episode[0], true);
        SetOn(LaunchSettings::level[0], true);
        PwadPath1[0] = '\0';
        ViewWithScript(ShotLine(game) + "key Esc\n");
        EXPECT_TRUE(
            MatchesGoldenFile("map_view_freedoom1_e1m1", (game.dir() / "shot.png").string()));
    }
}

TEST(MapViewerView, FirstPwadHoldsTheLevelOrNot) {
    ScratchDir game("map_view_pwad");
    game.Write("DOOM2.WAD", TinyLevel("MAP01"));
    game.Write("TINY.WAD", TinyLevel("MAP03"));
    StartGameScreen(true);
    SetOn(LaunchSettings::episode[0], true);
    SetOn(LaunchSettings::level[2], true);  // MAP03

    // The PWAD holds MAP03: its path is in the title.
    std::strcpy(PwadPath1, "TINY.WAD");
    ViewWithScript(ShotLine(game) + "key Enter\n");
    EXPECT_TRUE(MatchesGoldenFile("map_view_tiny_pwad", (game.dir() / "shot.png").string()));

    // MAP01 is not in it: "For your information"; Cancel ends there (Esc is read and nothing
    // else), View goes on to the main WAD.
    SetOn(LaunchSettings::level[2], false);
    SetOn(LaunchSettings::level[0], true);
    fs::remove(game.dir() / "shot.png");
    ViewWithScript("key Esc\n");
    EXPECT_FALSE(fs::exists(game.dir() / "shot.png"));
    ViewWithScript("key Enter\n" + ShotLine(game) + "key Enter\n");
    EXPECT_TRUE(MatchesGoldenFile("map_view_tiny_main", (game.dir() / "shot.png").string()));
}

}  // namespace
