#pragma once

#include <string>
#include <vector>

class MedianReporter;

// How one piece of work grows from 10,000 to 100,000 of something: the benchmarks, by the
// names MedianReporter keeps, that time it at either count.
struct GrowthRow {
    std::string label;
    std::string small;
    std::string large;
};

// Prints the rows' median wall times and the ratio large / small with its spread and "met" or
// "MISSED" against the target, under a heading that names the repetitions and above a line that
// names the target, and keeps each row as a figure and two points of the growth plot
// (Figures.h). Linear growth gives 10. A row whose benchmarks did not both run is left out.
void printGrowthTable(const MedianReporter& medians, int repetitions, double targetRatio,
                      const std::vector<GrowthRow>& rows);
