// Every level of the Freedoom WADs (Debian's freedoom and freedm packages) loads and draws
// inside the map window's area: levels of every size the games ship, read from the real files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/wad_inspect.h"
#include "screens/map_viewer.h"
#include "tests/support/game_data.h"

namespace {

using namespace game_data_test;

// The map window's drawing area as ShowMap places it on the 640 x 480 screen.
constexpr int kLeft = 95, kTop = 70, kRight = 535, kBottom = 390;
constexpr int kMarkerReach = 2;

// The level markers of a WAD, in directory order.
std::vector<std::string> LevelsOf(FILE* file) {
    WadSource src = {file, nullptr, 0};
    WadHeader header;
    std::vector<std::string> levels;
    if (!ReadWadHeader(src, header) || header.EntryCount <= 0) {
        return levels;
    }
    std::vector<WadEntry> entries(size_t(header.EntryCount));
    int32_t got = ReadWadEntries(src, header, 0, entries.data(), header.EntryCount);
    for (int32_t i = 0; i < got; ++i) {
        if (MarkerFormat(entries[i].Name) != kNoLevelFormat) {
            levels.push_back(entries[i].Name);
        }
    }
    return levels;
}

// The first pixel drawn outside the area (with the markers' reach), or "" when none is.
std::string StrayPixel() {
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            bool inArea = x >= kLeft - kMarkerReach && x <= kRight + kMarkerReach &&
                          y >= kTop - kMarkerReach && y <= kBottom + kMarkerReach;
            if (!inArea && PixelAt(x, y) != 7) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

TEST(GamedataMapViewerWalk, EveryFreedoomLevelDrawsInsideTheArea) {
    const char* const kWads[] = {"/usr/share/games/doom/freedoom1.wad",
                                 "/usr/share/games/doom/freedoom2.wad",
                                 "/usr/share/games/doom/freedm.wad"};
    int walked = 0;
    for (const char* path : kWads) {
        if (!fs::exists(path)) {
            ADD_FAILURE() << path << " is missing: scripts/install-deps.sh installs it";
            continue;
        }
        FILE* file = std::fopen(path, "rb");
        ASSERT_NE(file, nullptr) << path;
        std::vector<std::string> levels = LevelsOf(file);
        EXPECT_GE(levels.size(), 32u) << path;
        WadSource src = {file, nullptr, 0};
        for (const std::string& level : levels) {
            FreshScreen();
            MapTables map = {};
            MapLoadStatus status = LoadMapLumpsFrom(src, level.c_str(), map);
            if (status != kMapLoaded) {
                ADD_FAILURE() << path << " " << level << ": " << MapLoadMessage(status);
                continue;
            }
            EXPECT_GT(map.linedefCount, 0) << path << " " << level;
            const MapFit fit = FitMapToArea(map, kLeft, kTop, kRight, kBottom);
            DrawMapLines(map, fit, kLeft, kTop, kRight, kBottom);
            DrawMapThings(map, fit, kLeft, kTop, kRight, kBottom);
            FreeMapLumps(map);
            EXPECT_EQ(StrayPixel(), "") << path << " " << level;
            ++walked;
        }
        std::fclose(file);
    }
    EXPECT_GE(walked, 100);
}

}  // namespace
