// Any bytes as the demo a start plays: the add-ons its footer names are looked for in the
// add-on list and the game directory without overrunning a name, and a start that loads them
// loads exactly the ones found, each once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "fuzz/fuzz_scratch.h"
#include "gamedata/demo_addons.h"
#include "gamedata/loaded_addons.h"

namespace {

template <size_t N>
bool Ended(const char (&text)[N]) {
    return std::memchr(text, '\0', N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratchScope scratch("demo-addons-fuzz");
    // Add-ons a footer may name, one of them in the list too.
    for (const char* name : {"A.WAD", "B.WAD", "X.DEH"}) {
        std::ofstream(name, std::ios::binary) << "PWAD";
    }
    std::ofstream("D.LMP", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    static LaunchSettings s;
    s = LaunchSettings{};
    s.playDemo = true;
    std::strcpy(s.playName, "D");
    std::strcpy(s.addOn1, "b.wad");
    std::strcpy(s.addOn2, "GONE.WAD");

    const DemoAddOns found = FindDemoAddOns(s);
    if (found.found < 0 || found.missingCount < 0 || found.found > kAddOnCount ||
        found.missingCount > kAddOnCount || found.found + found.missingCount > kAddOnCount ||
        (found.named == 0 && found.found + found.missingCount > 0)) {
        std::abort();
    }
    for (int i = 0; i < found.found; ++i) {
        if (!Ended(found.paths[i]) || found.paths[i][0] == '\0') {
            std::abort();
        }
    }
    for (int i = 0; i < found.missingCount; ++i) {
        if (!Ended(found.missing[i])) {
            std::abort();
        }
    }
    static LaunchSettings loaded;
    loaded = s;
    if (LoadDemoAddOns(found, loaded)) {
        if (found.missingCount > 0 || found.found != found.named) {
            std::abort();
        }
        const LoadedAddOns files = LoadedAddOnsOf(loaded);
        if (files.wadCount + files.patchCount != found.found) {
            std::abort();
        }
    }
    std::remove("D.LMP");
    return 0;
}
