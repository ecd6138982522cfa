/*
 * Keeps the components in range by passing every store, from constructors, assignment and setters
 * alike, through the four-float init, which checks all four before writing one. A refused store
 * leaves the colour as it was, so a constructor given a bad value keeps the member default, opaque
 * black.
 */
#include "scene/Color.h"

#include "window/Report.h"

#include <cmath>

namespace {
bool inRange(float component) {
    // 1.00005 passes and is stored unclamped, 1.001 is refused. NaN fails both comparisons and is
    // refused too.
    const double value = component;
    return value >= -zq_ColorEpsilon && value <= 1.0 + zq_ColorEpsilon;
}
} // namespace

zq_Color::zq_Color(double red, double green, double blue, double alpha)
    : zq_BaseObject(ZQ_TYPE_COLOR) {
    set(red, green, blue, alpha);
}

// The base holds only the type tag, which is the same for every colour.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
zq_Color::zq_Color(const zq_Color& other) : zq_BaseObject(ZQ_TYPE_COLOR) {
    init(other.rgba[0], other.rgba[1], other.rgba[2], other.rgba[3]);
}

// Safe on itself: init takes the components by value.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
zq_Color& zq_Color::operator=(const zq_Color& other) {
    init(other.rgba[0], other.rgba[1], other.rgba[2], other.rgba[3]);
    return *this;
}

bool zq_Color::init(float red, float green, float blue, float alpha) {
    if (!inRange(red) || !inRange(green) || !inRange(blue) || !inRange(alpha)) {
        zq_ReportError("zq_Color", "init", 1, "Color Value Error,");
        return false;
    }
    rgba[0] = red;
    rgba[1] = green;
    rgba[2] = blue;
    rgba[3] = alpha;
    return true;
}

void zq_Color::init() {
    init(0.0f, 0.0f, 0.0f, 1.0f);
}

bool zq_Color::set(double red, double green, double blue, double alpha) {
    return init(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                static_cast<float>(alpha));
}

bool zq_Color::setR(double red) {
    // The other three components were accepted before and pass again, so a refusal here comes from
    // the new value.
    return init(static_cast<float>(red), rgba[1], rgba[2], rgba[3]);
}

bool zq_Color::setG(double green) {
    return init(rgba[0], static_cast<float>(green), rgba[2], rgba[3]);
}

bool zq_Color::setB(double blue) {
    return init(rgba[0], rgba[1], static_cast<float>(blue), rgba[3]);
}

bool zq_Color::setA(double alpha) {
    return init(rgba[0], rgba[1], rgba[2], static_cast<float>(alpha));
}

bool zq_Color::operator==(const zq_Color& other) const {
    // Not transitive: 0.5 equals 0.50006 and that equals 0.50012, but 0.5 and 0.50012 differ.
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(static_cast<double>(rgba[i]) - other.rgba[i]) >= zq_ColorEpsilon)
            return false;
    }
    return true;
}
