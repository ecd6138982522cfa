#pragma once

class zq_Model;

// Draws, unlit, the vertices of an indexed face set as points.
class zq_PointDraw {
public:
    virtual ~zq_PointDraw() = default;

    void drawPoints(const zq_Model& model);
    void setArrayMode(bool on) { arrayMode = on; }
    bool getArrayMode() const { return arrayMode; }

private:
    bool arrayMode = false;
};
