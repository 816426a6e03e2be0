// DOS paths and search patterns of any bytes, resolved over a small tree with long names,
// names differing only in case and aliases: no crash, nothing read outside a buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root;  // the scratch tree, removed at exit

void RemoveTree() {
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
}

// Built once: C: is the scratch root, E: a folder in it, the game directory C:\GAME.
bool MakeTree() {
    char templ[] = "/tmp/dos-path-fuzz-XXXXXX";
    if (mkdtemp(templ) == nullptr) {
        return false;
    }
    g_root = templ;
    std::atexit(RemoveTree);
    for (const char* name : {"GAME/doom2.wad", "GAME/freedoom2.wad", "GAME/my wad.wad",
                             "GAME/MAPS.WAD", "GAME/maps.wad", "GAME/a.b.c", "GAME/WADS/x.wad",
                             "GAME/.hidden", "e/Long Folder/E1.WAD"}) {
        fs::create_directories((g_root / name).parent_path());
        std::ofstream(g_root / name) << name;
    }
    setenv("FRAGDOCK_DRIVE_C", g_root.c_str(), 1);
    setenv("FRAGDOCK_DRIVE_D", "", 1);
    setenv("FRAGDOCK_DRIVE_E", (g_root / "e").c_str(), 1);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = MakeTree();
    if (!ready) {
        return 0;
    }
    // The fuzzer's own files are named relative to its directory: go back after each input.
    fs::path back = fs::current_path();
    fs::current_path(g_root / "GAME");
    std::string path(reinterpret_cast<const char*>(data), size);
    path = path.c_str();  // up to the first NUL, as a C caller would pass it

    char host[64];  // small, so the capacity check is exercised
    DosToHostPath(path.c_str(), host, sizeof host);
    if (FILE* f = DosOpen(path.c_str(), "rb")) {
        char byte;
        std::fread(&byte, 1, 1, f);
        DosClose(f);
    }
    DosFindState state{};
    int found = 0;
    for (int rc = DosFindFirst(path.c_str(), kDosAttrDirectory | kDosAttrHidden, &state);
         rc == 0 && found < 100; rc = DosFindNext(&state)) {
        found++;
        if (std::strlen(state.found.name) >= sizeof state.found.name) {
            std::abort();
        }
    }
    DosFindClose(&state);
    fs::current_path(back);
    return 0;
}
