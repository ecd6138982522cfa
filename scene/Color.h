#pragma once

#include "shape/BaseObject.h"

// The single-precision 0.0001 widened to double: the margin allowed outside 0 ... 1.
inline constexpr double zq_ColorEpsilon = static_cast<double>(0.0001f);

// One RGBA colour. The four components are stored as contiguous floats (red first), so that
// data() can be handed to OpenGL as a four-float vector. Every stored component lies within
// -epsilon ... 1 + epsilon; a set that would leave that range is refused as a whole.
class zq_Color : public zq_BaseObject {
public:
    zq_Color(double red = 0.2, double green = 0.2, double blue = 0.2, double alpha = 1.0);
    zq_Color(const zq_Color& other);
    zq_Color& operator=(const zq_Color& other);
    virtual ~zq_Color() = default;

    // The one validating store: all four components, or none and a "Color Value Error," report.
    bool init(float red, float green, float blue, float alpha);
    // (0, 0, 0, 1).
    void init();

    // Doubles are rounded to single precision first, then validated as by init.
    bool set(double red, double green, double blue, double alpha);
    bool setR(double red);
    bool setG(double green);
    bool setB(double blue);
    bool setA(double alpha);

    double getR() const { return rgba[0]; }
    double getG() const { return rgba[1]; }
    double getB() const { return rgba[2]; }
    double getA() const { return rgba[3]; }

    const float* data() const { return rgba; }

    // Each component differs by less than epsilon.
    bool operator==(const zq_Color& other) const;

private:
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
