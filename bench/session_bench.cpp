// Coming back after a game: from the end of a game started through fragdock-session to the
// main screen shown again by the next fragdock, against a bare start of fragdock to its main
// screen. Under Xvfb, wall-clock, one session a run; the game is this program.
#include <benchmark/benchmark.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_table.h"
#include "tests/support/x_display.h"

namespace {

using namespace xdisplay;

constexpr double kGoal = 1.25;  // the session adds next to nothing to a start

struct BenchState {
    XServer x;          // the display every run uses
    std::string build;  // the build folder with fragdock and fragdock-session
    std::string root;   // scratch folder
    std::string game;   // game directory that opens on the main screen
    std::string error;  // why nothing can be measured
};

BenchState bench;

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

// The number after `tag` in a file, or -1.
int64_t StampAfter(const std::string& path, const char* tag) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    const size_t at = text.find(tag);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + std::strlen(tag));
}

std::vector<std::string> WindowEnv(const std::string& mainScreen) {
    return {"DISPLAY=" + bench.x.display,
            "FRAGDOCK_VIDEO=sdl",
            "SDL_AUDIODRIVER=dummy",
            "FRAGDOCK_SCALE=1",
            "HOME=" + bench.root,
            "COMSPEC",
            "FRAGDOCK_SCRIPT=" + bench.root + "/script",
            "FRAGDOCK_EXIT_AFTER_MAIN_SCREEN=" + mainScreen};
}

// Microseconds from the start of fragdock to its main screen, or -1.
int64_t BareStart() {
    const std::string err = bench.root + "/bare.err";
    std::ofstream(bench.root + "/script") << "wait 60000\n";
    const int64_t start = NowUs();
    const pid_t pid = Spawn({bench.build + "/fragdock"}, bench.game, WindowEnv("1"), -1, -1, err);
    if (WaitFor(pid, 10000) < 0) {
        KillGroup(pid);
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
    const pid_t pid =
        Spawn({bench.build + "/fragdock-session"}, bench.game, WindowEnv(ended), -1, -1, err);
    if (WaitFor(pid, 20000) != 0) {
        KillGroup(pid);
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
    state.counters["back_ms"] = back / 1e3 / state.iterations();
    state.counters["bare_start_ms"] = bare / 1e3 / state.iterations();
    state.counters["ratio"] = back / bare;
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
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        bench.error = "cannot find this program";
        return false;
    }
    const std::string self(path, static_cast<size_t>(n));
    bench.build = self.substr(0, self.rfind('/'));
    if (!OnPath("Xvfb")) {
        bench.error = "Xvfb is not installed";
        return false;
    }
    char scratch[] = "/tmp/session-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr) {
        bench.error = "no scratch folder";
        return false;
    }
    bench.root = scratch;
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
    const char* name = std::strrchr(argv[0], '/');
    name = name != nullptr ? name + 1 : argv[0];
    if (strcasecmp(name, "COMMAND.COM") == 0) {
        return PlayGame();
    }
    Prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopXvfb(&bench.x);
    if (!bench.root.empty()) {
        Run({"rm", "-rf", bench.root}, {}, 30000);
    }
    return 0;
}
