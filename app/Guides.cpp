#include "app/Guides.h"

#include "scene/DisplayLink.h"

#include <numbers>

namespace {

constexpr double minimumGridScale = 1e-8;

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
    if (scale < minimumGridScale)
        return;
    gridScale = scale;
    scaleAxes();
    for (zq_Model& grid : gridModels)
        grid.setScale(scale);
}

void zqut_Guides::setGridCount(std::int32_t count) {
    if (count <= 0)
        return;
    gridCount = count;
    rebuildGrid();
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

void zqut_Guides::rebuildGrid() {
    // The half is an integer, so an odd count leaves one line on the +x and one on the -z side
    // beyond the ends of the lines that cross it: the grid is then neither centred nor closed.
    const std::int32_t half = gridCount / 2;
    gridLines.clearLines(true);
    for (std::int32_t i = 0; i <= gridCount; ++i) {
        const double across = i - half;
        const double along = half - i;
        gridLines.addLine(zq_Vector(across, 0.0, -half), zq_Vector(across, 0.0, half));
        gridLines.addLine(zq_Vector(half, 0.0, along), zq_Vector(-half, 0.0, along));
    }
}

void zqut_Guides::scaleAxes() {
    const std::int32_t halfCells = gridCount / 2; // rounded down
    const double length = halfCells * gridScale;
    for (zq_Model& axis : axisModels)
        axis.setScale(length);
}
