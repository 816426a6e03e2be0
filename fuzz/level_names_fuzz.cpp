// Reading level names from arbitrary DEHACKED and UMAPINFO text, and from arbitrary WAD bytes.
#include <cstddef>
#include <cstdint>

#include "gamedata/level_names.h"
#include "settings/game_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LevelNameTable originals;
    static bool ready = false;
    if (!ready) {
        IsDoom2 = 1;
        FillOriginalNames(originals);
        ready = true;
    }
    // The first byte picks what the rest is: a DEHACKED lump, a UMAPINFO lump or a WAD.
    if (size < 1) {
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(data + 1);
    LevelNameTable table = {};
    switch (data[0] % 3) {
        case 0:
            ApplyDehacked(text, size - 1, originals, table);
            break;
        case 1:
            ApplyUmapinfo(text, size - 1, table);
            break;
        default: {
            WadSource src = {nullptr, data + 1, size - 1};
            ApplyWadLevelNames(src, originals, table);
            break;
        }
    }
    return 0;
}
