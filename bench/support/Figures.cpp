/*
 * Collects benchmark results in three file-wide lists and writes them out as one JSON document.
 * Callers first reduce repeated measurements to a Spread, with spreadOf, pairedRatio or once, then
 * hand over figures, points and plots. The lists only grow and are not cleared by writing, so
 * writeFigures belongs after the last keep call. Nothing here locks them.
 */
#include "bench/support/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::vector<Figure> figures;
std::vector<CurvePoint> points;
std::vector<Plot> plots;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Quotes and backslashes would end or alter the JSON string, so each gets a backslash in
        // front.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            // Bytes from 0x80 up also come here, because the test above compares them as unsigned,
            // so UTF-8 text passes unchanged.
            out += c;
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinity: such a value is written as null.
std::string number(double value) {
    if (!std::isfinite(value))
        return "null";
    char text[32];
    // Six significant digits: 1234567.8 is written as 1.23457e+06, which JSON accepts.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string spreadFields(const Spread& spread) {
    return "\"median\": " + number(spread.median) + ", \"low\": " + number(spread.low) +
           ", \"high\": " + number(spread.high) + ", \"runs\": " + std::to_string(spread.count);
}

// One item a line.
template <typename Item, typename Text>
std::string arrayOf(const std::vector<Item>& items, Text text) {
    std::string out = "[";
    // The first item gets no comma and later ones do; an empty list gives "[]".
    const char* separator = "\n  ";
    for (const Item& item : items) {
        out += separator;
        out += text(item);
        separator = ",\n  ";
    }
    return out + "]";
}

} // namespace

Spread spreadOf(std::vector<double> values) {
    // A NaN would break the sort's ordering; neither it nor an infinity is a measurement.
    std::erase_if(values, [](double value) { return !std::isfinite(value); });
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    // Of 1, 5, 9 the middle index is 1 and the median 5; of 1, 3, 5, 9 it is 2 and the median (3 +
    // 5) / 2 = 4.
    const std::size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back(), true, static_cast<int>(values.size())};
}

Spread once(double value) {
    return {value, value, value, true, 0};
}

Spread pairedRatio(double medianRatio, const std::vector<double>& numerators,
                   const std::vector<double>& denominators) {
    std::vector<double> ratios;
    // Surplus runs on the longer side are ignored, and a pair with a zero or negative denominator
    // is dropped whole, so later pairs stay aligned.
    for (std::size_t i = 0; i < numerators.size() && i < denominators.size(); ++i)
        if (denominators[i] > 0)
            ratios.push_back(numerators[i] / denominators[i]);
    Spread spread = spreadOf(ratios);
    if (!spread.present)
        return once(medianRatio);
    // The ratio of the medians can differ from the median of the ratios: 2, 4, 9 over 1, 4, 3
    // gives ratios 2, 1, 3 with median 2, but medians 4 / 3 = 1.33.
    spread.median = medianRatio;
    return spread;
}

std::string atMost(double limit) {
    return "<= " + number(limit);
}

std::string atLeast(double limit) {
    return ">= " + number(limit);
}

void keepFigure(const Figure& figure) {
    if (figure.value.present)
        figures.push_back(figure);
}

void keepCurvePoint(const CurvePoint& point) {
    if (point.y.present)
        points.push_back(point);
}

void keepPlot(const Plot& plot) {
    plots.push_back(plot);
}

bool writeFigures(const std::string& program) {
    const char* path = std::getenv("ZQ_BENCH_FIGURES");
    // An unset or empty variable counts as success, so callers can return this result as their
    // exit status.
    if (!path || !*path)
        return true;
    std::FILE* file = std::fopen(path, "w");
    if (!file) {
        std::fprintf(stderr, "cannot write the figures to %s\n", path);
        return false;
    }
    const auto figureText = [](const Figure& figure) {
        return "{\"area\": " + quoted(figure.area) + ", \"name\": " + quoted(figure.name) + ", " +
               spreadFields(figure.value) + ", \"unit\": " + quoted(figure.unit) +
               ", \"target\": " + quoted(figure.target) +
               ", \"verdict\": " + quoted(figure.verdict) + "}";
    };
    const auto plotText = [](const Plot& plot) {
        return "{\"name\": " + quoted(plot.name) + ", \"title\": " + quoted(plot.title) +
               ", \"x_label\": " + quoted(plot.xLabel) + ", \"y_label\": " + quoted(plot.yLabel) +
               ", \"log_x\": " + (plot.logX ? "true" : "false") +
               ", \"log_y\": " + (plot.logY ? "true" : "false") + "}";
    };
    const auto pointText = [](const CurvePoint& point) {
        return "{\"plot\": " + quoted(point.plot) + ", \"series\": " + quoted(point.series) +
               ", \"x\": " + number(point.x) + ", " + spreadFields(point.y) + "}";
    };
    std::string text = "{\"program\": " + quoted(program) +
                       ",\n \"figures\": " + arrayOf(figures, figureText) +
                       ",\n \"plots\": " + arrayOf(plots, plotText) +
                       ",\n \"points\": " + arrayOf(points, pointText);
    text += "}\n";
    const bool written = std::fputs(text.c_str(), file) >= 0;
    // Output is buffered, so a full disk may show only on closing; the file is closed even when
    // the write failed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "cannot write the figures to %s\n", path);
        return false;
    }
    return true;
}
