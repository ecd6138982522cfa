#pragma once

#include "scene/Color.h"
#include "scene/DisplayLink.h"
#include "scene/Fog.h"

// A display link with a background colour, a blending switch and fog. The renderer applies
// background and blending every frame; neither counts as a change of the display.
class zq_Scene : public zq_DisplayLink, public zq_Fog {
public:
    zq_Scene();
    ~zq_Scene() override = default;

    void setBackgroundColor(const zq_Color& newColor) { backgroundColor = newColor; }
    // Alpha 1.
    void setBackgroundColor(float red, float green, float blue);
    zq_Color getBackgroundColor() const { return backgroundColor; }

    void setBlendMode(bool on) { blending = on; }
    bool getBlendMode() const { return blending; }

private:
    zq_Color backgroundColor{0.0, 0.0, 0.0, 1.0};
    bool blending = false;
};
