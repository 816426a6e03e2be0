// Copies of screen rectangles taken under pop-ups.
#pragma once

#include <cstdint>

struct SavedArea {
    uint8_t PlaneCount;  // 4 after a save, 0 when empty (zero before first use)
    int16_t AreaX;       // rounded down to a multiple of 8
    int16_t AreaY;
    int16_t AreaWidth;  // rounded up to a multiple of 8
    int16_t AreaHeight;
    int16_t BytesPerRow;  // AreaWidth / 8
    uint8_t* Planes[4];   // AreaHeight x BytesPerRow each
};

int SaveArea(SavedArea& area, int x, int y, int w, int h);  // 0 saved, 1 out of memory
void RestoreArea(SavedArea& area);                          // writes back and frees
void FreeSavedArea(SavedArea& area);                        // frees without writing back
