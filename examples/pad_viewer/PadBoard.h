#pragma once

#include "app/PadInput.h"
#include "model/Model.h"
#include "scene/Projection.h"
#include "shape/IndexFaceSet.h"

class zq_Scene;

// Pad records drawn with the toolkit as a board of panels, one per pad, four across and
// four down in an 800 x 600 view: six axis bars (horizontal and vertical of sticks 1, 2, 3),
// the hat's eight directions around its centre, the up, down, left and right flags, and the
// 32 buttons as dots. Everything is a flat-coloured block seen through an orthographic
// projection with one unit to a pixel.
class PadBoard {
public:
    static constexpr int panelCount = zqut_PadInput::maximumPads;
    static constexpr int width = 800;
    static constexpr int height = 600;

    PadBoard();
    PadBoard(const PadBoard&) = delete;
    PadBoard& operator=(const PadBoard&) = delete;

    // Adds every model to the scene and gives it the board's background and projection;
    // the scene's camera is left where it is and must look down -Z at the origin.
    void addTo(zq_Scene& scene);
    // Shows the first `count` pads (at most panelCount) and hides the other panels.
    void show(const zqut_PadState* pads, int count);

private:
    struct Panel {
        zq_Model background;
        zq_Model tracks[6];
        zq_Model fills[6];
        zq_Model hat[9];   // eight directions clockwise from up, then the centre
        zq_Model flags[4]; // up, down, left, right
        zq_Model buttons[32];
    };

    void layOut(int index);
    void showPad(int index, const zqut_PadState& pad);

    zq_IndexFaceSet block;
    zq_Ortho projection{-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, 1.0, 200.0};
    Panel panels[panelCount];
    // The centre of each panel.
    double panelX[panelCount] = {};
    double panelY[panelCount] = {};
};
