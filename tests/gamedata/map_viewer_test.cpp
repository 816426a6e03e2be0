#include <gtest/gtest.h>

#include "gamedata/map_data.h"
#include "tests/support/wad_builder.h"

namespace {

// The level the tests load, as the map window would own it.
MapTables MapData = {};

MapLoadStatus Load(const Bytes& wad, const char* level) {
    WadSource src = {nullptr, wad.data(), wad.size()};
    return LoadMapLumpsFrom(src, level, MapData);
}

Bytes Square() {
    return Vertexes({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
}

TEST(GamedataMapViewerLoad, StatusTable) {
    Bytes lines = Linedefs({{0, 1}, {1, 2}});
    Bytes things = Things({{50, 50, 1}});
    struct Case {
        const char* what;
        std::vector<WadLump> lumps;
        MapLoadStatus status;
    };
    const Case cases[] = {
        {"complete",
         {{"MAP01", {}}, {"THINGS", things}, {"LINEDEFS", lines}, {"VERTEXES", Square()}},
         kMapLoaded},
        {"other level only", {{"MAP02", {}}, {"VERTEXES", Square()}}, kMapLevelNotFound},
        {"vertices only before the marker",
         {{"VERTEXES", Square()}, {"MAP01", {}}, {"LINEDEFS", lines}, {"THINGS", things}},
         kMapNoVertices},
        {"no linedefs",
         {{"MAP01", {}}, {"VERTEXES", Square()}, {"THINGS", things}},
         kMapNoLinedefs},
        // 64 KB was a memory segment's limit, not the format's: such levels exist.
        {"linedefs of 64 KB and more",
         {{"MAP01", {}},
          {"VERTEXES", Square()},
          {"LINEDEFS", Bytes(65536 * 14)},
          {"THINGS", things}},
         kMapLoaded},
        // The plan draws every linedef the lump holds.
        {"linedefs beyond 16-bit numbers",
         {{"MAP01", {}},
          {"VERTEXES", Square()},
          {"LINEDEFS", Bytes(65537 * 14)},
          {"THINGS", things}},
         kMapLoaded},
        {"no things", {{"MAP01", {}}, {"VERTEXES", Square()}, {"LINEDEFS", lines}}, kMapNoThings},
        {"things of 64 KB and more",
         {{"MAP01", {}},
          {"VERTEXES", Square()},
          {"LINEDEFS", lines},
          {"THINGS", Bytes(65536 * 10)}},
         kMapLoaded},
        {"things beyond 16-bit numbers",
         {{"MAP01", {}},
          {"VERTEXES", Square()},
          {"LINEDEFS", lines},
          {"THINGS", Bytes(65537 * 10)}},
         kMapTooManyThings},
        {"missing vertices reported before missing linedefs", {{"MAP01", {}}}, kMapNoVertices},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(BuildWad(c.lumps), "MAP01"), c.status) << c.what;
        if (c.status != kMapLoaded) {
            EXPECT_EQ(MapData.vertices, nullptr) << c.what;
            EXPECT_EQ(MapData.linedefs, nullptr) << c.what;
            EXPECT_EQ(MapData.things, nullptr) << c.what;
        }
        FreeMapLumps(MapData);
    }
    Bytes notWad = BuildWad({{"MAP01", {}}}, "JUNK");
    EXPECT_EQ(Load(notWad, "MAP01"), kMapNotWad);
    EXPECT_STREQ(MapLoadMessage(kMapLevelNotFound), "Level not found in WAD!");
    EXPECT_STREQ(MapLoadMessage(kMapTooManyThings), "Too many things in WAD!");
}

TEST(GamedataMapViewerLoad, RecordsDecodedFromTheLevelsOwnLumps) {
    // The second level's lumps must be the ones read, and the 65535-byte LINEDEFS accepted
    // with 4681 records (the odd last byte ignored).
    Bytes bigLines = Linedefs(std::vector<std::pair<int, int>>(4681, {1, 2}));
    bigLines.push_back(0xEE);
    ASSERT_EQ(bigLines.size(), 65535u);
    Bytes wad = BuildWad({{"E1M1", {}},
                          {"VERTEXES", Vertexes({{1, 1}})},
                          {"E1M2", {}},
                          {"THINGS", Things({{-5, 300, 11}, {7, -8, 2}})},
                          {"VERTEXES", Vertexes({{-32768, 32767}, {12, -34}, {5, 6}})},
                          {"LINEDEFS", bigLines}});
    ASSERT_EQ(Load(wad, "E1M2"), kMapLoaded);
    ASSERT_EQ(MapData.vertexCount, 3);
    EXPECT_EQ(MapData.vertices[0].x, -32768);
    EXPECT_EQ(MapData.vertices[0].y, 32767);
    EXPECT_EQ(MapData.vertices[1].y, -34);
    ASSERT_EQ(MapData.linedefCount, 4681);
    EXPECT_EQ(MapData.linedefs[4680].start, 1);
    EXPECT_EQ(MapData.linedefs[4680].end, 2);
    EXPECT_EQ(MapData.linedefs[0].rest[4], 0x5A5A);
    ASSERT_EQ(MapData.thingCount, 2);
    EXPECT_EQ(MapData.things[0].x, -5);
    EXPECT_EQ(MapData.things[0].type, 11);
    EXPECT_EQ(MapData.things[1].y, -8);
    FreeMapLumps(MapData);
    EXPECT_EQ(MapData.vertices, nullptr);
    EXPECT_EQ(MapData.vertexCount, 0);
}

TEST(GamedataMapViewerLoad, LumpsReachingPastTheEndKeepOnlyWholeRecords) {
    Bytes wad = BuildWad({{"MAP01", {}},
                          {"LINEDEFS", Linedefs({{0, 1}})},
                          {"THINGS", Things({{1, 1, 1}})},
                          {"VERTEXES", Vertexes({{3, 4}, {5, 6}})}});
    // Directory: header 12, then data 14 + 10 + 8 = 32 bytes, directory at 44.
    size_t dir = 44;
    SetLe32(wad, dir + 3 * 16 + 4, 0x7FFFFFF0);  // VERTEXES claims ~2 GB
    SetLe32(wad, dir + 2 * 16 + 0, 0x7FFFFF00);  // THINGS data far past the end
    SetLe32(wad, dir + 1 * 16 + 4, -14);         // LINEDEFS negative size
    ASSERT_EQ(Load(wad, "MAP01"), kMapLoaded);
    // The vertex lump runs from offset 36 into the directory: (wad size - 36) / 4 records.
    EXPECT_EQ(MapData.vertexCount, int32_t((wad.size() - 36) / 4));
    EXPECT_EQ(MapData.vertices[0].x, 3);
    EXPECT_EQ(MapData.thingCount, 0);
    EXPECT_EQ(MapData.linedefCount, 0);
    FreeMapLumps(MapData);
}

struct FitCase {
    const char* what;
    std::vector<std::pair<int, int>> vertices;
    // Expected screen offsets of two map points.
    int mx1, my1, sx1, sy1;
    int mx2, my2, sx2, sy2;
};

TEST(GamedataMapViewerFit, ProportionalAndCentred) {
    const FitCase cases[] = {
        // Square: sy = 32000 < sx = 44000, touches top and bottom; x centred by
        // ((440 - 320) / 2) * 10000 / 32000 = 18 map units = 57 pixels.
        {"square", {{0, 0}, {100, 100}}, 0, 0, 57, 0, 100, 100, 377, 320},
        // Wide: sx = 4400 < sy, touches left and right; y centred by 313 units = 137 pixels.
        {"wide", {{0, 0}, {1000, 100}}, 0, 0, 0, 137, 1000, 100, 440, 181},
        // Exactly 440 x 320 units: one pixel per unit, a tie takes sy.
        {"exact", {{-40, 20}, {400, 340}}, -40, 20, 0, 0, 400, 340, 440, 320},
        // One point: both extents forced to 1, the plan sits at the bottom-left corner.
        {"one point", {{5, 5}, {5, 5}}, 5, 5, 0, 0, 5, 5, 0, 0},
    };
    for (const FitCase& c : cases) {
        Bytes wad = BuildWad(
            {{"MAP01", {}}, {"VERTEXES", Vertexes(c.vertices)}, {"LINEDEFS", {}}, {"THINGS", {}}});
        ASSERT_EQ(Load(wad, "MAP01"), kMapLoaded);
        MapFit fit = FitMapToArea(MapData, 100, 50, 540, 370);
        EXPECT_EQ(MapToScreenX(fit, int16_t(c.mx1)), c.sx1) << c.what;
        EXPECT_EQ(MapToScreenY(fit, int16_t(c.my1)), c.sy1) << c.what;
        EXPECT_EQ(MapToScreenX(fit, int16_t(c.mx2)), c.sx2) << c.what;
        EXPECT_EQ(MapToScreenY(fit, int16_t(c.my2)), c.sy2) << c.what;
        FreeMapLumps(MapData);
    }
}

TEST(GamedataMapViewerFit, ExtremeCoordinatesStayDefined) {
    // Full 16-bit extents and no vertices at all: the arithmetic must not overflow (the
    // sanitized build checks) and the scale stays at least 1.
    Bytes wad = BuildWad({{"MAP01", {}},
                          {"VERTEXES", Vertexes({{-32768, -32768}, {32767, 32767}})},
                          {"LINEDEFS", {}},
                          {"THINGS", {}}});
    ASSERT_EQ(Load(wad, "MAP01"), kMapLoaded);
    MapFit fit = FitMapToArea(MapData, 0, 0, 440, 320);
    (void)MapToScreenX(fit, 32767);
    (void)MapToScreenY(fit, -32768);
    FreeMapLumps(MapData);
    fit = FitMapToArea(MapData, 0, 0, 440, 320);
    EXPECT_EQ(MapToScreenX(fit, 32766), 0);
}

}  // namespace
