#pragma once

#include "scene/Color.h"

#include <cstdint>

// Fog settings of a scene. Every setter marks the settings changed; the renderer takes the
// change and re-sends the fog only then. Nothing is validated but the colour and that density and
// range are finite (else they keep their values).
class zq_Fog {
public:
    // Mode and hint values as the renderer reads them.
    enum : std::int32_t { Linear = 0, Exponential = 1, Exponential2 = 2, Off = 3 };
    enum : std::int32_t { Fastest = 0, Nicest = 1, DontCare = 2 };

    zq_Fog() = default;
    virtual ~zq_Fog() = default;

    void setFogMode(std::int32_t mode);
    void setFogHint(std::int32_t hint);
    void setFogDensity(double density);
    void setFogRange(double start, double end);
    // Through the colour's validation; marks the fog changed even when the colour refuses.
    void setFogColor(const zq_Color& color);
    void setFogColor(double red, double green, double blue, double alpha);

    std::int32_t getFogMode() const { return mode; }
    std::int32_t getFogHint() const { return hint; }
    double getFogStart() const { return start; }
    double getFogEnd() const { return end; }
    double getFogDensity() const { return density; }
    const zq_Color& getFogColor() const { return color; }

    // Whether anything was set since the last call; clears the mark.
    bool takeFogChange();

private:
    std::int32_t mode = Off;
    std::int32_t hint = DontCare;
    double start = 1.0;
    double end = 5.0;
    double density = 0.35;
    bool changed = true;
    zq_Color color{0.5, 0.5, 0.5, 1.0};
};
