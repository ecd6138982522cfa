/*
 * Pins down what a zq_Light holds after construction and what its setters make of awkward numbers.
 * The attenuation and spot setters bring an unusable value to one inside the range instead of
 * refusing it, so the tests read each value back through its getter. The spot checks run from a
 * table in which one input goes to both the exponent and the cut-off.
 */
#include "scene/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

TEST(Light, NewLightIsAnUnattenuatedNarrowSpot) {
    const zq_Light light(zq_SpotLight);
    EXPECT_EQ(light.getObjectType(), ZQ_TYPE_LIGHT);
    EXPECT_EQ(light.getLightType(), 2);
    EXPECT_EQ(light.getAttenuation(0), 0.0);
    EXPECT_EQ(light.getAttenuation(1), 0.0);
    EXPECT_EQ(light.getAttenuation(2), 1.0);
    EXPECT_EQ(light.getSpotExponent(), 0.0);
    EXPECT_EQ(light.getSpotCutOff(), std::numbers::pi / 16);
    EXPECT_NE(light.getPalette(), nullptr) << "the light attaches its own palette";
    EXPECT_EQ(light.getPaletteSize(), 0);
    EXPECT_EQ(light.getMaterialMode(), 0);
}

TEST(Light, AttenuationOutsideItsThreeIndicesIsZero) {
    zq_Light light(zq_PointLight);
    light.setAttenuation(4.0, 5.0, 6.0);
    EXPECT_EQ(light.getAttenuation(3), 0.0);
    EXPECT_EQ(light.getAttenuation(-1), 0.0);
}

TEST(Light, AttenuationBelowTheThresholdOrNotFiniteBecomesZero) {
    zq_Light light(zq_PointLight);
    // Each factor is judged by itself: -0.5 and 5e-9 turn into 0.0 while the 2.0 from the same
    // call is kept.
    light.setAttenuation(-0.5, 5e-9, 2.0);
    EXPECT_EQ(light.getAttenuation(0), 0.0);
    EXPECT_EQ(light.getAttenuation(1), 0.0);
    EXPECT_EQ(light.getAttenuation(2), 2.0);
    light.setAttenuation(std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), 1e300);
    EXPECT_EQ(light.getAttenuation(0), 0.0);
    EXPECT_EQ(light.getAttenuation(1), 0.0);
    EXPECT_EQ(light.getAttenuation(2), 1e300);
}

TEST(Light, LightTypeIsStoredAsGiven) {
    zq_Light light(zq_ParallelLight);
    light.setLightType(7);
    EXPECT_EQ(light.getLightType(), 7);
}

namespace {
// The two expected readings differ only for inputs above a right angle: 2.0 stays 2.0 as an
// exponent but becomes pi / 2, about 1.5708, as a cut-off.
struct SpotCase {
    const char* name;
    double value;
    double exponent;
    double cutOff;
};

constexpr double rightAngle = std::numbers::pi / 2;

// The threshold itself belongs to the accepted range: 1e-8 is kept, 1e-9 becomes zero.
const SpotCase spotCases[] = {
    {"Negative", -3.0, 0.0, 0.0},
    {"BelowThreshold", 1e-9, 0.0, 0.0},
    {"AtThreshold", 1e-8, 1e-8, 1e-8},
    {"Half", 0.5, 0.5, 0.5},
    {"RightAngle", rightAngle, rightAngle, rightAngle},
    {"AboveRightAngleCutOffStaysAtRightAngle", 2.0, 2.0, rightAngle},
    {"FarAboveRightAngle", 100.0, 100.0, rightAngle},
    {"NotANumberBecomesZero", std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0},
    {"InfinityBecomesZeroOrARightAngle", std::numeric_limits<double>::infinity(), 0.0, rightAngle},
    {"MinusInfinityBecomesZero", -std::numeric_limits<double>::infinity(), 0.0, 0.0},
};
} // namespace

class LightSpot : public ::testing::TestWithParam<SpotCase> {};

TEST_P(LightSpot, ExponentAndCutOffAreStoredWithinTheirRanges) {
    zq_Light light(zq_SpotLight);
    light.setSpotExponent(GetParam().value);
    light.setSpotCutOff(GetParam().value);
    EXPECT_EQ(light.getSpotExponent(), GetParam().exponent);
    EXPECT_EQ(light.getSpotCutOff(), GetParam().cutOff);
    // At the upper limit the conversion must not round past 90, so the bound is checked in degrees
    // too.
    const double degrees = light.getSpotCutOff() * 180.0 / std::numbers::pi;
    EXPECT_GE(degrees, 0.0);
    EXPECT_LE(degrees, 90.0);
}

INSTANTIATE_TEST_SUITE_P(Light, LightSpot, ::testing::ValuesIn(spotCases),
                         [](const auto& row) { return std::string(row.param.name); });
