// The main screen's costs against clearing the four planes with memset: drawing its gadgets
// (goal <= 20), redrawing it whole, and building it (gadgets, settings file, savegame list,
// drawing; goal <= 100), in a game directory with a full settings file and a few savegames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/bench_table.h"
#include "bench/vs_memset.h"
#include "launcher/main_screen.h"
#include "music/music.h"
#include "settings/game_mode.h"
#include "settings/settings_file.h"
#include "toolkit/font.h"
#include "toolkit/video.h"

namespace {

RatioRuns ratios[3];  // the measured runs of each benchmark below

// A scratch game directory of DOOM II with the settings a player leaves and six savegames.
void Prepare() {
    static bool ready = false;
    if (ready) {
        return;
    }
    ready = true;
    char dir[] = "/tmp/fragdock-main-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
        std::perror("main_screen_bench");
        std::exit(1);
    }
    FILE* ini = std::fopen("fragdock.ini", "wb");
    std::fputs("[GADGETS]\r\nepisode1=1\r\nlevel4=1\r\nskill3=1\r\nloadgame=2\r\nrecdemo=1\r\n"
               "recdemo_s=MYDEMO\r\nmaxdemo_s=512K\r\nplaydemo_s=OLDDEMO\r\ndeathmatch=1\r\n"
               "timer=1\r\ntimer_s=20\r\nplayers2=1\r\nport=1\r\nport_str=$869C\r\n"
               "respawn=1\r\nnomonsters=1\r\nnosfx=1\r\nturbo=1\r\nturbo_s=150\r\n"
               "pwad=C:\\GAMES\\DOOM\\WADS\\LONGNAME.WAD\r\npwad2=B.WAD\r\n",
               ini);
    std::fclose(ini);
    for (int slot = 0; slot < 6; slot++) {
        std::string name = "doomsav" + std::to_string(slot) + ".dsg";
        FILE* f = std::fopen(name.c_str(), "wb");
        std::string title = "SAVED GAME " + std::to_string(slot);
        title.resize(24, '\0');
        std::fwrite(title.data(), 1, title.size(), f);
        std::fclose(f);
    }
    IsDoom2 = 1;
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
    PrepareDesktop();
    BuildMainScreen();
}

void BM_DrawMainGadgets(benchmark::State& state) {
    Prepare();
    ratios[0].Add(TimeAgainstMemset(state, "draw", [](int) { DrawMainGadgets(); }));
}
BENCHMARK(BM_DrawMainGadgets)->Apply(RepeatedRuns<3000>);

void BM_RedrawMainScreen(benchmark::State& state) {
    Prepare();
    ratios[1].Add(TimeAgainstMemset(state, "redraw", [](int) { RedrawMainScreen(); }));
}
BENCHMARK(BM_RedrawMainScreen)->Apply(RepeatedRuns<3000>);

void BM_BuildMainScreen(benchmark::State& state) {
    Prepare();
    ratios[2].Add(TimeAgainstMemset(state, "build", [](int) { BuildMainScreen(); }));
}
BENCHMARK(BM_BuildMainScreen)->Apply(RepeatedRuns<600>);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ratios[0].AddRow("drawing the main screen's gadgets / memset", 20);
    ratios[1].AddRow("RedrawMainScreen / memset", 20);
    ratios[2].AddRow("building the main screen (gadgets, settings, savegames, draw) / memset",
                     100);
    benchmark::Shutdown();
    return 0;
}
