#pragma once

#include <string>
#include <vector>

// A value over the repetitions of a benchmark: their median, lowest and highest, and how many
// there were (0 for a figure worked out once, from medians).
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
    bool present = false;
    int count = 0;
};

// The median, lowest and highest of the finite values; not present when there are none.
Spread spreadOf(std::vector<double> values);
// A figure worked out once, from medians: no spread.
Spread once(double value);

// A ratio of two benchmarks given as the ratio of their medians, with the lowest and highest
// ratio of their repetitions paired in the order they ran (so the spread is of ratios actually
// measured, not of the extremes of both sides); the median alone when there are no runs.
Spread pairedRatio(double medianRatio, const std::vector<double>& numerators,
                   const std::vector<double>& denominators);

// One line of a program's summary as the performance report shows it: a ratio (or a value in
// the unit given) with its spread, the target it is held against ("<= 12", ">= 0.5", empty for
// none) and the program's verdict ("met", "MISSED", or another word that says why not).
struct Figure {
    std::string area;
    std::string name;
    Spread value;
    std::string unit;
    std::string target;
    std::string verdict;
};

// Targets as a figure writes them: "<= 1.05", ">= 0.5".
std::string atMost(double limit);
std::string atLeast(double limit);

// One measured point of a curve: a series of a plot, at x.
struct CurvePoint {
    std::string plot;
    std::string series;
    double x = 0;
    Spread y;
};

// A plot's title and axes; an axis with log set is drawn on a logarithmic scale.
struct Plot {
    std::string name;
    std::string title;
    std::string xLabel;
    std::string yLabel;
    bool logX = false;
    bool logY = false;
};

// Figures, curves and plots kept until writeFigures; what is not present is left out.
void keepFigure(const Figure& figure);
void keepCurvePoint(const CurvePoint& point);
void keepPlot(const Plot& plot);

// Writes what was kept as JSON to the file that the environment variable ZQ_BENCH_FIGURES
// names (bench/README.md describes it); does nothing when it is not set. False, after saying
// so on standard error, when the file cannot be written.
bool writeFigures(const std::string& program);
