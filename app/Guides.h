#pragma once

#include "model/Model.h"
#include "shape/Line.h"

#include <cstdint>

class zq_DisplayLink;

// Flag bits of addTo: which guides a scene shows.
enum zqut_GuideFlag : std::int32_t {
    zqut_GuideAxisX = 1,
    zqut_GuideAxisY = 2,
    zqut_GuideAxisZ = 4,
    zqut_GuideGridXZ = 8,
    zqut_GuideGridXY = 16,
    zqut_GuideGridYZ = 32,
};

// Orientation guides: the three coordinate axes in red, green and blue, each reaching from
// the origin to the grid's edge, and square grids through the origin in the XZ, XY and YZ
// planes, all built from line shapes and ready to be added to a scene.
class zqut_Guides {
public:
    // A grid of 20 cells of 5 units along each side.
    zqut_Guides();
    zqut_Guides(const zqut_Guides&) = delete;
    zqut_Guides& operator=(const zqut_Guides&) = delete;

    // The world size of one cell; the axes grow with it. Below 1e-8, NaN, or so large that the
    // axes would be infinitely long: ignored.
    void setGridScale(double scale);
    // Cells along each side; the grid is rebuilt and the axes rescaled. 0 or less ignored, and
    // so are counts whose segments cannot be numbered (above 536,870,910) or do not fit in
    // memory (the grid stays as it was).
    void setGridCount(std::int32_t count);
    // Adds the models of the set zqut_GuideFlag bits to the scene, in the order X, Y, Z axis,
    // XZ, XY, YZ grid; a model already there moves to the end of its list.
    void addTo(zq_DisplayLink& scene, std::int32_t flags);

    // The segments shared by the three grid models, in model units of one cell.
    zq_Line gridLines;
    // Grids in the XZ (0), XY (1) and YZ (2) planes.
    zq_Model gridModels[3];
    // Unit segments from the origin along x, y and z.
    zq_Line axisLines[3];
    zq_Model axisModels[3];
    std::int32_t gridCount = 20;
    double gridScale = 5.0;

private:
    // False when a segment was refused for want of memory.
    bool rebuildGrid(std::int32_t count);
    static double axisLength(std::int32_t count, double scale);
    void scaleAxes();
};
