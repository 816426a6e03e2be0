// Any bytes as an INI file: reading every kind of key and rewriting one never fails,
// never overruns a buffer and always leaves a file that reads back the written value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "settings/ini.h"

namespace {
constexpr const char* kPath = "fuzz.ini";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratchScope scratch("ini-fuzz");  // the file and its temporary files stay out of the tree
    FILE* f = std::fopen(kPath, "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    char small[10];
    IniReadString("Gadgets", "pwad", "", small, sizeof small, kPath);
    IniReadString("g", "k", "default-longer-than-buffer", small, sizeof small, kPath);
    IniReadInt("Music", "Device", 0, kPath);

    if (IniWriteString("Music", "Device", "3", kPath) == 1) {
        char value[kIniLineSize];
        IniReadString("Music", "Device", "", value, sizeof value, kPath);
        // The first DEVICE line after the first [MUSIC] header is the one written; a
        // longer piece of an earlier line cannot pose as it, so "3" must come back.
        if (std::strcmp(value, "3") != 0) {
            std::abort();
        }
    }
    std::remove(kPath);
    return 0;
}
