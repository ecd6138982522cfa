#pragma once

class zq_Line;
class zq_Model;

// Draws, unlit, the edges of an indexed face set (one indexed draw) or of a line shape (edge
// by edge, with per-edge widths, reverse order and per-edge palette colours).
class zq_LineDraw {
public:
    virtual ~zq_LineDraw() = default;

    void drawLines(const zq_Model& model);
    void setArrayMode(bool on) { arrayMode = on; }
    bool getArrayMode() const { return arrayMode; }

private:
    void drawLineShape(const zq_Model& model, zq_Line& shape);

    bool arrayMode = false;
};
