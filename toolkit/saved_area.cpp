// Copies of screen rectangles in heap memory, taken before a pop-up draws over them.
// Whole bytes of the four planes are copied, so the rectangle widens to byte columns.
#include "toolkit/saved_area.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

namespace {

constexpr int kPlaneCount = 4;

int Rows() {
    return ScreenHeight < kPlaneRows ? ScreenHeight : kPlaneRows;
}

}  // namespace

// Returns 0 when the copy is made or nothing lies on the screen, and 1 when memory runs out. It
// first frees what the area holds, so a new SavedArea must start with null plane pointers.
int SaveArea(SavedArea& area, int x, int y, int w, int h) {
    FreeSavedArea(area);
    // Kept on the screen: a rectangle reaching past an edge saves only what lies on it.
    int x2 = x + w;
    int y2 = y + h;
    if (x < 0) {
        x = 0;
    }
    if (y < 0) {
        y = 0;
    }
    if (x2 > kPlaneRowBytes * 8) {
        x2 = kPlaneRowBytes * 8;
    }
    if (y2 > Rows()) {
        y2 = Rows();
    }
    if (x2 <= x || y2 <= y) {
        return 0;  // nothing on the screen to keep
    }
    // Widens to whole bytes: x = 13 and w = 10 give AreaX = 8 and AreaWidth = (10 + 5 + 7) & ~7 =
    // 16, which is pixels 8 to 23 in 2 bytes.
    area.AreaX = static_cast<int16_t>(x & ~7);
    area.AreaWidth = static_cast<int16_t>((x2 - x + (x & 7) + 7) & ~7);
    area.AreaHeight = static_cast<int16_t>(y2 - y);
    area.BytesPerRow = static_cast<int16_t>(area.AreaWidth / 8);
    area.PlaneCount = kPlaneCount;
    const size_t size = static_cast<size_t>(area.AreaHeight) * area.BytesPerRow;
    for (int p = 0; p < kPlaneCount; p++) {
        area.Planes[p] = static_cast<uint8_t*>(std::malloc(size));
        if (area.Planes[p] == nullptr) {
            // Releases the planes already allocated; the later pointers are still null from the
            // call at the top.
            FreeSavedArea(area);
            return 1;
        }
    }
    area.AreaY = static_cast<int16_t>(y);

    // Hidden during the copy so that the pointer's image is not saved with the background.
    HidePointer();
    VideoMemory& video = Video();
    const int column = area.AreaX / 8;
    for (int p = 0; p < kPlaneCount; p++) {
        for (int r = 0; r < area.AreaHeight; r++) {
            std::memcpy(area.Planes[p] + r * area.BytesPerRow,
                        &video.planes[p][(y + r) * kPlaneRowBytes + column], area.BytesPerRow);
        }
    }
    ShowPointer();
    return 0;
}

// Puts the copy back once and frees it, so a second call draws nothing. Overlapping areas must be
// restored newest first, or an older pop-up reappears.
void RestoreArea(SavedArea& area) {
    HidePointer();
    VideoMemory& video = Video();
    const int column = area.AreaX / 8;
    // The stored geometry is checked against the plane before any write; if it does not fit,
    // nothing is copied but the memory is still freed.
    const bool onScreen = area.AreaX >= 0 && area.AreaY >= 0 && area.BytesPerRow >= 0 &&
                          column + area.BytesPerRow <= kPlaneRowBytes &&
                          area.AreaY + area.AreaHeight <= kPlaneRows;
    for (int p = 0; onScreen && p < area.PlaneCount && p < kPlaneCount; p++) {
        if (area.Planes[p] == nullptr) {
            continue;
        }
        for (int r = 0; r < area.AreaHeight; r++) {
            std::memcpy(&video.planes[p][(area.AreaY + r) * kPlaneRowBytes + column],
                        area.Planes[p] + r * area.BytesPerRow, area.BytesPerRow);
        }
    }
    FreeSavedArea(area);
    ShowPointer();
}

void FreeSavedArea(SavedArea& area) {
    // Freeing a null pointer does nothing, and nulling each one afterwards allows repeated calls.
    for (int p = 0; p < kPlaneCount; p++) {
        std::free(area.Planes[p]);
        area.Planes[p] = nullptr;
    }
    area.PlaneCount = 0;
}
