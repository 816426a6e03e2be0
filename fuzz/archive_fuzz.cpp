// Opens fuzzed bytes as an add-on archive, cache and all: whatever the entries are called,
// every file written lies in the cache, and a call ends with a defined status.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/archive.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kArchive = "input.pk3";  // .pk3: the pk3 rules are reached too

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratchScope scratch("archive-fuzz");
    const fs::path dir = fs::current_path();
    const fs::path cacheHome = dir / "cache";
    setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    FILE* out = std::fopen(kArchive, "wb");
    if (out == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    static ArchiveContents contents;
    const ArchiveStatus status = ArchiveOpen((dir / kArchive).c_str(), &contents);
    if (status != contents.status || contents.fileCount < 0 ||
        contents.fileCount > kArchiveMaxFiles ||
        (status == ArchiveStatus::Ok) != (contents.fileCount > 0) ||
        std::memchr(contents.entry, '\0', sizeof contents.entry) == nullptr) {
        __builtin_trap();
    }
    char folder[kArchivePathBytes];
    if (!ArchiveCacheFolder(folder, sizeof folder)) {
        __builtin_trap();
    }
    const std::string root = std::string(folder) + "/";
    for (int i = 0; i < contents.fileCount; ++i) {
        const ArchiveFile& f = contents.files[i];
        std::error_code ec;
        if (std::strncmp(f.hostPath, root.c_str(), root.size()) != 0 ||
            std::strstr(f.hostPath + root.size(), "/../") != nullptr ||
            !fs::is_regular_file(fs::symlink_status(f.hostPath, ec)) ||
            fs::file_size(f.hostPath, ec) != f.bytes) {
            __builtin_trap();
        }
    }
    // Nothing beside the archive and the cache.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != kArchive && name != "cache") {
            __builtin_trap();
        }
    }
    std::error_code ignored;
    fs::remove_all(cacheHome, ignored);
    return 0;
}
