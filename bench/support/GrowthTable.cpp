#include "bench/support/GrowthTable.h"

#include "bench/support/MedianReporter.h"

#include <cstdio>

void printGrowthTable(const MedianReporter& medians, int repetitions, double targetRatio,
                      const std::vector<GrowthRow>& rows) {
    std::printf("\nSummary (median CPU time of %d repetitions)\n", repetitions);
    std::printf("  %-44s %12s %12s %7s\n", "", "10,000", "100,000", "ratio");
    for (const GrowthRow& row : rows) {
        const double small = medians.cpuNanoseconds(row.small);
        const double large = medians.cpuNanoseconds(row.large);
        if (small <= 0 || large <= 0)
            continue; // filtered out on the command line
        const double ratio = large / small;
        std::printf("  %-44s %9.2f ms %9.2f ms %7.2f  %s\n", row.label.c_str(), small * 1e-6,
                    large * 1e-6, ratio, ratio <= targetRatio ? "met" : "MISSED");
    }
    std::printf("  (target: ratio <= %.0f)\n", targetRatio);
}
