#pragma once

#include "scene/Color.h"
#include "shape/BaseObject.h"

// What a window draws, with its background colour and blending switch.
class zq_Scene : public zq_BaseObject {
public:
    zq_Scene();
    virtual ~zq_Scene() = default;

    void setBackgroundColor(const zq_Color& color) { backgroundColor = color; }
    void setBackgroundColor(float red, float green, float blue);
    zq_Color getBackgroundColor() const { return backgroundColor; }

    void setBlendMode(bool on) { blending = on; }
    bool getBlendMode() const { return blending; }

private:
    zq_Color backgroundColor{0.0, 0.0, 0.0, 1.0};
    bool blending = false;
};
