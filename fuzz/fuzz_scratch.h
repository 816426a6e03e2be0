// A scratch folder for fuzz targets whose code works on files in the current directory.
// Each process makes its own (parallel runs never share one) and removes it at exit. An
// input runs inside it and the working directory is given back after it: libFuzzer names
// its corpus, the inputs it keeps and its crash files relative to where it was started.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_scratch {

inline std::string& Dir() {
    static std::string dir;  // the folder, once made
    return dir;
}

inline void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir(), ignored);
}

}  // namespace fuzz_scratch

// Enters "<TMPDIR>/fragdock-NAME-XXXXXX" for the lifetime of the scope.
struct FuzzScratchScope {
    explicit FuzzScratchScope(const char* name) : back(std::filesystem::current_path()) {
        std::string& dir = fuzz_scratch::Dir();
        if (dir.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() /
                                   (std::string("fragdock-") + name + "-XXXXXX"))
                                      .string();
            if (mkdtemp(pattern.data()) == nullptr) {
                std::abort();
            }
            dir = pattern;
            std::atexit(fuzz_scratch::Remove);
        }
        if (chdir(dir.c_str()) != 0) {
            std::abort();
        }
    }
    ~FuzzScratchScope() {
        if (chdir(back.c_str()) != 0) {
            std::abort();
        }
    }
    FuzzScratchScope(const FuzzScratchScope&) = delete;
    FuzzScratchScope& operator=(const FuzzScratchScope&) = delete;

    std::filesystem::path back;  // where the fuzzer was started
};
