#include "app/Guides.h"

#include "scene/DisplayLink.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

constexpr double minimumGridScale = 1e-8;
// Each of the count + 1 steps adds two segments of two vertices: their IDs must stay 32-bit.
constexpr std::int32_t largestGridCount = std::numeric_limits<std::int32_t>::max() / 4 - 1;

} // namespace

zqut_Guides::zqut_Guides() {
    axisLines[0].addLine(zq_Vector(0.0, 0.0, 0.0), zq_Vector(1.0, 0.0, 0.0));
    axisLines[1].addLine(zq_Vector(0.0, 0.0, 0.0), zq_Vector(0.0, 1.0, 0.0));
    axisLines[2].addLine(zq_Vector(0.0, 0.0, 0.0), zq_Vector(0.0, 0.0, 1.0));
    axisModels[0].setLineColor(1.0f, 0.0f, 0.0f);
    axisModels[1].setLineColor(0.0f, 1.0f, 0.0f);
    axisModels[2].setLineColor(0.0f, 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) {
        axisModels[k].setShape(&axisLines[k]);
        gridModels[k].setShape(&gridLines);
    }
    gridModels[1].glAngle(0.0, std::numbers::pi / 2.0, 0.0);
    gridModels[2].glAngle(0.0, 0.0, std::numbers::pi / 2.0);
    for (int k = 0; k < 3; ++k) {
        axisModels[k].setWidth(4.0);
        gridModels[k].setWidth(1.0);
    }
    setGridScale(5.0);
    setGridCount(20);
}

void zqut_Guides::setGridScale(double scale) {
    // Written so that NaN fails too; an axis that would be infinitely long is refused with it.
    if (!(scale >= minimumGridScale) || !std::isfinite(axisLength(gridCount, scale)))
        return;
    gridScale = scale;
    scaleAxes();
    for (zq_Model& grid : gridModels)
        grid.setScale(scale);
}

void zqut_Guides::setGridCount(std::int32_t count) {
    if (count <= 0 || count > largestGridCount || !std::isfinite(axisLength(count, gridScale)))
        return;
    // A grid that does not fit in memory (each refused segment is reported) gives way to the
    // previous one, which did.
    if (!rebuildGrid(count)) {
        rebuildGrid(gridCount);
        return;
    }
    gridCount = count;
    scaleAxes();
}

void zqut_Guides::addTo(zq_DisplayLink& scene, std::int32_t flags) {
    for (int k = 0; k < 3; ++k)
        if (flags & (zqut_GuideAxisX << k))
            scene.addModel(&axisModels[k]);
    for (int k = 0; k < 3; ++k)
        if (flags & (zqut_GuideGridXZ << k))
            scene.addModel(&gridModels[k]);
}

bool zqut_Guides::rebuildGrid(std::int32_t count) {
    // The half is an integer, so an odd count leaves one line on the +x and one on the -z side
    // beyond the ends of the lines that cross it: the grid is then neither centred nor closed.
    const std::int32_t half = count / 2;
    gridLines.clearLines(true);
    for (std::int32_t i = 0; i <= count; ++i) {
        const double across = i - half;
        const double along = half - i;
        const std::int32_t before = gridLines.getElements().getEdgeCount();
        gridLines.addLine(zq_Vector(across, 0.0, -half), zq_Vector(across, 0.0, half));
        gridLines.addLine(zq_Vector(half, 0.0, along), zq_Vector(-half, 0.0, along));
        if (gridLines.getElements().getEdgeCount() != before + 2)
            return false;
    }
    return true;
}

double zqut_Guides::axisLength(std::int32_t count, double scale) {
    const std::int32_t halfCells = count / 2; // rounded down
    return halfCells * scale;
}

void zqut_Guides::scaleAxes() {
    const double length = axisLength(gridCount, gridScale);
    for (zq_Model& axis : axisModels)
        axis.setScale(length);
}
