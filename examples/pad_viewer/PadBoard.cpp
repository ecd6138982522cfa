/*
 * Builds a board of flat blocks once, then redraws pad records by changing only draw modes,
 * materials and the scale and position of the axis fills. The constructor lays out each panel
 * around a centre kept in panelX and panelY; showPad needs those centres later to place the fills.
 * addTo puts all the models into a scene, and each show call hides or reveals whole panels before
 * showPad updates the visible ones.
 */
#include "PadBoard.h"

#include "scene/Material.h"
#include "scene/Scene.h"

#include <cmath>

namespace {

constexpr double panelWidth = 200;
constexpr double panelHeight = 150;
// Axis bars: 90 wide, centred at this x, one every 15 units from the top.
constexpr double barCentre = -47;
// Half the track's width, so a fill at full deflection reaches exactly one end of its track.
constexpr double barHalfWidth = 45;
constexpr double barTop = 52;
constexpr double barStep = 15;
constexpr double barHeight = 10;
// The hat ring and the direction cross, beside the bars.
constexpr double hatX = 30;
constexpr double hatY = 25;
constexpr double hatRadius = 21;
constexpr double flagsX = 80;
constexpr double cell = 8;
// Two rows of sixteen button dots along the bottom.
constexpr double buttonLeft = -82.5;
// Cells are 8 wide, so a step of 11 leaves gaps of 3; sixteen columns run from -82.5 to 82.5,
// centred on the panel.
constexpr double buttonStep = 11;
constexpr double buttonTop = -44;

// Emission alone carries the colour, so a block looks the same from every side and needs no light
// in the scene.
zq_Material flat(double red, double green, double blue) {
    zq_Material material;
    material.setAmbientDiffuse(0, 0, 0);
    material.setSpecular(0, 0, 0);
    material.setEmission(red, green, blue);
    return material;
}

// The board's colours, made once.
struct Colours {
    zq_Material panel = flat(0.14, 0.14, 0.17);
    zq_Material off = flat(0.30, 0.30, 0.34);
    zq_Material on = flat(1.0, 0.82, 0.2);
    zq_Material horizontal = flat(0.3, 0.6, 1.0);
    zq_Material vertical = flat(0.4, 0.9, 0.4);
};

// The set is built on the first call and shared by every later one.
const Colours& colours() {
    static const Colours made;
    return made;
}

// A block of the board: `depth` puts backgrounds behind what is drawn on them.
void place(zq_Model& model, zq_IndexFaceSet& block, double x, double y, double width, double height,
           double depth, const zq_Material& material) {
    model.setShape(&block);
    // The shared block measures 1 x 1 x 1, so the scale factors are the drawn size in units.
    model.setScale(width, height, 1.0);
    model.glMoveTo(x, y, depth);
    model.setMaterial(material);
}

// A draw mode of 0 draws nothing while the model stays in the scene.
void setShown(zq_Model& model, bool shown) {
    model.setDrawMode(shown ? zq_DrawFaces : 0);
}

} // namespace

PadBoard::PadBoard() {
    block.makeBlock(1, 1, 1);
    for (int index = 0; index < panelCount; ++index)
        layOut(index);
}

// Panels fill row by row from the top left, with y pointing up. Index 5 is column 1, row 1, so its
// centre is x = -400 + 200 * 1.5 = -100 and y = 300 - 150 * 1.5 = 75.
void PadBoard::layOut(int index) {
    Panel& panel = panels[index];
    const int column = index % 4;
    const int row = index / 4;
    const double x = -width / 2.0 + panelWidth * (column + 0.5);
    const double y = height / 2.0 - panelHeight * (row + 0.5);
    panelX[index] = x;
    panelY[index] = y;
    place(panel.background, block, x, y, panelWidth - 10, panelHeight - 10, -4, colours().panel);
    for (int axis = 0; axis < 6; ++axis) {
        place(panel.tracks[axis], block, x + barCentre, y + barTop - barStep * axis,
              2 * barHalfWidth, barHeight, -2, colours().off);
        // The width of 1 is only a placeholder; showPad sets the real length and centre before it
        // shows a fill.
        place(panel.fills[axis], block, x + barCentre, y + barTop - barStep * axis, 1, barHeight, 0,
              axis % 2 == 0 ? colours().horizontal : colours().vertical);
    }
    for (int direction = 0; direction < 9; ++direction) {
        // Sine for x and cosine for y make the angle run clockwise from up: direction 2 lies at
        // the right. Index 8 gets radius 0 and lands on the centre.
        const double angle = direction * M_PI / 4;
        const double radius = direction < 8 ? hatRadius : 0;
        // Whole pixels, so that every cell looks the same.
        place(panel.hat[direction], block, x + hatX + std::round(radius * std::sin(angle)),
              y + hatY + std::round(radius * std::cos(angle)), cell, cell, 0, colours().off);
    }
    const double flagOffsets[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    for (int flag = 0; flag < 4; ++flag)
        place(panel.flags[flag], block, x + flagsX + flagOffsets[flag][0] * (cell + 2),
              y + hatY + flagOffsets[flag][1] * (cell + 2), cell, cell, 0, colours().off);
    for (int button = 0; button < 32; ++button) {
        // Button 17 falls in column 1 of the second row, at offset (-71.5, -55) from the panel's
        // centre.
        const int buttonColumn = button % 16;
        const int buttonRow = button / 16;
        place(panel.buttons[button], block, x + buttonLeft + buttonStep * buttonColumn,
              y + buttonTop - buttonStep * buttonRow, cell, cell, 0, colours().off);
    }
}

void PadBoard::addTo(zq_Scene& scene) {
    scene.setBackgroundColor(0.05f, 0.05f, 0.06f);
    scene.setProjection(&projection);
    for (Panel& panel : panels) {
        scene.addModel(&panel.background);
        for (zq_Model& model : panel.tracks)
            scene.addModel(&model);
        for (zq_Model& model : panel.fills)
            scene.addModel(&model);
        for (zq_Model& model : panel.hat)
            scene.addModel(&model);
        for (zq_Model& model : panel.flags)
            scene.addModel(&model);
        for (zq_Model& model : panel.buttons)
            scene.addModel(&model);
    }
}

// Reads only the records below `count`; with a count of 0 every panel is hidden and `pads` is not
// touched.
void PadBoard::show(const zqut_PadState* pads, int count) {
    for (int index = 0; index < panelCount; ++index) {
        Panel& panel = panels[index];
        const bool shown = index < count;
        setShown(panel.background, shown);
        for (zq_Model& model : panel.tracks)
            setShown(model, shown);
        for (zq_Model& model : panel.hat)
            setShown(model, shown);
        for (zq_Model& model : panel.flags)
            setShown(model, shown);
        for (zq_Model& model : panel.buttons)
            setShown(model, shown);
        // Fills start hidden on every call because showPad reveals only non-zero axes; otherwise a
        // stick back at rest would keep its last bar.
        for (zq_Model& model : panel.fills)
            setShown(model, false);
        if (shown)
            showPad(index, pads[index]);
    }
}

void PadBoard::showPad(int index, const zqut_PadState& pad) {
    Panel& panel = panels[index];
    // Bars in slot order: horizontal 1, vertical 1, horizontal 2 ...
    for (int axis = 0; axis < 6; ++axis) {
        const int value = axis % 2 == 0 ? pad.horizontal[axis / 2] : pad.vertical[axis / 2];
        if (value == 0)
            continue; // a block cannot be scaled to nothing
        // A value of 1000 spans the half width. The block is scaled about its middle, so its
        // centre moves by half the length: -500 gives a length of 22.5 centred 11.25 left of the
        // track's middle.
        const double length = std::abs(value) / 1000.0 * barHalfWidth;
        const double from = panelX[index] + barCentre;
        zq_Model& fill = panel.fills[axis];
        fill.setScale(length, barHeight, 1.0);
        fill.glMoveTo(from + (value < 0 ? -length : length) / 2,
                      panelY[index] + barTop - barStep * axis, 0);
        setShown(fill, true);
    }
    // The nearest of the eight directions; the centre when the hat is centred.
    const int lit = pad.hat < 0 ? 8 : static_cast<int>((pad.hat + 2250LL) / 4500 % 8);
    // Directions are 4500 hat units apart, and adding 2250 rounds to the nearest: 33750 gives
    // 36000 / 4500 = 8, which the remainder wraps to 0, up. Every cell is set on each call, so the
    // previously lit one goes dark.
    for (int direction = 0; direction < 9; ++direction)
        panel.hat[direction].setMaterial(direction == lit ? colours().on : colours().off);
    // The order must match flagOffsets in layOut, which placed the cells by the same index.
    const bool flags[4] = {pad.up != 0, pad.down != 0, pad.left != 0, pad.right != 0};
    for (int flag = 0; flag < 4; ++flag)
        panel.flags[flag].setMaterial(flags[flag] ? colours().on : colours().off);
    for (int button = 0; button < 32; ++button)
        panel.buttons[button].setMaterial(pad.buttons[button] ? colours().on : colours().off);
}
