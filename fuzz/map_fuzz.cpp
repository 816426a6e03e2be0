// Loading, fitting and drawing a level from arbitrary WAD bytes.
#include <cstddef>
#include <cstdint>

#include "screens/map_viewer.h"
#include "toolkit/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        SetScreenSize(0x12);
        ready = true;
    }
    // The first byte picks the level name, the rest is the WAD.
    static const char* const kLevels[] = {"MAP01", "E1M1", "MAP07", "E2M3"};
    if (size < 1) {
        return 0;
    }
    const char* level = kLevels[data[0] % 4];
    WadSource src = {nullptr, data + 1, size - 1};
    MapTables map = {};
    if (LoadMapLumpsFrom(src, level, map) == kMapLoaded) {
        int x1 = 95, y1 = 70, x2 = 535, y2 = 390;
        const MapFit fit = FitMapToArea(map, x1, y1, x2, y2);
        DrawMapLines(map, fit, x1, y1, x2, y2);
        DrawMapThings(map, fit, x1, y1, x2, y2);
        FreeMapLumps(map);
    }
    return 0;
}
