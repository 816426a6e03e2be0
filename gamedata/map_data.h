// A level's plan read straight from a WAD: its vertices, lines and things, and how it fits an
// area of the screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gamedata/wad_file.h"
#include "settings/launch_settings.h"

struct MapVertex {
    int16_t x, y;  // map units; y grows upwards on the plan
};

struct MapLinedef {
    uint16_t start, end;  // vertex numbers
    uint16_t rest[5];     // further fields of the games' format, not used
};

struct MapThing {
    int16_t x, y;
    uint16_t angle, type, flags;  // type 1..4 player starts, 11 deathmatch start
};

// A loaded level, owned by whoever loaded it; each table is null when absent.
struct MapTables {
    MapVertex* vertices;
    int32_t vertexCount;
    MapLinedef* linedefs;
    int32_t linedefCount;
    MapThing* things;
    int32_t thingCount;
};

// The most things a level can hold: the games count things with 16 bits, and a bigger lump
// is refused as too many. Linedefs have no limit of their own: the plan draws every one the
// lump holds, as it is read whole anyway. A table that memory cannot give is refused as too
// many linedefs or things.
constexpr int32_t kMaxMapThings = 65536;

// Why a level could not be loaded; each has its own "Error" line.
enum MapLoadStatus {
    kMapLoaded = 0,
    kMapNotWad,
    kMapLevelNotFound,
    kMapNoVertices,
    kMapNoLinedefs,
    kMapTooManyLinedefs,
    kMapNoThings,
    kMapTooManyThings,
    kMapOutOfMemory,
};

// The requester text of a status ("Level not found in WAD!" ...); null for kMapLoaded.
const char* MapLoadMessage(MapLoadStatus status);

// Loads the three tables of levelName from any source into `map`, freeing what it held; on
// failure nothing stays allocated.
MapLoadStatus LoadMapLumpsFrom(const WadSource& src, const char* levelName, MapTables& map);

// True when the directory of the WAD `header` was read from has an entry of exactly that name.
bool WadDirectoryHas(const WadSource& src, const WadHeader& header, const char* name);

// Frees the tables; `map` is empty after.
void FreeMapLumps(MapTables& map);

// How a plan fits an area: pixels per map unit times 10000, and the offsets added before
// scaling.
struct MapFit {
    int32_t scale;
    int16_t offsetX;
    int16_t offsetY;
};

// Fits the vertices into the area with inclusive corners, keeping the proportions.
MapFit FitMapToArea(const MapTables& map, int x1, int y1, int x2, int y2);
int16_t MapToScreenX(const MapFit& fit, int16_t mapX);
int16_t MapToScreenY(const MapFit& fit, int16_t mapY);

// The map name (MAP01, E1M1) of the level the settings choose.
void SelectedLevelName(const LaunchSettings& settings, char* out, size_t capacity);
