#include "gamedata/map_data.h"

#include <cstdlib>
#include <cstring>

#include "gamedata/level_names.h"
#include "platform/le_bytes.h"

namespace {

constexpr int kVertexBytes = 4;
constexpr int kLinedefBytes = 14;
constexpr int kThingBytes = 10;
constexpr int32_t kEntryChunk = 64;

// Where one lump's data lies and how many whole records of it the file really holds.
int32_t RecordsInFile(const WadEntry& entry, int32_t recordSize, int64_t sourceSize) {
    if (entry.Size <= 0 || entry.Offset < 0 || entry.Offset >= sourceSize) {
        return 0;
    }
    int64_t bytes = entry.Size;
    if (bytes > sourceSize - entry.Offset) {
        bytes = sourceSize - entry.Offset;
    }
    return static_cast<int32_t>(bytes / recordSize);
}

// Reads a lump into a fresh zero-filled array of count records of recordSize bytes;
// null when memory runs out.
uint8_t* ReadLump(const WadSource& src, const WadEntry& entry, int32_t count, int32_t recordSize) {
    size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(recordSize);
    uint8_t* data = static_cast<uint8_t*>(std::calloc(bytes > 0 ? bytes : 1, 1));
    if (data != nullptr && bytes > 0) {
        ReadWadBytes(src, entry.Offset, data, bytes);
    }
    return data;
}

int16_t Wrap16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

// ((v + offset) * scale) / 10000 with the 32-bit product wrapping as the machine's did.
int16_t ScaleToScreen(int16_t v, int16_t offset, int32_t scale) {
    int64_t product = static_cast<int64_t>(v + offset) * scale;
    int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(product));
    return Wrap16(wrapped / 10000);
}

// Looks through the directory from index first for the names asked for: have[i] tells
// whether one was found, found[i] (and index[i] when given) is the first so named.
void FindEntries(const WadSource& src, const WadHeader& header, int32_t first,
                 const char* const* names, int nameCount, WadEntry* found, bool* have,
                 int32_t* index) {
    for (int i = 0; i < nameCount; ++i) {
        have[i] = false;
    }
    int missing = nameCount;
    WadEntry chunk[kEntryChunk];
    for (int32_t at = first; missing > 0 && at < header.EntryCount; at += kEntryChunk) {
        int32_t got = ReadWadEntries(src, header, at, chunk, kEntryChunk);
        for (int32_t k = 0; k < got && missing > 0; ++k) {
            for (int i = 0; i < nameCount; ++i) {
                if (!have[i] && std::strcmp(chunk[k].Name, names[i]) == 0) {
                    have[i] = true;
                    found[i] = chunk[k];
                    if (index != nullptr) {
                        index[i] = at + k;
                    }
                    --missing;
                }
            }
        }
        if (got < kEntryChunk) {
            break;
        }
    }
}

}  // namespace

const char* MapLoadMessage(MapLoadStatus status) {
    switch (status) {
        case kMapLoaded:
            return nullptr;
        case kMapNotWad:
            return "This is not a PWAD/IWAD file.";
        case kMapLevelNotFound:
            return "Level not found in WAD!";
        case kMapNoVertices:
            return "No vertices in WAD!";
        case kMapNoLinedefs:
            return "No linedefs in WAD!";
        case kMapTooManyLinedefs:
            return "Too many linedefs in WAD!";
        case kMapNoThings:
            return "No things in WAD!";
        case kMapTooManyThings:
            return "Too many things in WAD!";
        case kMapOutOfMemory:
            return "Not enough memory for the map!";
    }
    return nullptr;
}

void FreeMapLumps(MapTables& map) {
    std::free(map.vertices);
    std::free(map.linedefs);
    std::free(map.things);
    map = {};
}

MapLoadStatus LoadMapLumpsFrom(const WadSource& src, const char* levelName, MapTables& map) {
    FreeMapLumps(map);
    WadHeader header;
    if (!ReadWadHeader(src, header)) {
        return kMapNotWad;
    }

    WadEntry marker;
    bool haveMarker = false;
    int32_t markerIndex = -1;
    FindEntries(src, header, 0, &levelName, 1, &marker, &haveMarker, &markerIndex);
    if (!haveMarker) {
        return kMapLevelNotFound;
    }

    // Each lump is the first of its name after the marker, wherever it stands.
    static const char* const kLumpNames[3] = {"VERTEXES", "LINEDEFS", "THINGS"};
    WadEntry lumps[3];
    bool have[3];
    FindEntries(src, header, markerIndex + 1, kLumpNames, 3, lumps, have, nullptr);
    if (!have[0]) {
        return kMapNoVertices;
    }
    if (!have[1]) {
        return kMapNoLinedefs;
    }
    if (!have[2]) {
        return kMapNoThings;
    }
    if (lumps[2].Size / kThingBytes > kMaxMapThings) {
        return kMapTooManyThings;
    }

    // Records the file does not hold (a lump reaching past its end) are not there at all.
    int64_t size = WadSourceSize(src);
    int32_t vertexCount = RecordsInFile(lumps[0], kVertexBytes, size);
    int32_t linedefCount = RecordsInFile(lumps[1], kLinedefBytes, size);
    int32_t thingCount = RecordsInFile(lumps[2], kThingBytes, size);
    uint8_t* vertexBytes = ReadLump(src, lumps[0], vertexCount, kVertexBytes);
    uint8_t* linedefBytes = ReadLump(src, lumps[1], linedefCount, kLinedefBytes);
    uint8_t* thingBytes = ReadLump(src, lumps[2], thingCount, kThingBytes);
    map.vertices =
        static_cast<MapVertex*>(std::calloc(vertexCount > 0 ? vertexCount : 1, sizeof(MapVertex)));
    map.linedefs = static_cast<MapLinedef*>(
        std::calloc(linedefCount > 0 ? linedefCount : 1, sizeof(MapLinedef)));
    map.things =
        static_cast<MapThing*>(std::calloc(thingCount > 0 ? thingCount : 1, sizeof(MapThing)));
    // A table memory cannot give is a level too big to view: the lump's own message.
    MapLoadStatus status = kMapLoaded;
    if (!vertexBytes || !map.vertices) {
        status = kMapOutOfMemory;
    } else if (!linedefBytes || !map.linedefs) {
        status = kMapTooManyLinedefs;
    } else if (!thingBytes || !map.things) {
        status = kMapTooManyThings;
    }
    if (status != kMapLoaded) {
        std::free(vertexBytes);
        std::free(linedefBytes);
        std::free(thingBytes);
        FreeMapLumps(map);
        return status;
    }

    for (int32_t i = 0; i < vertexCount; ++i) {
        const uint8_t* p = vertexBytes + i * kVertexBytes;
        map.vertices[i] = {GetLeInt16(p), GetLeInt16(p + 2)};
    }
    for (int32_t i = 0; i < linedefCount; ++i) {
        const uint8_t* p = linedefBytes + i * kLinedefBytes;
        MapLinedef& l = map.linedefs[i];
        l.start = static_cast<uint16_t>(GetLeInt16(p));
        l.end = static_cast<uint16_t>(GetLeInt16(p + 2));
        for (int k = 0; k < 5; ++k) {
            l.rest[k] = static_cast<uint16_t>(GetLeInt16(p + 4 + 2 * k));
        }
    }
    for (int32_t i = 0; i < thingCount; ++i) {
        const uint8_t* p = thingBytes + i * kThingBytes;
        MapThing& t = map.things[i];
        t.x = GetLeInt16(p);
        t.y = GetLeInt16(p + 2);
        t.angle = static_cast<uint16_t>(GetLeInt16(p + 4));
        t.type = static_cast<uint16_t>(GetLeInt16(p + 6));
        t.flags = static_cast<uint16_t>(GetLeInt16(p + 8));
    }
    map.vertexCount = vertexCount;
    map.linedefCount = linedefCount;
    map.thingCount = thingCount;
    std::free(vertexBytes);
    std::free(linedefBytes);
    std::free(thingBytes);
    return kMapLoaded;
}

bool WadDirectoryHas(const WadSource& src, const WadHeader& header, const char* name) {
    WadEntry entry;
    bool have = false;
    FindEntries(src, header, 0, &name, 1, &entry, &have, nullptr);
    return have;
}

MapFit FitMapToArea(const MapTables& map, int x1, int y1, int x2, int y2) {
    MapFit fit = {1, 0, 0};
    int32_t minX = 32766, minY = 32766, maxX = -32767, maxY = -32767;
    for (int32_t i = 0; i < map.vertexCount; ++i) {
        const MapVertex& v = map.vertices[i];
        minX = v.x < minX ? v.x : minX;
        maxX = v.x > maxX ? v.x : maxX;
        minY = v.y < minY ? v.y : minY;
        maxY = v.y > maxY ? v.y : maxY;
    }
    fit.offsetX = Wrap16(-minX);
    fit.offsetY = Wrap16(-minY);
    int32_t w = x2 - x1;
    int32_t h = y2 - y1;
    if (maxX <= minX) {
        maxX = minX + 1;
    }
    int32_t sx = static_cast<int32_t>(static_cast<int64_t>(w) * 10000 / (maxX - minX));
    sx = sx < 1 ? 1 : sx;
    if (maxY <= minY) {
        maxY = minY + 1;
    }
    int32_t sy = static_cast<int32_t>(static_cast<int64_t>(h) * 10000 / (maxY - minY));
    sy = sy < 1 ? 1 : sy;

    if (sx < sy) {
        fit.scale = sx;
        int32_t e = MapToScreenY(fit, Wrap16(maxY)) - MapToScreenY(fit, Wrap16(minY));
        fit.offsetY = Wrap16(fit.offsetY + static_cast<int32_t>(static_cast<int64_t>((h - e) / 2) *
                                                                10000 / fit.scale));
    } else {
        fit.scale = sy;
        int32_t e = MapToScreenX(fit, Wrap16(maxX)) - MapToScreenX(fit, Wrap16(minX));
        fit.offsetX = Wrap16(fit.offsetX + static_cast<int32_t>(static_cast<int64_t>((w - e) / 2) *
                                                                10000 / fit.scale));
    }
    return fit;
}

int16_t MapToScreenX(const MapFit& fit, int16_t mapX) {
    return ScaleToScreen(mapX, fit.offsetX, fit.scale);
}
int16_t MapToScreenY(const MapFit& fit, int16_t mapY) {
    return ScaleToScreen(mapY, fit.offsetY, fit.scale);
}

void SelectedLevelName(const LaunchSettings& settings, char* out, size_t capacity) {
    LevelChoice chosen = ChosenLevel(settings);
    LevelMarker(chosen.episode, chosen.level, out, capacity);
}
