#pragma once

// Reads the command line as benchmark::Initialize does, with the repetitions of all benchmarks
// run shuffled, so that a disturbance from the rest of the machine falls on both sides of a
// comparison alike; --benchmark_enable_random_interleaving on the command line still wins.
// False, after reporting it, when an argument is not the library's.
bool initializeInterleaved(int argc, char** argv);
