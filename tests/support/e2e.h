// End-to-end runs: the real fragdock binary, headless, in a scratch game directory.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int status;       // exit status; 128 + N when killed by signal N; -1 when it timed out
    std::string out;  // standard output
    std::string err;  // standard error
};

// A fresh, empty directory FRAGDOCK_BINARY_DIR/test-scratch/NAME (an old one is removed).
std::string MakeScratchDir(const std::string& name);

// Runs fragdock in `dir` with FRAGDOCK_VIDEO=headless, the input script `script` (kept
// beside the directory, not in it), SDL_AUDIODRIVER=dummy, standard input from /dev/null,
// the arguments `args` and the extra environment entries `env` ("NAME=VALUE"; "NAME"
// alone removes NAME). Killed after `seconds`.
RunResult RunFragdock(const std::string& dir, const std::string& script,
                      const std::vector<std::string>& args = {},
                      const std::vector<std::string>& env = {}, int seconds = 60);

// Whole-file helpers; ReadFile gives "" for a missing file.
bool WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
