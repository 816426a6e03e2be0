// The summary table of `make bench`: each benchmark adds the rows it measures to the file
// named by FRAGDOCK_BENCH_TABLE (set by scripts/run-benchmarks.sh), which prints them all at
// the end. Without the variable nothing is written, so a benchmark also runs on its own.
#pragma once

#include <cstdio>
#include <cstdlib>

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
