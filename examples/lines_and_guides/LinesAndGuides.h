// Line shapes and the framework's guides: the three coordinate axes (x red, y green, z blue)
// and the grid in the ground plane, with a helix and a square drawn from line segments of
// their own colours and widths beside them.
#pragma once

#include "app/Application.h"
#include "shape/Line.h"

#include <cmath>
#include <numbers>

class LinesAndGuides : public zqut_Application {
public:
    // Set-up: the guides, then the line shapes and the models that place and colour them.
    void setUp() {
        resizeWindow(640, 480);
        setBackgroundColor(0.95, 0.95, 0.92);
        // Axes and the XZ grid: flag bits 1, 2, 4 and 8.
        showAxesAndGrid(zqut_GuideAxisX | zqut_GuideAxisY | zqut_GuideAxisZ | zqut_GuideGridXZ);

        // A helix of 120 segments: a line shape is a set of segments between points.
        constexpr int steps = 120;
        for (int i = 0; i < steps; ++i)
            helixLine.addLine(helixPoint(i, steps), helixPoint(i + 1, steps));
        helix.setShape(&helixLine);
        helix.setLineColor(0.8f, 0.2f, 0.6f);
        helix.setWidth(3.0);
        helix.glMoveTo(-20, 0, 0);

        // A unit square, scaled up by its model and drawn with thick lines.
        const zq_Vector corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i)
            squareLine.addLine(corners[i], corners[(i + 1) % 4]);
        square.setShape(&squareLine);
        square.setLineColor(0.1f, 0.4f, 0.9f);
        square.setWidth(6.0);
        square.setScale(20.0);
        square.glMoveTo(10, 0, -10);

        // setShape chose the draw mode from the shape's kind: lines for a line shape.
        addModel(&helix);
        addModel(&square);

        camera.glMoveTo(60, 55, 90);
        camera.glFocus(0, 10, 0);
        show();
    }

    // Update: nothing moves; the picture stays as set up.
    void update() {}

private:
    static zq_Vector helixPoint(int step, int steps) {
        const double turn = 4.0 * 2.0 * std::numbers::pi * step / steps;
        return {8.0 * std::cos(turn), 40.0 * step / steps, 8.0 * std::sin(turn)};
    }

    zq_Line helixLine;
    zq_Line squareLine;
    zq_Model helix;
    zq_Model square;
};
