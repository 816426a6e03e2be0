// Builds small WAD files byte by byte from the format's layout, for the game-data tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& b, int v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}

inline void PutLe32(Bytes& b, int64_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(uint8_t((uint64_t(v) >> (8 * i)) & 0xFF));
    }
}

inline void SetLe32(Bytes& b, size_t at, int64_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = uint8_t((uint64_t(v) >> (8 * i)) & 0xFF);
    }
}

struct WadLump {
    std::string name;  // up to 8 characters, NUL-padded on disk
    Bytes data;
};

// Header, the lumps' data one after another, then the directory at the end.
inline Bytes BuildWad(const std::vector<WadLump>& lumps, const char* magic = "PWAD") {
    Bytes b(magic, magic + 4);
    PutLe32(b, int64_t(lumps.size()));
    PutLe32(b, 0);  // directory offset, patched below
    std::vector<int64_t> offsets;
    for (const WadLump& l : lumps) {
        offsets.push_back(int64_t(b.size()));
        b.insert(b.end(), l.data.begin(), l.data.end());
    }
    SetLe32(b, 8, int64_t(b.size()));
    for (size_t i = 0; i < lumps.size(); ++i) {
        PutLe32(b, offsets[i]);
        PutLe32(b, int64_t(lumps[i].data.size()));
        char name[8] = {};
        std::memcpy(name, lumps[i].name.data(),
                    lumps[i].name.size() < 8 ? lumps[i].name.size() : 8);
        b.insert(b.end(), name, name + 8);
    }
    return b;
}

// A WAD of markers and empty lumps with these names.
inline Bytes WadOfNames(const std::vector<std::string>& names) {
    std::vector<WadLump> lumps;
    for (const std::string& n : names) {
        lumps.push_back({n, {}});
    }
    return BuildWad(lumps);
}

inline Bytes Vertexes(const std::vector<std::pair<int, int>>& points) {
    Bytes b;
    for (auto [x, y] : points) {
        PutLe16(b, x);
        PutLe16(b, y);
    }
    return b;
}

inline Bytes Linedefs(const std::vector<std::pair<int, int>>& lines) {
    Bytes b;
    for (auto [s, e] : lines) {
        PutLe16(b, s);
        PutLe16(b, e);
        for (int i = 0; i < 5; ++i) {
            PutLe16(b, 0x5A5A);  // the unused fields, never zero so a misread shows
        }
    }
    return b;
}

struct TestThing {
    int x, y, type;
};

inline Bytes Things(const std::vector<TestThing>& things) {
    Bytes b;
    for (const TestThing& t : things) {
        PutLe16(b, t.x);
        PutLe16(b, t.y);
        PutLe16(b, 90);
        PutLe16(b, t.type);
        PutLe16(b, 7);
    }
    return b;
}
