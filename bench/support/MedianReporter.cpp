/*
 * Receives finished runs from the benchmark library, prints them through the console reporter and
 * files their times and counters under the benchmark's name for later lookup. Medians are held
 * apart from individual runs, so a benchmark can have one without the other. The lookups give
 * useful answers only after runBenchmarks has returned true.
 */
#include "bench/support/MedianReporter.h"

namespace {

std::string nameOf(const benchmark::BenchmarkReporter::Run& run) {
    // Repetitions and their aggregates share this name, which is what lets a median be matched
    // with its runs.
    const benchmark::BenchmarkName& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

double toNanoseconds(double time, benchmark::TimeUnit unit) {
    // The multiplier is the number of units in a second: 5 ms is 5 / 1000 * 1e9 = 5,000,000 ns.
    return time / benchmark::GetTimeUnitMultiplier(unit) * 1e9;
}

} // namespace

// No colour codes: the output is usually read from a log.
MedianReporter::MedianReporter() : ConsoleReporter(OO_Tabular) {}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        const std::string name = nameOf(run);
        if (run.run_type == Run::RT_Iteration) {
            // An entry is added even when the run has no counters, so the entries stay in step
            // with runTimes.
            std::map<std::string, double>& kept = runCounters[name].emplace_back();
            for (const auto& [counter, value] : run.counters)
                kept[counter] = value.value;
            runTimes[name].push_back({toNanoseconds(run.GetAdjustedCPUTime(), run.time_unit),
                                      toNanoseconds(run.GetAdjustedRealTime(), run.time_unit)});
        }
        // A benchmark run once has no aggregates: its run is its median.
        const bool median = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                              : run.repetitions <= 1;
        // With five repetitions, the five runs fail this test and only the aggregate named
        // "median" sets the value; mean and deviation are passed over.
        if (median)
            medians[name] = {toNanoseconds(run.GetAdjustedCPUTime(), run.time_unit),
                             toNanoseconds(run.GetAdjustedRealTime(), run.time_unit)};
    }
}

double MedianReporter::cpuNanoseconds(const std::string& name) const {
    const auto found = medians.find(name);
    return found == medians.end() ? -1.0 : found->second.cpuNanoseconds;
}

double MedianReporter::realNanoseconds(const std::string& name) const {
    const auto found = medians.find(name);
    return found == medians.end() ? -1.0 : found->second.realNanoseconds;
}

const std::vector<std::map<std::string, double>>&
MedianReporter::counters(const std::string& name) const {
    // The result is a reference, so an unknown name needs an empty list that outlives the call.
    static const std::vector<std::map<std::string, double>> none;
    const auto found = runCounters.find(name);
    return found == runCounters.end() ? none : found->second;
}

// The member pointer picks CPU or wall time, so both public lookups share this loop.
std::vector<double> MedianReporter::ofRuns(const std::string& name, double Times::*time) const {
    std::vector<double> times;
    if (const auto found = runTimes.find(name); found != runTimes.end())
        for (const Times& run : found->second)
            times.push_back(run.*time);
    return times;
}

std::vector<double> MedianReporter::cpuNanosecondsOfRuns(const std::string& name) const {
    return ofRuns(name, &Times::cpuNanoseconds);
}

std::vector<double> MedianReporter::realNanosecondsOfRuns(const std::string& name) const {
    return ofRuns(name, &Times::realNanoseconds);
}

std::vector<double> MedianReporter::counterValues(const std::string& name,
                                                  const std::string& counter) const {
    std::vector<double> values;
    for (const std::map<std::string, double>& run : counters(name))
        if (const auto found = run.find(counter); found != run.end())
            values.push_back(found->second);
    return values;
}

bool runBenchmarks(int argc, char** argv, MedianReporter& reporter) {
    // Initialize takes the flags it knows out of argv and lowers argc; whatever remains besides
    // the program name is reported as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
