/*
 * Checks that a colour stores its components as single precision floats, accepts values from 0 to
 * 1 with a small margin, and refuses anything else whole. A refusal gives one report and leaves
 * the old colour, which ReportCapture and exact comparison confirm together. The same table of
 * values runs through six ways of setting a component, so they cannot drift apart.
 */
#include "scene/Color.h"

#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
// Compares exactly, without the margin that operator== allows, so even a small change to a stored
// value shows.
void expectComponents(const zq_Color& color, float red, float green, float blue, float alpha) {
    EXPECT_EQ(color.getR(), red);
    EXPECT_EQ(color.getG(), green);
    EXPECT_EQ(color.getB(), blue);
    EXPECT_EQ(color.getA(), alpha);
}
} // namespace

TEST(Color, DefaultIsGreyAndOpaqueAndInitMakesOpaqueBlack) {
    zq_Color color;
    EXPECT_EQ(color.getObjectType(), ZQ_TYPE_COLOR);
    expectComponents(color, 0.2f, 0.2f, 0.2f, 1.0f);
    color.init();
    expectComponents(color, 0.0f, 0.0f, 0.0f, 1.0f);
}

TEST(Color, ComponentsAreContiguousFloatsRedFirst) {
    const zq_Color color(0.1, 0.2, 0.3, 0.4);
    const float* rgba = color.data();
    // The f suffix matters: 0.1 as a double differs from the float nearest to it, and the
    // comparison would fail.
    EXPECT_EQ(rgba[0], 0.1f);
    EXPECT_EQ(rgba[1], 0.2f);
    EXPECT_EQ(rgba[2], 0.3f);
    EXPECT_EQ(rgba[3], 0.4f);
}

namespace {
struct ComponentCase {
    const char* name;
    double value;
    bool accepted;
};

// The margin is 0.0001. Floats near 1 lie about 0.00000012 apart, so 1.00009999999 rounds to about
// 1.00010002 and falls outside. NaN fails every ordered comparison, so a check that only looked
// for values too low or too high would let it in.
const ComponentCase componentCases[] = {
    {"Zero", 0.0, true},
    {"One", 1.0, true},
    {"JustInsideTheUpperMargin", 1.00009, true},
    {"SinglePrecisionOnePlusMargin", 1.0001, false},
    // Below 1 + epsilon in double precision, above it once rounded to single precision.
    {"RoundedToSinglePrecisionFirst", 1.00009999999, false},
    {"NegativeMarginKeptAsGiven", -0.0001, true},
    {"TwiceTheNegativeMargin", -0.0002, false},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), false},
    {"Infinity", std::numeric_limits<double>::infinity(), false},
};
} // namespace

// Every component setter of the colour validates the same way: all or nothing, one report.
class ColorComponent : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(ColorComponent, IsStoredAsGivenOrRefusedLeavingTheColour) {
    const ComponentCase& c = GetParam();
    // What an accepted value must read back as: rounded to float, but not clamped, so -0.0001
    // stays negative.
    const float stored = static_cast<float>(c.value);
    using Setter = bool (*)(zq_Color&, double);
    const Setter setters[] = {
        [](zq_Color& color, double v) { return color.set(v, 0.5, 0.5, 0.5); },
        [](zq_Color& color, double v) { return color.set(0.5, 0.5, 0.5, v); },
        [](zq_Color& color, double v) { return color.setR(v); },
        [](zq_Color& color, double v) { return color.setG(v); },
        [](zq_Color& color, double v) { return color.setB(v); },
        [](zq_Color& color, double v) { return color.setA(v); },
    };
    // The bound has to match the number of setters above.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("setter " + std::to_string(i));
        zq_Color color(0.25, 0.5, 0.75, 1.0);
        ReportCapture capture;
        EXPECT_EQ(setters[i](color, c.value), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(capture.empty());
            // Setters 0 and 2 change red, 3 green, 4 blue, and 1 and 5 alpha.
            const double changed = i == 0 || i == 2 ? color.getR()
                                   : i == 3         ? color.getG()
                                   : i == 4         ? color.getB()
                                                    : color.getA();
            EXPECT_EQ(changed, stored);
        } else {
            // The report names init whichever setter was called.
            EXPECT_TRUE(reportedOnce(capture, "zq_Color", "init", 1, "Color Value Error,"));
            expectComponents(color, 0.25f, 0.5f, 0.75f, 1.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Color, ColorComponent, ::testing::ValuesIn(componentCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Color, ConstructionAndCopyGoThroughValidation) {
    ReportCapture capture;
    const zq_Color refused(1.5, 0.0, 0.0, 1.0);
    EXPECT_TRUE(reportedOnce(capture, "zq_Color", "init", 1, "Color Value Error,"));
    // A refused construction ends as opaque black, not as the default grey of 0.2.
    expectComponents(refused, 0.0f, 0.0f, 0.0f, 1.0f);

    const zq_Color original(0.1, 0.2, 0.3, 0.4);
    // Declared first and assigned afterwards, so that the assignment operator runs and not the
    // copy constructor.
    zq_Color assigned;
    assigned = original;
    const zq_Color copied(original);
    expectComponents(assigned, 0.1f, 0.2f, 0.3f, 0.4f);
    expectComponents(copied, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(copied.getObjectType(), ZQ_TYPE_COLOR);
}

TEST(Color, EqualWhenEveryComponentIsWithinTheMargin) {
    const zq_Color base(0.5, 0.5, 0.5, 0.5);
    EXPECT_TRUE(base == zq_Color(0.50009, 0.5, 0.5, 0.5));
    // In single precision 0.5001 is about 0.50010002, just over the margin from 0.5.
    EXPECT_FALSE(base == zq_Color(0.5, 0.5, 0.5, 0.5001));
    EXPECT_FALSE(base == zq_Color(0.5, 0.6, 0.5, 0.5));
}
