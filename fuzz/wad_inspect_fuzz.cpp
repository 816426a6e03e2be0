// Inspection of arbitrary bytes as a WAD: header, directory, level markers.
#include <cstddef>
#include <cstdint>

#include "gamedata/wad_inspect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WadInspectionRecord result;
    if (InspectWadBytes(data, size, result) == 1) {
        // A verdict is always one of the defined states.
        if (result.Format < -1 || result.Format > 1 || result.MultipleLevels > 1) {
            __builtin_trap();
        }
        if (result.Format == -1 && (result.FirstLevel != -2 || result.MultipleLevels != 0)) {
            __builtin_trap();
        }
    }
    return 0;
}
