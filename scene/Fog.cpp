#include "scene/Fog.h"

#include <cmath>

void zq_Fog::setFogMode(std::int32_t newMode) {
    mode = newMode;
    changed = true;
}

void zq_Fog::setFogHint(std::int32_t newHint) {
    hint = newHint;
    changed = true;
}

// A NaN or infinity is kept out, as a refused colour is, and marks a change all the same.
void zq_Fog::setFogDensity(double newDensity) {
    if (std::isfinite(newDensity))
        density = newDensity;
    changed = true;
}

void zq_Fog::setFogRange(double newStart, double newEnd) {
    if (std::isfinite(newStart) && std::isfinite(newEnd)) {
        start = newStart;
        end = newEnd;
    }
    changed = true;
}

void zq_Fog::setFogColor(const zq_Color& newColor) {
    color = newColor;
    changed = true;
}

void zq_Fog::setFogColor(double red, double green, double blue, double alpha) {
    color.set(red, green, blue, alpha);
    changed = true;
}

bool zq_Fog::takeFogChange() {
    const bool was = changed;
    changed = false;
    return was;
}
