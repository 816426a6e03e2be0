// ShowPcx on arbitrary files: any header and data decode into video memory without
// writing outside it or the row buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/platform.h"
#include "toolkit/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratchScope scratch("pcx-fuzz");
    FILE* f = fopen("fuzz.pcx", "wb");
    if (f == nullptr) {
        abort();
    }
    if (size > 0) {
        fwrite(data, 1, size, f);
    }
    fclose(f);
    // The last byte picks the mode the picture is shown in, as a caller would set it.
    PlatformSetMode(size > 0 && (data[size - 1] & 1) ? 0x13 : 0x12);
    uint8_t palette[768];
    int result = ShowPcx("fuzz.pcx", palette);
    if (result != 0 && result != 1 && result != 2 && result != 4) {
        __builtin_trap();
    }
    return 0;
}
