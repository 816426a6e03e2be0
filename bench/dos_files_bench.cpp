// The DOS view in a game directory of many files: a start of fragdock there (over a start in
// an empty one) and the file requester opening the folder, each as a ratio to a plain scan +
// stat of that folder timed in the same loop, at 1,000, 10,000 and 30,000 entries.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "platform/platform.h"
#include "requesters/file_requester.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLargest = 30000;  // the size the goals are set for
constexpr double kStartGoal = 3;
constexpr double kRequesterGoal = 5;

// The scratch tree: the fragdock binary beside this program, a folder per size.
struct Bench {
    std::string root;      // scratch root, removed at exit
    std::string fragdock;  // the launcher of this build
    std::string script;    // a start that quits at once
};
Bench bench;

void RemoveRoot() {
    std::error_code ec;
    std::filesystem::remove_all(bench.root, ec);
}

void Prepare() {
    if (!bench.root.empty()) {
        return;
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string me(self, n > 0 ? static_cast<size_t>(n) : 0);
    bench.fragdock = me.substr(0, me.rfind('/')) + "/fragdock";
    char scratch[] = "/tmp/fragdock-dosview-bench-XXXXXX";
    bench.root = mkdtemp(scratch) != nullptr ? scratch : "/tmp";
    std::atexit(RemoveRoot);
    bench.script = bench.root + "/quit.script";
    // A space ends the splash; Esc and Enter quit.
    std::ofstream(bench.script) << "key 32\nkey Esc\nkey Enter\nwait 5000\n";
}

// A folder as one that was last changed a while ago: its listing may then be kept. `stamp`
// makes each call a change, so the next listing is computed afresh.
void AgeFolder(const std::string& dir, int stamp) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600 + stamp;
    times[1] = times[0];
    utimensat(AT_FDCWD, dir.c_str(), times, 0);
}

// A game directory with `files` more entries: a third 8.3 WADs, a third long WAD names, a
// third long names of other files (both of those shown under aliases).
std::string GameDir(int files) {
    Prepare();
    const std::string dir = bench.root + "/game" + std::to_string(files);
    if (std::filesystem::exists(dir)) {
        return dir;
    }
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/DOOM2.EXE");
    std::ofstream(dir + "/fragdock.cfg") << "[MUSIC]\r\nDEVICE=0\r\n";
    char name[64];
    for (int i = 0; i < files; i++) {
        if (i % 3 == 0) {
            std::snprintf(name, sizeof name, "M%07d.WAD", i);
        } else if (i % 3 == 1) {
            std::snprintf(name, sizeof name, "long level name %05d.wad", i);
        } else {
            std::snprintf(name, sizeof name, "read me %05d.txt", i);
        }
        close(open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644));
    }
    AgeFolder(dir, 0);
    return dir;
}

// The yardstick: every name of the folder read and each entry stat-ed.
void ScanAndStat(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    struct stat st;
    while (dirent* e = readdir(d)) {
        fstatat(dirfd(d), e->d_name, &st, 0);
        benchmark::DoNotOptimize(st);
    }
    closedir(d);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One headless start of fragdock in `dir` that quits at once; its wall time.
double StartSeconds(const std::string& dir) {
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        setenv("FRAGDOCK_VIDEO", "headless", 1);
        setenv("FRAGDOCK_SCRIPT", bench.script.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", bench.root.c_str(), 1);
        execl(bench.fragdock.c_str(), "fragdock", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double s = Seconds(Clock::now() - t0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 123 ? s : -1;
}

// A folder changed just now, as a game that has just saved leaves it.
void TouchFolder(const std::string& dir) {
    utimensat(AT_FDCWD, dir.c_str(), nullptr, 0);
}

// A start of fragdock in the folder of state.range(0) files over a start in an empty one;
// with `changed`, each start follows a change of both folders.
void StartInGameDir(benchmark::State& state, bool changed) {
    const int files = static_cast<int>(state.range(0));
    const std::string big = GameDir(files);
    const std::string empty = GameDir(0);
    std::vector<double> extra, yardstick;
    for (auto _ : state) {
        if (changed) {
            TouchFolder(big);
            TouchFolder(empty);
        }
        const auto t0 = Clock::now();
        ScanAndStat(big);
        yardstick.push_back(Seconds(Clock::now() - t0));
        const double inBig = StartSeconds(big);
        const double inEmpty = StartSeconds(empty);
        if (inBig < 0 || inEmpty < 0) {
            state.SkipWithError("fragdock did not start and quit");
            return;
        }
        extra.push_back(inBig - inEmpty);
    }
    const double ratio = Median(extra) / Median(yardstick);
    state.counters["extra_ms"] = Median(extra) * 1000;
    state.counters["scan_stat_ms"] = Median(yardstick) * 1000;
    state.counters["ratio"] = ratio;
    state.SetLabel("goal <= " + std::to_string(static_cast<int>(kStartGoal)));
    if (files == kLargest && !changed) {
        AddBenchRow("start in a game directory of 30,000 files / scan + stat", ratio, kStartGoal);
    }
    AgeFolder(big, 0);
    AgeFolder(empty, 0);
}

void BM_StartInGameDir(benchmark::State& state) {
    StartInGameDir(state, false);
}
BENCHMARK(BM_StartInGameDir)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargest)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

void BM_StartInJustChangedGameDir(benchmark::State& state) {
    StartInGameDir(state, true);
}
BENCHMARK(BM_StartInJustChangedGameDir)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargest)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// The file requester opening the folder of state.range(0) files for the first time: each
// opening finds the folder changed, so nothing of an earlier listing is used.
void BM_FileRequesterOpensFolder(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::string dir = GameDir(files);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
    InitMouse();
    std::vector<double> opening, yardstick;
    int stamp = 1;
    for (auto _ : state) {
        AgeFolder(dir, stamp);
        // A preset that changes something makes the opening scan the drawer.
        FileRequesterPreset("", stamp % 2 ? "A" : "B", "*.WAD");
        stamp++;
        const auto t0 = Clock::now();
        ScanAndStat(dir);
        const auto t1 = Clock::now();
        // The edit of the File field drops keys typed before it starts, hence the wait; F10
        // stays unread, it only keeps the script from running out while Esc is handled.
        PlatformUseScript("wait 1\nkey Esc\nkey F10\n");
        benchmark::DoNotOptimize(FileRequester({"Select PWAD file", "OK", "No PWAD"}));
        const auto t2 = Clock::now();
        PlatformUseScript(nullptr);
        yardstick.push_back(Seconds(t1 - t0));
        opening.push_back(Seconds(t2 - t1));
    }
    std::filesystem::current_path(previous);
    const double ratio = Median(opening) / Median(yardstick);
    state.counters["open_ms"] = Median(opening) * 1000;
    state.counters["scan_stat_ms"] = Median(yardstick) * 1000;
    state.counters["ratio"] = ratio;
    state.SetLabel("goal <= " + std::to_string(static_cast<int>(kRequesterGoal)));
    if (files == kLargest) {
        AddBenchRow("file requester opening a folder of 30,000 files / scan + stat", ratio,
                    kRequesterGoal);
    }
}
BENCHMARK(BM_FileRequesterOpensFolder)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargest)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
