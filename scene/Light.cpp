/*
 * Fills in a light's attenuation and spot cone, passing numbers through one threshold helper so
 * that what is stored is zero or a usable finite value.
 */
#include "scene/Light.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double smallestValue = 1e-8;

// Below the threshold, NaN and infinity become exactly 0: OpenGL would make NaN of an infinite
// attenuation at distance 0.
double atLeastThreshold(double value) {
    return value >= smallestValue && std::isfinite(value) ? value : 0.0;
}
} // namespace

// The palette member is constructed after the base, so its address is handed over in the body.
zq_Light::zq_Light(std::int32_t lightType) : zq_Shape(ZQ_TYPE_LIGHT), type(lightType) {
    attachPalette(&palette);
}

void zq_Light::setAttenuation(double linear, double quadratic, double constant) {
    attenuation[0] = atLeastThreshold(linear);
    attenuation[1] = atLeastThreshold(quadratic);
    attenuation[2] = atLeastThreshold(constant);
}

double zq_Light::getAttenuation(std::int32_t index) const {
    return index >= 0 && index < 3 ? attenuation[index] : 0.0;
}

void zq_Light::setSpotExponent(double exponent) {
    spotExponent = atLeastThreshold(exponent);
}

// NaN fails the comparison and becomes 0 in the helper; 2.0 is stored as pi/2, about 1.5708.
void zq_Light::setSpotCutOff(double cutOff) {
    constexpr double rightAngle = std::numbers::pi / 2.0;
    spotCutOff = cutOff > rightAngle ? rightAngle : atLeastThreshold(cutOff);
}
