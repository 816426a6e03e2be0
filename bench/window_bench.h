// What the benchmarks that run the real programs under Xvfb share: the clock the programs
// stamp their moments with, reading a stamp back, the scratch folder and the run of the
// benchmarks between Xvfb's start and the clean-up.
#pragma once

#include <benchmark/benchmark.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/x_display.h"

namespace windowbench {

// Microseconds on the clock both sides of a measurement stamp with.
inline int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               xdisplay::Clock::now().time_since_epoch())
        .count();
}

// The whole of a file, or "" when it cannot be read.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The number after `tag` in a file, or -1.
inline int64_t StampAfter(const std::string& path, const char* tag) {
    const std::string text = ReadText(path);
    const size_t at = text.find(tag);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + std::strlen(tag));
}

// The environment of a windowed fragdock on `x` with `home` as its home; more may be added.
inline std::vector<std::string> WindowEnv(const xdisplay::XServer& x, const std::string& home) {
    return {"DISPLAY=" + x.display, "FRAGDOCK_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
            "FRAGDOCK_SCALE=1",     "HOME=" + home,       "COMSPEC"};
}

// Runs `argv` in `dir`, its standard error to `err`, for at most `ms`; its exit status, or -1
// when it was stopped.
inline int RunFor(const std::vector<std::string>& argv, const std::string& dir,
                  const std::vector<std::string>& env, const std::string& err, int ms) {
    const pid_t pid = xdisplay::Spawn(argv, dir, env, -1, -1, err);
    const int status = xdisplay::WaitFor(pid, ms);
    if (status < 0) {
        xdisplay::KillGroup(pid);
    }
    return status;
}

// This program's path into `self`; false when it cannot be found.
inline bool ThisProgram(std::string* self) {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return false;
    }
    self->assign(path, static_cast<size_t>(n));
    return true;
}

// A new folder under /tmp named after `prefix` into `root`.
inline bool MakeScratch(const char* prefix, std::string* root) {
    std::string name = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(&name[0]) == nullptr) {
        return false;
    }
    *root = name;
    return true;
}

// Whether this program was started under the name `name` (the game directory's links to it).
inline bool StartedAs(const char* argv0, const char* name) {
    const char* base = std::strrchr(argv0, '/');
    return strcasecmp(base != nullptr ? base + 1 : argv0, name) == 0;
}

// Runs the benchmarks, then stops Xvfb and removes the scratch folder.
inline int RunBenchmarks(int argc, char** argv, xdisplay::XServer* x, const std::string& root) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xdisplay::StopXvfb(x);
    if (!root.empty()) {
        xdisplay::Run({"rm", "-rf", root}, {}, 30000);
    }
    return 0;
}

// The mean of two measured sums over the runs, in milliseconds, and their ratio.
inline void SetRatioCounters(benchmark::State& state, const char* measured, double sum,
                             const char* anchor, double anchorSum) {
    state.counters[measured] = sum / 1e3 / state.iterations();
    state.counters[anchor] = anchorSum / 1e3 / state.iterations();
    state.counters["ratio"] = sum / anchorSum;
}

}  // namespace windowbench
