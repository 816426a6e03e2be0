// Drawing a screenful of gadgets: 42 of the main screen's mix (radio buttons, check boxes,
// push buttons, text fields, a choice and a scroller), as a ratio to clearing the four
// planes with memset.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/bench_table.h"
#include "bench/vs_memset.h"
#include "platform/platform.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/video.h"

namespace {


// Builds one fixed list of gadgets in static storage and times drawing it. BuildMainMix sets the
// video mode and font, then adds the gadgets of `screen` to a list; the benchmark passes that list
// to TimeAgainstMemset and collects one ratio per repetition in drawRatios. Once all repetitions
// are done, main writes their median to the summary table.
constexpr int kRadios = 16;
constexpr int kChecks = 10;
constexpr int kButtons = 10;
constexpr int kStrings = 4;

const char* const kSaves[] = {"No savegame", "Slot 1", "Slot 2"};

struct Screen {
    Gadget radios[kRadios];
    Gadget checks[kChecks];
    Gadget buttons[kButtons];
    Gadget strings[kStrings];
    char text[kStrings][64];
    Gadget choice;
    Gadget prop;
    char labels[kRadios + kChecks + kButtons][16];
};
// Static, as the returned list still points to these gadgets after BuildMainMix ends; each
// repetition builds its list in them again.
Screen screen;

GadgetList BuildMainMix() {
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
    Screen& s = screen;
    GadgetList list;
    InitGadgetList(list);
    // `n` runs on through the three loops so that no label overwrites another: check boxes start
    // at slot 16, buttons at 26.
    int n = 0;
    for (int i = 0; i < kRadios; i++, n++) {
        std::snprintf(s.labels[n], sizeof s.labels[n], "Level %d", i + 1);
        // Two columns of eight, with a new number for every four: i = 9 lands at x 170, y 60 with
        // 1004. The first of each four starts selected.
        AddRadioButton(s.radios[i], list, 20 + 150 * (i / 8), 40 + 20 * (i % 8), 1002 + i / 4,
                       s.labels[n], 0, i % 4 == 0 ? Selected : 0, nullptr);
    }
    for (int i = 0; i < kChecks; i++, n++) {
        std::snprintf(s.labels[n], sizeof s.labels[n], "Option %d", i + 1);
        AddCheckBox(s.checks[i], list, 330, 40 + 20 * i, s.labels[n], 0, i % 2 ? Selected : 0,
                    nullptr);
    }
    for (int i = 0; i < kButtons; i++, n++) {
        std::snprintf(s.labels[n], sizeof s.labels[n], "Button %d", i + 1);
        AddButton(s.buttons[i], list, 20 + 120 * (i % 5), 400 + 32 * (i / 5), 110, 26, s.labels[n],
                  Bevelled, 0, nullptr);
    }
    for (int i = 0; i < kStrings; i++) {
        std::snprintf(s.text[i], sizeof s.text[i], "C:\\WADS\\LEVEL%d.WAD", i);
        AddStringGadget(s.strings[i], list, 20 + 300 * (i % 2), 260 + 30 * (i / 2), 280, s.text[i],
                        SharedUndoBuffer, 64, i < 2 ? Bevelled : Borderless, 0, nullptr);
    }
    AddChoiceGadget(s.choice, list, 480, 40, 140, 7, 0, 3, kSaves, 0, 0, nullptr);
    AddPropGadget(s.prop, list, 600, 80, 20, 200, 0, 20000, 0, 8192, 0, 4096, 0, FreeVert, nullptr);
    return list;
}

RatioRuns drawRatios;  // of the measured runs

void BM_DrawGadgetsVsMemset(benchmark::State& state) {
    GadgetList list = BuildMainMix();
    // Counted from the list itself; 16 + 10 + 10 + 4 + 1 + 1 gives the 42 named in the table's
    // row.
    int count = 0;
    for (Gadget* g = list; g != nullptr; g = g->Next) {
        count++;
    }
    state.counters["gadgets"] = count;
    drawRatios.Add(TimeAgainstMemset(state, "draw", [list](int) { DrawGadgets(list); }));
}
BENCHMARK(BM_DrawGadgetsVsMemset)->Apply(RepeatedRuns<3000>);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    drawRatios.AddRow("drawing 42 gadgets of the main screen's kinds / memset", 20);
    benchmark::Shutdown();
    return 0;
}
