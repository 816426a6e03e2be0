// The real program under Xvfb: start to first presented frame, and from the click on "Start
// Single Player" to the exec of the command interpreter, each against starting an empty SDL2
// window (this program run with --empty-window). Times are wall-clock, one process a run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "bench/bench_table.h"
#include "bench/window_bench.h"
#include "platform/common/platform_internal.h"
#include "platform/platform.h"
#include "tests/support/x_display.h"

namespace {

using namespace xdisplay;
using namespace windowbench;

struct BenchState {
    XServer x;           // the display every run uses
    std::string self;    // this program
    std::string build;   // the build folder with fragdock
    std::string root;    // scratch folder
    std::string game;    // demo game directory that opens on the main screen
    Picture mainScreen;  // the main screen as the headless run shows it
    std::string error;   // why nothing can be measured
};

BenchState gBench;

std::vector<std::string> WindowEnv() {
    std::vector<std::string> env = windowbench::WindowEnv(gBench.x, gBench.root);
    env.push_back("FRAGDOCK_SCRIPT");
    return env;
}

// Microseconds from the start of `argv` to the first frame it reports (with `mainScreen`, to
// the main screen's pixels presented as it waits for a key), or -1.
int64_t StartToFirstFrame(const std::vector<std::string>& argv, const std::string& dir,
                          std::vector<std::string> env, bool mainScreen = false) {
    const std::string err = gBench.root + "/first-frame.err";
    env.push_back(mainScreen ? "FRAGDOCK_EXIT_AFTER_MAIN_SCREEN=1"
                             : "FRAGDOCK_EXIT_AFTER_FIRST_FRAME=1");
    const int64_t start = NowUs();
    if (RunFor(argv, dir, env, err, 10000) < 0) {
        return -1;
    }
    const int64_t shown = StampAfter(err, mainScreen ? "main screen " : "first frame ");
    return shown < 0 ? -1 : shown - start;
}

int64_t EmptyWindowStart() {
    return StartToFirstFrame({gBench.self, "--empty-window"}, gBench.root, WindowEnv());
}

void BM_StartToFirstFrame(benchmark::State& state) {
    if (!gBench.error.empty()) {
        state.SkipWithError(gBench.error.c_str());
        return;
    }
    double fragdock = 0;
    double empty = 0;
    for (auto _ : state) {
        const int64_t f = StartToFirstFrame({gBench.build + "/fragdock"}, gBench.game, WindowEnv());
        const int64_t e = EmptyWindowStart();
        if (f < 0 || e < 0) {
            state.SkipWithError("a run did not report its first frame");
            return;
        }
        state.SetIterationTime(f / 1e6);
        fragdock += f;
        empty += e;
    }
    SetRatioCounters(state, "fragdock_ms", fragdock, "empty_window_ms", empty);
    state.SetLabel("goal: fragdock_ms < 100; empty window: the software renderer, as fragdock's");
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// To the main screen's pixels, each run beside an empty window's start: the ratio of each pair,
// the two run back to back in turns (the X server's and the machine's pace drift over a run and
// move both alike), and the median pair.
void BM_StartToMainScreen(benchmark::State& state) {
    if (!gBench.error.empty()) {
        state.SkipWithError(gBench.error.c_str());
        return;
    }
    RatioRuns pairs;
    RatioRuns fragdock;
    RatioRuns empty;
    bool fragdockFirst = true;
    for (auto _ : state) {
        int64_t f = -1;
        int64_t e = -1;
        for (int run = 0; run < 2; ++run) {
            if ((run == 0) == fragdockFirst) {
                f = StartToFirstFrame({gBench.build + "/fragdock"}, gBench.game, WindowEnv(), true);
            } else {
                e = EmptyWindowStart();
            }
        }
        fragdockFirst = !fragdockFirst;
        if (f < 0 || e < 0) {
            state.SkipWithError("a run did not report its main screen or first frame");
            return;
        }
        state.SetIterationTime(f / 1e6);
        pairs.Add(static_cast<double>(f) / static_cast<double>(e));
        fragdock.Add(static_cast<double>(f));
        empty.Add(static_cast<double>(e));
    }
    state.counters["fragdock_ms"] = fragdock.Median() / 1e3;
    state.counters["empty_window_ms"] = empty.Median() / 1e3;
    state.counters["ratio"] = pairs.Median();
    static bool reported = false;
    if (!reported) {
        pairs.AddRow("start to the main screen's pixels / an empty window's first frame", 1.1);
        reported = true;
    }
}
BENCHMARK(BM_StartToMainScreen)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

// fragdock on its main screen in a game directory whose COMMAND.COM is this program; the
// pid, or -1 when the main screen did not come.
pid_t StartOnMainScreen(std::string* window) {
    const pid_t pid = Spawn({gBench.build + "/fragdock"}, gBench.game, WindowEnv());
    *window = AwaitWindow(gBench.x, "Fragdock", 10000);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    Picture seen;
    while (!window->empty() && Clock::now() < deadline) {
        if (CaptureWindow(gBench.x, *window, gBench.root + "/window.png", &seen) &&
            seen == gBench.mainScreen) {
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    KillGroup(pid);
    return -1;
}

void BM_ClickToExec(benchmark::State& state) {
    if (!gBench.error.empty()) {
        state.SkipWithError(gBench.error.c_str());
        return;
    }
    const std::string stamp = gBench.game + "/exec.stamp";
    double click = 0;
    double empty = 0;
    for (auto _ : state) {
        std::remove(stamp.c_str());
        std::string window;
        const pid_t pid = StartOnMainScreen(&window);
        if (pid < 0) {
            state.SkipWithError("the main screen did not come");
            return;
        }
        // The button acts on its release; the clock starts once xdotool has sent it.
        Xdo(gBench.x, {"mousemove", "--window", window, "91", "440"});
        Xdo(gBench.x, {"mousedown", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Xdo(gBench.x, {"mouseup", "1"});
        const int64_t released = NowUs();
        const bool ended = WaitFor(pid, 10000) >= 0;
        KillGroup(ended ? -1 : pid);
        const int64_t exec = StampAfter(stamp, "exec ");
        const int64_t e = EmptyWindowStart();
        if (exec < 0 || e < 0) {
            state.SkipWithError("no exec of the interpreter was recorded");
            return;
        }
        state.SetIterationTime((exec - released) / 1e6);
        click += exec - released;
        empty += e;
    }
    SetRatioCounters(state, "click_to_exec_ms", click, "empty_window_ms", empty);
    state.SetLabel("from the release xdotool sent to the interpreter's first line");
}
BENCHMARK(BM_ClickToExec)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The baseline: an empty SDL2 window made the way fragdock makes its window, on the same
// (software) renderer, one frame: like with like, no GL context to set up on either side.
int EmptyWindow() {
    // As fragdock: the software renderer draws into the window's own surface; without this
    // SDL would back that surface with a GL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("Empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                                     480, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w != nullptr ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (r == nullptr) {
        return 1;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::fprintf(stderr, "first frame %lld\n", static_cast<long long>(NowUs()));
    SDL_Quit();
    return 0;
}

// A one-gadget change (a 96x20 button drawn pressed) shown in this process's own window at
// scale 1 and 2: from the change in video memory to the window's pixels sent to the X server
// (the framebuffer update syncs with it). What comes before, the event and the drawing, does not
// depend on the scale. The two scales take turns in blocks, each block's median against the
// other scale's next to it, and the median of those ratios is the row: the X server's pace
// drifts over a run, and two series run one after the other moved apart with it.
constexpr int kGadgetBlocks = 7;
constexpr int kGadgetChangesPerBlock = 30;
double gadgetChangeRatio = 0;

void DrainEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        SdlHandleEvent(e);
    }
}

// The median microseconds of a block of changes in a window opened at `scale`.
double GadgetChangeBlock(int scale) {
    setenv("FRAGDOCK_SCALE", std::to_string(scale).c_str(), 1);
    PlatformSetMode(0x12);
    // A full screen of detail, shown once, as the main screen is before a click.
    std::mt19937 random(7);
    for (auto& plane : Video().planes) {
        for (uint8_t& b : plane) {
            b = static_cast<uint8_t>(random());
        }
    }
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        DrainEvents();
        SdlPresentIfDue(true);
    }
    RatioRuns runs;
    for (int change = 0; change < kGadgetChangesPerBlock; ++change) {
        std::this_thread::sleep_for(std::chrono::milliseconds(17));  // the present interval
        DrainEvents();
        const int64_t start = NowUs();
        for (int y = 100; y < 120; ++y) {
            for (int p = 0; p < 4; ++p) {
                for (int column = 2; column < 14; ++column) {
                    Video().planes[p][y * kPlaneRowBytes + column] ^= 0xFF;
                }
            }
        }
        SdlPresentIfDue(true);
        runs.Add(static_cast<double>(NowUs() - start));
    }
    PlatformSetMode(3);
    return runs.Median();
}

void BM_GadgetChangeToPixels(benchmark::State& state) {
    if (!gBench.error.empty()) {
        state.SkipWithError(gBench.error.c_str());
        return;
    }
    setenv("DISPLAY", gBench.x.display.c_str(), 1);
    unsetenv("FRAGDOCK_VIDEO");
    unsetenv("FRAGDOCK_SCRIPT");
    unsetenv("FRAGDOCK_FULLSCREEN");
    static bool started = false;
    if (!started) {
        PlatformInit();
        started = true;
    }
    RatioRuns ratios;
    RatioRuns scale1;
    RatioRuns scale2;
    for (auto _ : state) {
        const bool oneFirst = ratios.Count() % 2 == 0;
        const double first = GadgetChangeBlock(oneFirst ? 1 : 2);
        const double second = GadgetChangeBlock(oneFirst ? 2 : 1);
        const double one = oneFirst ? first : second;
        const double two = oneFirst ? second : first;
        state.SetIterationTime(two / 1e6);
        scale1.Add(one);
        scale2.Add(two);
        ratios.Add(two / one);
    }
    gadgetChangeRatio = ratios.Median();
    state.counters["scale1_ms"] = scale1.Median() / 1e3;
    state.counters["scale2_ms"] = scale2.Median() / 1e3;
    state.counters["ratio"] = gadgetChangeRatio;
}
BENCHMARK(BM_GadgetChangeToPixels)
    ->UseManualTime()
    ->Iterations(kGadgetBlocks)
    ->Unit(benchmark::kMicrosecond);

// Run as the game directory's COMMAND.COM: the time of the exec, then the end.
int RecordExec() {
    std::ofstream("exec.stamp") << "exec " << NowUs() << "\n";
    return 0;
}

bool Prepare() {
    if (!ThisProgram(&gBench.self)) {
        gBench.error = "cannot find this program";
        return false;
    }
    gBench.build = gBench.self.substr(0, gBench.self.rfind('/'));
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import")) {
        gBench.error = "Xvfb, xdotool or ImageMagick's import is not installed";
        return false;
    }
    if (!MakeScratch("real-window-bench", &gBench.root)) {
        gBench.error = "no scratch folder";
        return false;
    }
    gBench.game = gBench.root + "/game";
    if (Run({"bash", FRAGDOCK_SOURCE_DIR "/scripts/make-demo.sh", "doom2", gBench.game},
            {"FRAGDOCK_BUILD_DIR=" + gBench.build}, 60000) != 0) {
        gBench.error = "make-demo.sh failed";
        return false;
    }
    // The main screen at once (no music set-up, no splash), and this program as COMMAND.COM.
    std::ofstream(gBench.game + "/fragdock.cfg") << "[MUSIC]\r\nDEVICE=0\r\n";
    std::ofstream(gBench.game + "/fragdock.___");
    if (symlink(gBench.self.c_str(), (gBench.game + "/COMMAND.COM").c_str()) != 0) {
        gBench.error = "cannot place COMMAND.COM";
        return false;
    }
    const std::string shot = gBench.root + "/main.png";
    std::ofstream(gBench.root + "/shot.script") << "shot " << shot << "\n";
    Run({gBench.build + "/fragdock"},
        {"FRAGDOCK_VIDEO=headless", "FRAGDOCK_SCRIPT=" + gBench.root + "/shot.script",
         "HOME=" + gBench.root},
        10000, nullptr, gBench.game);
    if (!ReadPng(shot, &gBench.mainScreen)) {
        gBench.error = "the headless run took no shot of the main screen";
        return false;
    }
    if (!StartXvfb(&gBench.x, "1280x1024x24")) {
        gBench.error = "Xvfb did not start";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (StartedAs(argv[0], "COMMAND.COM")) {
        return RecordExec();
    }
    if (argc > 1 && std::strcmp(argv[1], "--empty-window") == 0) {
        return EmptyWindow();
    }
    Prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gadgetChangeRatio > 0) {
        AddBenchRow("input to pixels: a one-gadget change at scale 2 / scale 1", gadgetChangeRatio,
                    1.3);
    }
    benchmark::Shutdown();
    SdlStop();
    StopXvfb(&gBench.x);
    if (!gBench.root.empty()) {
        Run({"rm", "-rf", gBench.root}, {}, 30000);
    }
    return 0;
}
