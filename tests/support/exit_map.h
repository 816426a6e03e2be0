// A DOOM II add-on whose MAP01 the player finishes by standing still: one square room whose
// floor is the hurting exit floor (special 11), which ends the level once health falls to 10.
// It holds a health bonus (an item to count) and a zombieman facing away (a kill to count).
// With a demo of nothing pressed the ports finish it and then end, writing their statistics.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/support/wad_builder.h"

namespace exit_map {

inline Bytes Le16s(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) {
        PutLe16(b, v);
    }
    return b;
}

inline void PutName(Bytes& b, const char* name) {
    char field[8] = {};
    std::strncpy(field, name, 8);
    b.insert(b.end(), field, field + 8);
}

inline std::string Wad() {
    Bytes vertexes = Le16s({0, 0, 0, 256, 256, 256, 256, 0});
    Bytes linedefs, sidedefs, segs;
    const int angles[4] = {0x4000, 0, -0x4000, -0x8000};  // north, east, south, west
    for (int i = 0; i < 4; ++i) {
        // One-sided, impassable, the room on the right.
        Bytes l = Le16s({i, (i + 1) % 4, 1, 0, 0, i, -1});
        linedefs.insert(linedefs.end(), l.begin(), l.end());
        Bytes side = Le16s({0, 0});
        PutName(side, "-");
        PutName(side, "-");
        PutName(side, "STARTAN3");
        PutLe16(side, 0);
        sidedefs.insert(sidedefs.end(), side.begin(), side.end());
        Bytes seg = Le16s({i, (i + 1) % 4, angles[i], i, 0, 0});
        segs.insert(segs.end(), seg.begin(), seg.end());
    }
    Bytes sector = Le16s({0, 128});
    PutName(sector, "FLOOR4_8");
    PutName(sector, "CEIL3_5");
    Bytes rest = Le16s({160, 11, 0});
    sector.insert(sector.end(), rest.begin(), rest.end());
    Bytes things = Le16s({128, 128, 90, 1, 7, 64, 64, 0, 2014, 7, 224, 128, 0, 3004, 7});
    // A blockmap of 3 x 3 blocks, every one listing the four lines.
    Bytes blockmap = Le16s({-8, -8, 3, 3});
    for (int i = 0; i < 9; ++i) {
        PutLe16(blockmap, 13);
    }
    Bytes list = Le16s({0, 0, 1, 2, 3, 0xFFFF});
    blockmap.insert(blockmap.end(), list.begin(), list.end());
    Bytes wad = BuildWad({{"MAP01", {}},
                          {"THINGS", things},
                          {"LINEDEFS", linedefs},
                          {"SIDEDEFS", sidedefs},
                          {"VERTEXES", vertexes},
                          {"SEGS", segs},
                          {"SSECTORS", Le16s({4, 0})},
                          {"NODES", {}},
                          {"SECTORS", sector},
                          {"REJECT", {0}},
                          {"BLOCKMAP", blockmap}});
    return std::string(wad.begin(), wad.end());
}

// A version 1.9 demo of MAP01 at skill 3: `tics` tics of nothing pressed.
inline std::string Demo(int tics = 400) {
    std::string demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    demo += std::string(4 * tics, '\0');
    return demo + '\x80';
}

}  // namespace exit_map
