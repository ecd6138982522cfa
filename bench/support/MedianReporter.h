#pragma once

#include "bench/support/Figures.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Shows the runs as the console reporter does and keeps, for each benchmark that ran without an
// error, its median time per iteration: the median aggregate of its repetitions, or its one run
// when it is not repeated.
//
// A benchmark is named by its function name, followed by "/" and its arguments when it has any:
// "product/ours", "model_lives/models:10000/scattered:0". Settings such as min_time or real_time
// and the aggregate's "_median" are left out of the name.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter();

    void ReportRuns(const std::vector<Run>& runs) override;

    // Nanoseconds per iteration; -1 for a benchmark that did not run, as when the command line
    // filters it out.
    double cpuNanoseconds(const std::string& name) const;
    double realNanoseconds(const std::string& name) const;
    // Nanoseconds per iteration of each run the console showed, in the order they ran; empty as
    // counters() is.
    std::vector<double> cpuNanosecondsOfRuns(const std::string& name) const;
    std::vector<double> realNanosecondsOfRuns(const std::string& name) const;

    // The user counters of each run that the console showed, in the order they ran: one entry
    // per repetition, none for a benchmark that displays its aggregates only or did not run.
    const std::vector<std::map<std::string, double>>& counters(const std::string& name) const;
    // One counter of those runs, where they have it, and its spread.
    std::vector<double> counterValues(const std::string& name, const std::string& counter) const;
    Spread counterSpread(const std::string& name, const std::string& counter) const {
        return spreadOf(counterValues(name, counter));
    }

private:
    struct Times {
        double cpuNanoseconds;
        double realNanoseconds;
    };

    std::vector<double> ofRuns(const std::string& name, double Times::*time) const;

    std::map<std::string, Times> medians;
    std::map<std::string, std::vector<std::map<std::string, double>>> runCounters;
    std::map<std::string, std::vector<Times>> runTimes;
};

// Reads the library's arguments and runs every registered benchmark into the reporter; false,
// after saying so, when an argument is not the library's.
bool runBenchmarks(int argc, char** argv, MedianReporter& reporter);
