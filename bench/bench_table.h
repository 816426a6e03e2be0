// The summary table of `make bench`: each benchmark adds the rows it measures to the file
// named by FRAGDOCK_BENCH_TABLE (set by scripts/run-benchmarks.sh), which prints them all at
// the end. Without the variable nothing is written, so a benchmark also runs on its own.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Adds one row: what was measured, its ratio to the anchor timed in the same run, and the
// goal as "<= N"; met when ratio <= goal.
inline void AddBenchRow(const char* what, double ratio, double goal) {
    const char* path = std::getenv("FRAGDOCK_BENCH_TABLE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    FILE* f = std::fopen(path, "a");
    if (f == nullptr) {
        return;
    }
    std::fprintf(f, "%s\t%.2f\t<= %g\t%s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
    std::fclose(f);
}

// The screen benchmarks repeat their measured run, as one run on a shared machine can be off
// by a tenth either way, and the table takes the median; `Iterations` fixed, so no trial run
// is mixed in. Use: BENCHMARK(BM_X)->Apply(RepeatedRuns<3000>).
constexpr int kBenchRepetitions = 7;

template <int Iterations>
void RepeatedRuns(benchmark::internal::Benchmark* b) {
    b->Iterations(Iterations)->Repetitions(kBenchRepetitions)->ReportAggregatesOnly(true);
}

// The ratios of one benchmark's measured runs.
class RatioRuns {
public:
    void Add(double ratio) { runs_.push_back(ratio); }
    size_t Count() const { return runs_.size(); }
    // Adds the table's row of their median, when there was a run.
    void AddRow(const char* what, double goal) const {
        if (!runs_.empty()) {
            AddBenchRow(what, Median(), goal);
        }
    }
    // Their median; 0 when there was none.
    double Median() const {
        if (runs_.empty()) {
            return 0;
        }
        std::vector<double> sorted = runs_;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

private:
    std::vector<double> runs_;
};
