#include "bench/support/Interleaving.h"

#include <benchmark/benchmark.h>

#include <vector>

bool initializeInterleaved(int argc, char** argv) {
    // The library reads flags in order and the last one wins, so ours goes first.
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleaving);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}
