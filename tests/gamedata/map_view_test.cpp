// Drawing level plans: a tiny level checked pixel for pixel, and "View Map" of levels the
// tests build against golden pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/level_names.h"
#include "launcher/main_commands.h"
#include "screens/level_names_notice.h"
#include "screens/map_viewer.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/game_data.h"
#include "tests/support/wad_builder.h"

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

TEST(GamedataMapViewerDraw, TinyLevelPixelForPixel) {
    FreshScreen();
    Bytes wad = TinyLevel("MAP01");
    WadSource src = {nullptr, wad.data(), wad.size()};
    MapTables map = {};
    ASSERT_EQ(LoadMapLumpsFrom(src, "MAP01", map), kMapLoaded);
    const int x1 = 100, y1 = 50, x2 = 540, y2 = 370;
    const MapFit fit = FitMapToArea(map, x1, y1, x2, y2);
    DrawMapLines(map, fit, x1, y1, x2, y2);
    DrawMapThings(map, fit, x1, y1, x2, y2);
    FreeMapLumps(map);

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

// A level of more linedefs than 16 bits number: the ones past 65,536 are drawn too. All but
// the last are the same edge; the last is the diagonal.
TEST(GamedataMapViewerDraw, LinedefsPastSixteenBitsAreDrawn) {
    FreshScreen();
    std::vector<std::pair<int, int>> lines(70000, {0, 1});
    lines.back() = {0, 2};
    Bytes wad = BuildWad({{"MAP01", {}},
                          {"THINGS", Things({{10, 10, 1}})},
                          {"LINEDEFS", Linedefs(lines)},
                          {"VERTEXES", Vertexes({{0, 0}, {440, 0}, {440, 320}})}});
    WadSource src = {nullptr, wad.data(), wad.size()};
    MapTables map = {};
    ASSERT_EQ(LoadMapLumpsFrom(src, "MAP01", map), kMapLoaded);
    EXPECT_EQ(map.linedefCount, 70000);
    const int x1 = 100, y1 = 50, x2 = 540, y2 = 370;
    const MapFit fit = FitMapToArea(map, x1, y1, x2, y2);
    DrawMapLines(map, fit, x1, y1, x2, y2);
    FreeMapLumps(map);
    EXPECT_EQ(PixelAt(320, 370), 0) << "the bottom edge";
    // The diagonal from (100, 370) to (540, 50) passes (320, 210).
    EXPECT_EQ(PixelAt(320, 210), 0) << "the last linedef";
    EXPECT_EQ(PixelAt(320, 100), 7) << "nothing else";
}

TEST(GamedataMapViewerDraw, ExtremeCoordinatesStayInsideTheArea) {
    // Extents of the whole 16-bit range wrap in the fit's arithmetic and throw the plan far
    // off; what is drawn must still stay inside the area (markers may reach 2 pixels out).
    Bytes wad = BuildWad(
        {{"MAP01", {}},
         {"VERTEXES",
          Vertexes({{-32768, -32768}, {32767, 32767}, {-32768, 32767}, {32767, -32768}, {0, 0}})},
         {"LINEDEFS", Linedefs({{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 1}, {4, 2}})},
         {"THINGS", Things({{-32768, 0, 1}, {32767, 32767, 11}, {0, 0, 2}})}});
    WadSource src = {nullptr, wad.data(), wad.size()};
    MapTables map = {};
    ASSERT_EQ(LoadMapLumpsFrom(src, "MAP01", map), kMapLoaded);
    const int x1 = 95, y1 = 70, x2 = 535, y2 = 390;
    FreshScreen();
    const MapFit fit = FitMapToArea(map, x1, y1, x2, y2);
    DrawMapLines(map, fit, x1, y1, x2, y2);
    DrawMapThings(map, fit, x1, y1, x2, y2);
    FreeMapLumps(map);
    int inside = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            bool inArea = x >= x1 - 2 && x <= x2 + 2 && y >= y1 - 2 && y <= y2 + 2;
            if (PixelAt(x, y) == 7) {
                continue;
            }
            if (!inArea) {
                FAIL() << "pixel (" << x << ", " << y << ") drawn outside the area";
            }
            ++inside;
        }
    }
    EXPECT_GT(inside, 0);
}

// A level shaped like an "F" with a room beside it: asymmetric on both axes, so that a flip or
// a swapped axis shows; wider than 440:320 (centred vertically) or, turned, taller.
Bytes FLevel(const char* marker, bool tall) {
    std::vector<std::pair<int, int>> points = {
        {0, 0},     {256, 0},   {256, 1024}, {768, 1024}, {768, 1280}, {0, 1280},   {256, 512},
        {640, 512}, {640, 768}, {256, 768},  {1024, 128}, {1536, 128}, {1536, 640}, {1024, 640}};
    if (!tall) {
        for (auto& [x, y] : points) {
            std::swap(x, y);
            x *= 2;
        }
    }
    auto at = [&](int i) { return points[size_t(i)]; };
    return BuildWad({{marker, {}},
                     {"THINGS", Things({{at(0).first + 128, at(0).second + 128, 1},
                                        {at(7).first - 64, at(7).second + 64, 2},
                                        {at(11).first, at(11).second, 11},
                                        {at(13).first + 100, at(13).second - 100, 11},
                                        {at(3).first, at(3).second, 3000}})},
                     {"LINEDEFS", Linedefs({{0, 1},
                                            {1, 6},
                                            {6, 7},
                                            {7, 8},
                                            {8, 9},
                                            {9, 2},
                                            {2, 3},
                                            {3, 4},
                                            {4, 5},
                                            {5, 0},
                                            {10, 11},
                                            {11, 12},
                                            {12, 13},
                                            {13, 10}})},
                     {"SIDEDEFS", {}},
                     {"VERTEXES", Vertexes(points)}});
}

// A plain screen rather than the main screen, so that the pictures show only the window.
void StartGameScreen(bool doom2) {
    IsDoom2 = doom2;
    IsHeretic = 0;
    FreshScreen();
    for (Gadget& g : SettingGadgets::episode) {
        SetOn(g, false);
    }
    for (Gadget& g : SettingGadgets::level) {
        SetOn(g, false);
    }
}

// "View Map" with the given script; the script's shot is written to shot.png.
void ViewWithScript(const std::string& body) {
    // The closed window stays on the screen until its caller redraws; start every view from a
    // clear screen.
    FillRect(0, 0, ScreenWidth - 1, ScreenHeight - 1, 7);
    std::string script = body + "key F10\n";
    PlatformUseScript(script.c_str());
    ViewSelectedMap(0);
    PlatformUseScript(nullptr);
}

std::string ShotLine(const ScratchDir& game) {
    return "shot " + (game.dir() / "shot.png").string() + "\n";
}

TEST(GamedataMapViewerView, LevelsFromTheMainWad) {
    {
        // DOOM II, nothing selected: the first level, MAP01, a wide level.
        ScratchDir game("map_view_doom2");
        game.Write("doom2.wad", FLevel("MAP01", false));
        StartGameScreen(true);
        PwadPath1[0] = '\0';
        ViewWithScript(ShotLine(game) + "key Enter\n");
        EXPECT_TRUE(
            MatchesGoldenFile("gamedata/map-view-built-map01", (game.dir() / "shot.png").string()));
    }
    {
        // DOOM, episode 1 and level 1 selected: E1M1 from DOOM.WAD, a tall level.
        ScratchDir game("map_view_doom");
        game.Write("DOOM.WAD", FLevel("E1M1", true));
        StartGameScreen(false);
        SetOn(SettingGadgets::episode[0], true);
        SetOn(SettingGadgets::level[0], true);
        PwadPath1[0] = '\0';
        ViewWithScript(ShotLine(game) + "key Esc\n");
        EXPECT_TRUE(
            MatchesGoldenFile("gamedata/map-view-built-e1m1", (game.dir() / "shot.png").string()));
    }
}

TEST(GamedataMapViewerView, FirstPwadHoldsTheLevelOrNot) {
    ScratchDir game("map_view_pwad");
    game.Write("DOOM2.WAD", TinyLevel("MAP01"));
    game.Write("TINY.WAD", TinyLevel("MAP03"));
    StartGameScreen(true);
    SetOn(SettingGadgets::episode[0], true);
    SetOn(SettingGadgets::level[2], true);  // MAP03

    // The PWAD holds MAP03: its path is in the title.
    std::strcpy(PwadPath1, "TINY.WAD");
    ViewWithScript(ShotLine(game) + "key Enter\n");
    EXPECT_TRUE(
        MatchesGoldenFile("gamedata/map-view-tiny-pwad", (game.dir() / "shot.png").string()));

    // MAP01 is not in it: "For your information"; Cancel ends there (Esc is read and nothing
    // else), View goes on to the main WAD.
    SetOn(SettingGadgets::level[2], false);
    SetOn(SettingGadgets::level[0], true);
    fs::remove(game.dir() / "shot.png");
    ViewWithScript("key Esc\n");
    EXPECT_FALSE(fs::exists(game.dir() / "shot.png"));
    ViewWithScript("key Enter\n" + ShotLine(game) + "key Enter\n");
    EXPECT_TRUE(
        MatchesGoldenFile("gamedata/map-view-tiny-main", (game.dir() / "shot.png").string()));
}

TEST(GamedataMapViewerView, TitleNamesTheLevelAsItsButtonDoes) {
    {
        ScratchDir game("map_view_named");
        std::string patch = "[STRINGS]\nHUSTR_2 = MAP02: Filtration Tunnels\n";
        game.Write("DOOM2.WAD", BuildWad({{"DEHACKED", Bytes(patch.begin(), patch.end())}}));
        game.Write("FLEVEL.WAD", FLevel("MAP02", false));
        StartGameScreen(true);
        SetOn(SettingGadgets::level[1], true);
        std::strcpy(PwadPath1, "FLEVEL.WAD");
        LoadLevelNames();
        ViewWithScript(ShotLine(game) + "key Enter\n");
        EXPECT_TRUE(
            MatchesGoldenFile("gamedata/map-view-named-title", (game.dir() / "shot.png").string()));
        PwadPath1[0] = '\0';
    }
    LoadLevelNames();  // outside the game directory: no names for the tests after this one
}

}  // namespace
