// End-to-end runs: the real fragdock binary, headless, in a scratch game directory.
#pragma once

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

struct RunResult {
    int status;       // exit status; 128 + N when killed by signal N; -1 when it timed out
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs fragdock in `dir` with FRAGDOCK_VIDEO=headless, the input script `script` (kept
// beside the directory, not in it), SDL_AUDIODRIVER=dummy, standard input from /dev/null,
// the arguments `args` and the extra environment entries `env` ("NAME=VALUE"; "NAME"
// alone removes NAME). Killed after `seconds`.
RunResult RunFragdock(const std::string& dir, const std::string& script,
                      const std::vector<std::string>& args = {},
                      const std::vector<std::string>& env = {}, int seconds = 60);
