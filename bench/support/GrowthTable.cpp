/*
 * Turns the medians and runs held by a MedianReporter into a printed table and, in the same pass,
 * into the figures and curve points that writeFigures later exports. The benchmarks must have run
 * before, since the rows are looked up by name in the reporter.
 */
#include "bench/support/GrowthTable.h"

#include "bench/support/Figures.h"
#include "bench/support/MedianReporter.h"

#include <cstdio>

namespace {

constexpr int smallCount = 10000;
constexpr int largeCount = 100000;

void keepCurve(const std::string& series, int count, const std::vector<double>& nanoseconds) {
    std::vector<double> perItem;
    // Dividing by the count makes linear growth a flat line: 5 ms for 10,000 items and 50 ms for
    // 100,000 are both 500 ns per item.
    for (const double time : nanoseconds)
        perItem.push_back(time / count);
    keepCurvePoint({"growth", series, static_cast<double>(count), spreadOf(perItem)});
}

} // namespace

void printGrowthTable(const MedianReporter& medians, int repetitions, double targetRatio,
                      const std::vector<GrowthRow>& rows) {
    keepPlot({"growth", "Time per item against the count (flat is linear growth)", "items",
              "ns per item (wall time)", true, true});
    std::printf("\nSummary (median wall time of %d repetitions; ratio: median, lowest ... highest "
                "of the repetitions paired in order)\n",
                repetitions);
    std::printf("  %-48s %12s %12s %7s %17s\n", "", "10,000", "100,000", "ratio", "spread");
    for (const GrowthRow& row : rows) {
        const double small = medians.realNanoseconds(row.small);
        const double large = medians.realNanoseconds(row.large);
        // The reporter answers -1 for a name it has no median for; this test also keeps the
        // division below from a zero divisor.
        if (small <= 0 || large <= 0)
            continue; // filtered out on the command line
        const std::vector<double> smallRuns = medians.realNanosecondsOfRuns(row.small);
        const std::vector<double> largeRuns = medians.realNanosecondsOfRuns(row.large);
        // The large runs are the numerators. Without individual runs the spread shrinks to the
        // ratio itself.
        const Spread ratio = pairedRatio(large / small, largeRuns, smallRuns);
        // The verdict rests on the ratio of medians alone; a highest paired ratio above the target
        // does not change it.
        const char* verdict = ratio.median <= targetRatio ? "met" : "MISSED";
        std::printf("  %-48s %9.2f ms %9.2f ms %7.2f %7.2f ... %6.2f  %s\n", row.label.c_str(),
                    small * 1e-6, large * 1e-6, ratio.median, ratio.low, ratio.high, verdict);
        keepFigure({"growth", row.label + ", 100k / 10k", ratio, "", atMost(targetRatio), verdict});
        // When only the median is known, it stands in as a single run, so the point still appears
        // on the curve.
        keepCurve(row.label, smallCount, smallRuns.empty() ? std::vector{small} : smallRuns);
        keepCurve(row.label, largeCount, largeRuns.empty() ? std::vector{large} : largeRuns);
    }
    std::printf("  (target: ratio <= %.0f)\n", targetRatio);
}
