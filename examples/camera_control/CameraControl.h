// The mouse camera controller: the middle button pans, the right button orbits about the
// focus, the wheel (or the left and right buttons together, or Shift with the right button)
// moves towards or away from it. The framework runs the controller on its default camera in
// every frame once camera control is on; here a ring of blocks around a column gives the
// eye something to hold on to.
#pragma once

#include "app/Application.h"
#include "scene/PresetMaterials.h"
#include "shape/IndexFaceSet.h"

#include <cmath>
#include <numbers>

class CameraControl : public zqut_Application {
public:
    static constexpr int blockCount = 8;

    // Set-up: the column, the ring, the guides and the controller.
    void setUp() {
        resizeWindow(640, 480);
        setBackgroundColor(0.55, 0.7, 0.85);
        showAxesAndGrid(zqut_GuideGridXZ);

        columnShape.makeBlock(8, 40, 8);
        column.setShape(&columnShape);
        column.setMaterial(zqMaterial::Beige());
        column.glMoveTo(0, 20, 0);
        addModel(&column);

        blockShape.makeBlock(8, 8, 8);
        for (int i = 0; i < blockCount; ++i) {
            const double around = 2.0 * std::numbers::pi * i / blockCount;
            blocks[i].setShape(&blockShape); // one shape, drawn by several models
            blocks[i].setMaterial(i % 2 ? zqMaterial::Orange() : zqMaterial::Navy());
            blocks[i].glMoveTo(35 * std::cos(around), 4, 35 * std::sin(around));
            blocks[i].glAngle(-around, 0, 0);
            addModel(&blocks[i]);
        }

        // The controller turns the camera about its focus, which starts at the origin.
        camera.glMoveTo(0, 50, 110);
        camera.glFocus(0, 10, 0);
        setCameraControl(true);
        show();
    }

    // Update: nothing to do; nextFrame has moved the camera after the mouse already.
    void update() {}

private:
    zq_IndexFaceSet columnShape;
    zq_IndexFaceSet blockShape;
    zq_Model column;
    zq_Model blocks[blockCount];
};
