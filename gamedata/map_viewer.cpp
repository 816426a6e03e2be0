#include "gamedata/map_viewer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gamedata/level_names.h"
#include "gamedata/wad_inspect.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "screens/wad_notices.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/text_cut.h"
#include "toolkit/video.h"

namespace {

constexpr int kVertexBytes = 4;
constexpr int kLinedefBytes = 14;
constexpr int kThingBytes = 10;
constexpr int32_t kEntryChunk = 64;
constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 410;
constexpr int kMarkerReach = 2;  // a start marker reaches this far around its centre
// "%s: %s from WAD '%s'": an 8-character marker, a level's own name, a 127-character path.
constexpr int kTitleSize = 16 + kLevelNameSize + kPwadPathSize;
constexpr int kTitleMargin = 20;  // the bar and a few pixels either side of the title

// The map window's state.
struct MapViewState {
    Panel panel;             // the window
    GadgetList list;         // its one gadget, the "OK" button
    Gadget ok;               // ends the view
    char title[kTitleSize];  // "NAME from WAD 'PATH'", the panel's title
};

MapViewState view = {{}, {}, {}, {}};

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

// A rectangle of screen pixels, corners inclusive.
struct ClipBox {
    int left, top, right, bottom;
};

// The box cut down to the screen, so that nothing drawn can leave the video memory.
ClipBox OnScreen(ClipBox box) {
    int screenRight = (ScreenWidth < kPlaneRowBytes * 8 ? ScreenWidth : kPlaneRowBytes * 8) - 1;
    int screenBottom = (ScreenHeight < kPlaneRows ? ScreenHeight : kPlaneRows) - 1;
    box.left = box.left < 0 ? 0 : box.left;
    box.top = box.top < 0 ? 0 : box.top;
    box.right = box.right > screenRight ? screenRight : box.right;
    box.bottom = box.bottom > screenBottom ? screenBottom : box.bottom;
    return box;
}

bool Inside(const ClipBox& box, int x, int y) {
    return x >= box.left && y >= box.top && x <= box.right && y <= box.bottom;
}

// Liang-Barsky against the box; false when nothing of the line is inside it.
bool ClipLine(const ClipBox& box, int& ax, int& ay, int& bx, int& by) {
    double t0 = 0.0;
    double t1 = 1.0;
    double dx = bx - ax;
    double dy = by - ay;
    double p[4] = {-dx, dx, -dy, dy};
    double q[4] = {static_cast<double>(ax - box.left), static_cast<double>(box.right - ax),
                   static_cast<double>(ay - box.top), static_cast<double>(box.bottom - ay)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) {
                return false;
            }
            if (t > t0) {
                t0 = t;
            }
        } else {
            if (t < t0) {
                return false;
            }
            if (t < t1) {
                t1 = t;
            }
        }
    }
    int nax = static_cast<int>(std::floor(ax + t0 * dx + 0.5));
    int nay = static_cast<int>(std::floor(ay + t0 * dy + 0.5));
    int nbx = static_cast<int>(std::floor(ax + t1 * dx + 0.5));
    int nby = static_cast<int>(std::floor(ay + t1 * dy + 0.5));
    ax = nax;
    ay = nay;
    bx = nbx;
    by = nby;
    return Inside(box, ax, ay) && Inside(box, bx, by);
}

void FillRectInside(const ClipBox& box, int x1, int y1, int x2, int y2, int colour) {
    x1 = x1 < box.left ? box.left : x1;
    y1 = y1 < box.top ? box.top : y1;
    x2 = x2 > box.right ? box.right : x2;
    y2 = y2 > box.bottom ? box.bottom : y2;
    if (x1 <= x2 && y1 <= y2) {
        FillRect(x1, y1, x2, y2, colour);
    }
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

int16_t LoadMapLumps(const char* wadPath, const char* levelName, MapTables& map) {
    FILE* file = OpenWadOrSay(wadPath);
    if (file == nullptr) {
        return 0;
    }
    WadSource src = {file, nullptr, 0};
    MapLoadStatus status = LoadMapLumpsFrom(src, levelName, map);
    std::fclose(file);
    if (status != kMapLoaded) {
        ShowError(MapLoadMessage(status));
        return 0;
    }
    return 1;
}

int16_t WadHasEntry(const char* wadPath, const char* name) {
    FILE* file = OpenWadOrSay(wadPath);
    if (file == nullptr) {
        return 0;
    }
    WadSource src = {file, nullptr, 0};
    WadHeader header;
    if (!ReadWadHeader(src, header)) {
        std::fclose(file);
        ShowError("This is not a PWAD/IWAD file.");
        return 0;
    }
    WadEntry entry;
    bool have = false;
    FindEntries(src, header, 0, &name, 1, &entry, &have, nullptr);
    std::fclose(file);
    return have ? 1 : 0;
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

void DrawMapLines(const MapTables& map, const MapFit& fit, int x1, int y1, int x2, int y2) {
    // A plan fitted to the area stays in it; coordinates that wrap (a level spanning the
    // whole 16-bit range) must not draw over the window's frame or the screen beneath.
    const ClipBox box = OnScreen({x1, y1, x2, y2});
    for (int32_t i = 0; i < map.linedefCount; ++i) {
        const MapLinedef& l = map.linedefs[i];
        // A line naming a vertex the level does not have cannot be drawn.
        if (l.start >= map.vertexCount || l.end >= map.vertexCount) {
            continue;
        }
        const MapVertex& s = map.vertices[l.start];
        const MapVertex& e = map.vertices[l.end];
        int ax = x1 + MapToScreenX(fit, s.x);
        int ay = y2 - MapToScreenY(fit, s.y);
        int bx = x1 + MapToScreenX(fit, e.x);
        int by = y2 - MapToScreenY(fit, e.y);
        if (!Inside(box, ax, ay) || !Inside(box, bx, by)) {
            if (!ClipLine(box, ax, ay, bx, by)) {
                continue;
            }
        }
        DrawLine(ax, ay, bx, by, 0);
    }
}

void DrawMapThings(const MapTables& map, const MapFit& fit, int x1, int y1, int x2, int y2) {
    // A marker on the area's edge is drawn whole; the window's margin holds its overhang.
    const ClipBox box =
        OnScreen({x1 - kMarkerReach, y1 - kMarkerReach, x2 + kMarkerReach, y2 + kMarkerReach});
    for (int32_t i = 0; i < map.thingCount; ++i) {
        const MapThing& t = map.things[i];
        int colour;
        if (t.type >= 1 && t.type <= 4) {
            colour = 2;
        } else if (t.type == 11) {
            colour = 4;
        } else {
            continue;
        }
        int px = x1 + MapToScreenX(fit, t.x);
        int py = y2 - MapToScreenY(fit, t.y);
        FillRectInside(box, px - 2, py - 2, px + 2, py + 2, 15);
        FillRectInside(box, px - 1, py - 1, px + 1, py + 1, colour);
    }
}

int ShowMap(const char* wadPath, const char* levelName) {
    MapTables map = {};
    if (LoadMapLumps(wadPath, levelName, map) == 0) {
        return 0;
    }
    Panel& panel = view.panel;
    panel.Width = kWindowWidth;
    panel.Height = kWindowHeight;
    panel.X = static_cast<int16_t>(ScreenWidth / 2 - kWindowWidth / 2);
    panel.Y = static_cast<int16_t>((ScreenHeight - kWindowHeight) / 2);
    InitGadgetList(view.list);
    AddButton(view.ok, view.list, kWindowWidth / 2 - 53, kWindowHeight - 45, 100, 25, "OK",
              Bevelled, 0, nullptr);
    OffsetGadgets(view.list, panel.X, panel.Y);

    // The level's own name, as on its button, where the game data gives one.
    const char* ownName = WadLevelName(levelName);
    char title[kTitleSize];
    int pathAt;
    if (ownName != nullptr) {
        pathAt = std::snprintf(title, sizeof title, "%s: %s from WAD '", levelName, ownName);
    } else {
        pathAt = std::snprintf(title, sizeof title, "%s from WAD '", levelName);
    }
    std::snprintf(title + pathAt, sizeof title - size_t(pathAt), "%s'", wadPath);
    // The window is cleared by its own rectangle on closing: the title must stay inside its
    // bar, and a long path keeps its file name.
    CutTextToWidth(SystemFont, title, size_t(pathAt), kWindowWidth - kTitleMargin, view.title,
                   sizeof view.title);
    panel.Title = view.title;
    OpenPanel(panel);
    HidePointer();
    DrawGadgets(view.list);
    ShowPointer();

    int x1 = panel.X + 25, y1 = panel.Y + 35, x2 = panel.X + 465, y2 = panel.Y + 355;
    const MapFit fit = FitMapToArea(map, x1, y1, x2, y2);
    HidePointer();
    DrawMapLines(map, fit, x1, y1, x2, y2);
    DrawMapThings(map, fit, x1, y1, x2, y2);
    ShowPointer();

    for (;;) {
        Gadget* g = HandleGadgetEvent(view.list);
        int key = ReadKey();
        if (key == kKeyEnter || key == kKeyEsc || g == &view.ok) {
            break;
        }
    }
    FreeMapLumps(map);
    ClearPanel(panel);
    return 1;
}

void SelectedLevelName(const LaunchSettings& settings, char* out, size_t capacity) {
    LevelChoice chosen = ChosenLevel(settings);
    LevelMarker(chosen.episode, chosen.level, out, capacity);
}
