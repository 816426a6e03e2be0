// Coming back after a game: from the end of a game started through fragdock-session to the
// main screen shown again by the next fragdock, against a bare start of fragdock to its main
// screen. Under Xvfb, wall-clock, one session a run; the game is this program.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_table.h"
#include "bench/window_bench.h"
#include "tests/support/x_display.h"

namespace {

using namespace xdisplay;
using namespace windowbench;

constexpr double kGoal = 1.25;  // the session adds next to nothing to a start

struct BenchState {
    XServer x;          // the display every run uses
    std::string build;  // the build folder with fragdock and fragdock-session
    std::string root;   // scratch folder
    std::string game;   // game directory that opens on the main screen
    std::string error;  // why nothing can be measured
};

BenchState bench;

std::vector<std::string> WindowEnv(const std::string& mainScreen) {
    std::vector<std::string> env = windowbench::WindowEnv(bench.x, bench.root);
    env.push_back("FRAGDOCK_SCRIPT=" + bench.root + "/script");
    env.push_back("FRAGDOCK_EXIT_AFTER_MAIN_SCREEN=" + mainScreen);
    return env;
}

// Microseconds from the start of fragdock to its main screen, or -1.
int64_t BareStart() {
    const std::string err = bench.root + "/bare.err";
    std::ofstream(bench.root + "/script") << "wait 60000\n";
    const int64_t start = NowUs();
    if (RunFor({bench.build + "/fragdock"}, bench.game, WindowEnv("1"), err, 10000) < 0) {
        return -1;
    }
    const int64_t shown = StampAfter(err, "main screen ");
    return shown < 0 ? -1 : shown - start;
}

// Microseconds from the end of a game started on the main screen to the main screen again,
// through the session, or -1.
int64_t GameEndToMainScreen() {
    const std::string err = bench.root + "/session.err";
    const std::string ended = bench.root + "/ended";
    std::remove(ended.c_str());
    std::ofstream(bench.root + "/script") << "key ShiftF1\nwait 60000\n";
    if (RunFor({bench.build + "/fragdock-session"}, bench.game, WindowEnv(ended), err, 20000) !=
        0) {
        return -1;
    }
    const int64_t end = StampAfter(bench.root + "/game.stamp", "end ");
    const int64_t shown = StampAfter(err, "main screen ");
    return end < 0 || shown < 0 ? -1 : shown - end;
}

void BM_GameEndToMainScreen(benchmark::State& state) {
    if (!bench.error.empty()) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    double back = 0;
    double bare = 0;
    for (auto _ : state) {
        const int64_t s = GameEndToMainScreen();
        const int64_t b = BareStart();
        if (s < 0 || b < 0) {
            state.SkipWithError("a run did not report its main screen");
            return;
        }
        state.SetIterationTime(s / 1e6);
        back += s;
        bare += b;
    }
    SetRatioCounters(state, "back_ms", back, "bare_start_ms", bare);
    state.SetLabel("goal: ratio <= 1.25");
    AddBenchRow("Game end to main screen through the session, over a bare start", back / bare,
                kGoal);
}
BENCHMARK(BM_GameEndToMainScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Run as the game directory's COMMAND.COM, the game: the next start of fragdock finds the
// main screen to report and no key to start another game with; then the time of the end.
int PlayGame() {
    const char* script = std::getenv("FRAGDOCK_SCRIPT");
    const char* ended = std::getenv("FRAGDOCK_EXIT_AFTER_MAIN_SCREEN");
    if (script == nullptr || ended == nullptr) {
        return 2;
    }
    std::ofstream(script) << "wait 60000\n";
    std::ofstream{ended};
    std::ofstream("../game.stamp") << "end " << NowUs() << "\n";
    return 0;
}

bool Prepare() {
    std::string self;
    if (!ThisProgram(&self)) {
        bench.error = "cannot find this program";
        return false;
    }
    bench.build = self.substr(0, self.rfind('/'));
    if (!OnPath("Xvfb")) {
        bench.error = "Xvfb is not installed";
        return false;
    }
    if (!MakeScratch("session-bench", &bench.root)) {
        bench.error = "no scratch folder";
        return false;
    }
    bench.game = bench.root + "/game";
    // DOOM II on the main screen at once (no music set-up, no splash), this program as the
    // command interpreter that runs the game.
    if (mkdir(bench.game.c_str(), 0755) != 0 ||
        symlink(self.c_str(), (bench.game + "/COMMAND.COM").c_str()) != 0) {
        bench.error = "cannot make the game directory";
        return false;
    }
    std::ofstream(bench.game + "/DOOM2.EXE");
    std::ofstream(bench.game + "/fragdock.cfg") << "[MUSIC]\r\nDEVICE=0\r\n";
    std::ofstream(bench.game + "/fragdock.___");
    if (!StartXvfb(&bench.x, "1280x1024x24")) {
        bench.error = "Xvfb did not start";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (StartedAs(argv[0], "COMMAND.COM")) {
        return PlayGame();
    }
    Prepare();
    return RunBenchmarks(argc, argv, &bench.x, bench.root);
}
