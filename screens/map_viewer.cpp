#include "screens/map_viewer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gamedata/level_names.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "screens/wad_notices.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "toolkit/dialog.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/text_cut.h"
#include "toolkit/video.h"

namespace {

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
    const MapTables* map;    // of the open window
    MapFit fit;
};

MapViewState view = {};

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

}  // namespace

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
    const bool have = WadDirectoryHas(src, header, name);
    std::fclose(file);
    return have ? 1 : 0;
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

namespace {

void DrawMapView() {
    const Panel& panel = view.panel;
    HidePointer();
    DrawGadgets(view.list);
    ShowPointer();
    const int x1 = panel.X + 25, y1 = panel.Y + 35, x2 = panel.X + 465, y2 = panel.Y + 355;
    HidePointer();
    DrawMapLines(*view.map, view.fit, x1, y1, x2, y2);
    DrawMapThings(*view.map, view.fit, x1, y1, x2, y2);
    ShowPointer();
}

DialogAct Close(int) {
    return DialogAct::kLeave;
}

const DialogGadgetRow kGadgetRows[] = {{&view.ok, Close}};
const DialogKeyRow kKeyRows[] = {{kKeyEnter, Close}, {kKeyEsc, Close}};

}  // namespace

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
    view.map = &map;
    view.fit = FitMapToArea(map, panel.X + 25, panel.Y + 35, panel.X + 465, panel.Y + 355);
    const Dialog dialog = {
        &panel, nullptr, DrawMapView, view.list, DialogOrder::kKeyOverGadget, kGadgetRows, kKeyRows,
    };
    RunDialog(dialog);
    view.map = nullptr;
    FreeMapLumps(map);
    return 1;
}
