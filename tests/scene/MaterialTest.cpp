/*
 * Checks how a zq_Material keeps its four colours, its alpha and its shininess consistent. Alpha
 * belongs to the material: setting it reaches every colour, and a colour setter takes only red,
 * green and blue from its argument. Setters given a number out of range return false, leave the
 * stored values alone and report once, which ReportCapture picks up. Tables run the same checks
 * over the colour setters and over alpha and shininess near their limits.
 */
#include "scene/Material.h"

#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
void expectColor(const zq_Color& color, float red, float green, float blue, float alpha) {
    EXPECT_EQ(color.getR(), red);
    EXPECT_EQ(color.getG(), green);
    EXPECT_EQ(color.getB(), blue);
    EXPECT_EQ(color.getA(), alpha);
}

// Shared by the tests of construction and of init(), so both are held to the same set of defaults.
void expectDefaults(const zq_Material& material) {
    EXPECT_EQ(material.getAlpha(), 1.0);
    expectColor(material.getAmbient(), 0.3f, 0.3f, 0.3f, 1.0f);
    expectColor(material.getDiffuse(), 0.0f, 0.0f, 0.0f, 1.0f);
    expectColor(material.getEmission(), 0.0f, 0.0f, 0.0f, 1.0f);
    expectColor(material.getSpecular(), 0.2f, 0.2f, 0.2f, 1.0f);
    EXPECT_EQ(material.getShininess(), 17.0);
}
} // namespace

TEST(Material, NewMaterialHasTheDefaultValues) {
    const zq_Material material;
    EXPECT_EQ(material.getObjectType(), ZQ_TYPE_MATERIAL);
    expectDefaults(material);
}

TEST(Material, InitRestoresTheDefaults) {
    zq_Material material;
    material.setAlpha(0.5);
    material.setDiffuse(1.0, 0.0, 0.0);
    material.setEmission(0.1, 0.1, 0.1);
    material.setShininess(90.0);
    material.init();
    expectDefaults(material);
}

TEST(Material, AlphaIsSharedByEveryColour) {
    zq_Material material;
    ASSERT_TRUE(material.setAlpha(0.5));
    EXPECT_EQ(material.getAlpha(), 0.5);
    for (const zq_Color* color : {&material.getAmbient(), &material.getDiffuse(),
                                  &material.getEmission(), &material.getSpecular()})
        EXPECT_EQ(color->getA(), 0.5);
    // Set after the alpha on purpose: the new diffuse colour must pick up the material's 0.5, not
    // start again as opaque.
    ASSERT_TRUE(material.setDiffuse(1.0, 0.0, 0.0));
    expectColor(material.getDiffuse(), 1.0f, 0.0f, 0.0f, 0.5f);
}

TEST(Material, ColourSettersReplaceTheGivenAlpha) {
    zq_Material material;
    // Its alpha of 0.2 must not survive. The material's alpha is still the default 1.0, and that
    // is what each colour ends up with.
    const zq_Color translucent(0.1, 0.2, 0.3, 0.2);
    material.setDiffuse(translucent);
    material.setAmbient(translucent);
    material.setEmission(translucent);
    material.setSpecular(translucent);
    for (const zq_Color* color : {&material.getAmbient(), &material.getDiffuse(),
                                  &material.getEmission(), &material.getSpecular()})
        expectColor(*color, 0.1f, 0.2f, 0.3f, 1.0f);
}

TEST(Material, SetAmbientDiffuseSetsBoth) {
    zq_Material material;
    material.setAlpha(0.5);
    ASSERT_TRUE(material.setAmbientDiffuse(1.0, 1.0, 1.0));
    expectColor(material.getAmbient(), 1.0f, 1.0f, 1.0f, 0.5f);
    expectColor(material.getDiffuse(), 1.0f, 1.0f, 1.0f, 0.5f);
    // The overload that takes a colour brings an alpha of 1.0 along, yet both colours keep the
    // material's 0.5.
    material.setAmbientDiffuse(zq_Color(0.1, 0.2, 0.3, 1.0));
    expectColor(material.getAmbient(), 0.1f, 0.2f, 0.3f, 0.5f);
    expectColor(material.getDiffuse(), 0.1f, 0.2f, 0.3f, 0.5f);
}

namespace {
// The setters are overloaded for numbers and for a colour, so each row wraps the three-number form
// in a lambda without captures, which converts to a plain function pointer.
struct ColourSetterCase {
    const char* name;
    bool (*set)(zq_Material&, double, double, double);
    const zq_Color& (*get)(const zq_Material&);
};

// The getters spell out their return type because a deduced one would return a copy, and such a
// lambda does not convert to the get pointer. The AmbientDiffuse row reads back only the diffuse
// colour; SetAmbientDiffuseSetsBoth looks at both.
const ColourSetterCase colourSetters[] = {
    {"Ambient", [](zq_Material& m, double r, double g, double b) { return m.setAmbient(r, g, b); },
     [](const zq_Material& m) -> const zq_Color& { return m.getAmbient(); }},
    {"Diffuse", [](zq_Material& m, double r, double g, double b) { return m.setDiffuse(r, g, b); },
     [](const zq_Material& m) -> const zq_Color& { return m.getDiffuse(); }},
    {"Emission",
     [](zq_Material& m, double r, double g, double b) { return m.setEmission(r, g, b); },
     [](const zq_Material& m) -> const zq_Color& { return m.getEmission(); }},
    {"Specular",
     [](zq_Material& m, double r, double g, double b) { return m.setSpecular(r, g, b); },
     [](const zq_Material& m) -> const zq_Color& { return m.getSpecular(); }},
    {"AmbientDiffuse",
     [](zq_Material& m, double r, double g, double b) { return m.setAmbientDiffuse(r, g, b); },
     [](const zq_Material& m) -> const zq_Color& { return m.getDiffuse(); }},
};
} // namespace

class MaterialColourSetter : public ::testing::TestWithParam<ColourSetterCase> {};

TEST_P(MaterialColourSetter, OutOfRangeComponentIsReportedByTheColourAndChangesNothing) {
    zq_Material material;
    const zq_Material before = material;
    ReportCapture capture;
    // Only green is out of range. Red is valid and comes first, so a setter that stored components
    // one by one would already have changed the material and fail the comparison with the copy.
    EXPECT_FALSE(GetParam().set(material, 0.5, 1.5, 0.5));
    // The report names zq_Color and init, not the setter that was called, and it must come once
    // even from setAmbientDiffuse, which has two colours to set.
    EXPECT_TRUE(reportedOnce(capture, "zq_Color", "init", 1, "Color Value Error,"));
    EXPECT_TRUE(material == before);
}

TEST_P(MaterialColourSetter, StoresTheComponentsWithTheMaterialAlpha) {
    zq_Material material;
    material.setAlpha(0.25);
    EXPECT_TRUE(GetParam().set(material, 0.1, 0.2, 0.3));
    expectColor(GetParam().get(material), 0.1f, 0.2f, 0.3f, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Material, MaterialColourSetter, ::testing::ValuesIn(colourSetters),
                         [](const auto& row) { return std::string(row.param.name); });

namespace {
// Serves both the alpha and the shininess table. An accepted value is expected back as its nearest
// float, a refused one leaves the default in place.
struct ScalarCase {
    const char* name;
    double value;
    bool accepted;
};

// A little below zero is tolerated: -0.0001 is accepted and -0.0002 is not. At the upper end
// 1.0001 is already refused.
const ScalarCase alphaCases[] = {
    {"Opaque", 1.0, true},       {"Transparent", 0.0, true},   {"NegativeMargin", -0.0001, true},
    {"AboveOne", 1.0001, false}, {"Negative", -0.0002, false},
};

// The limits are uneven here as well: -0.0001 passes at the bottom, while 128.0001 is refused at
// the top.
const ScalarCase shininessCases[] = {
    {"Largest", 128.0, true},          {"Zero", 0.0, true},
    {"NegativeMargin", -0.0001, true}, {"SinglePrecisionLargestPlusMargin", 128.0001, false},
    {"AboveLargest", 130.0, false},    {"Negative", -1.0, false},
};
} // namespace

class MaterialAlpha : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(MaterialAlpha, IsStoredOrRefusedChangingNothing) {
    zq_Material material;
    material.setDiffuse(1.0, 0.0, 0.0);
    const zq_Material before = material;
    ReportCapture capture;
    EXPECT_EQ(material.setAlpha(GetParam().value), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_TRUE(capture.empty());
        // Accepted values are not clamped: -0.0001 is read back as a slightly negative float, not
        // as zero.
        EXPECT_EQ(material.getAlpha(), static_cast<float>(GetParam().value));
        EXPECT_EQ(material.getDiffuse().getA(), static_cast<float>(GetParam().value));
        EXPECT_EQ(material.getDiffuse().getR(), 1.0);
    } else {
        EXPECT_TRUE(reportedOnce(capture, "zq_Material", "setAlpha", 1, "Alpha Value Error."));
        EXPECT_TRUE(material == before);
        // Read directly as well, because equality between materials lets small differences
        // through, as the 17.00005 case further down shows for shininess.
        EXPECT_EQ(material.getAlpha(), 1.0);
        EXPECT_EQ(material.getSpecular().getA(), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Material, MaterialAlpha, ::testing::ValuesIn(alphaCases),
                         [](const auto& row) { return std::string(row.param.name); });

class MaterialShininess : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(MaterialShininess, IsStoredOrRefusedChangingNothing) {
    zq_Material material;
    ReportCapture capture;
    EXPECT_EQ(material.setShininess(GetParam().value), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_TRUE(capture.empty());
        EXPECT_EQ(material.getShininess(), static_cast<float>(GetParam().value));
    } else {
        EXPECT_TRUE(
            reportedOnce(capture, "zq_Material", "setShininess", 1, "Shininess Value Error."));
        EXPECT_EQ(material.getShininess(), 17.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Material, MaterialShininess, ::testing::ValuesIn(shininessCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Material, CopiesAreEqualAndIndependent) {
    zq_Material original;
    original.setAlpha(0.5);
    original.setSpecular(0.9, 0.8, 0.7);
    original.setShininess(64.0);
    zq_Material copy(original);
    // Starts out with the defaults, so assignment has to replace existing values where the copy
    // constructor fills a new object.
    zq_Material assigned;
    assigned = original;
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(assigned == original);
    EXPECT_EQ(copy.getObjectType(), ZQ_TYPE_MATERIAL);
    copy.setShininess(10.0);
    EXPECT_FALSE(copy == original);
    EXPECT_EQ(original.getShininess(), 64.0);
}

TEST(Material, EqualityComparesAlphaShininessAndEveryColour) {
    const zq_Material base;
    zq_Material other;
    other.setEmission(0.0, 0.0, 0.1);
    EXPECT_FALSE(base == other);
    // Starting again from base means that each comparison sees a difference in one property alone.
    other = base;
    other.setAlpha(0.99);
    EXPECT_FALSE(base == other);
    other = base;
    // Equality has a tolerance: shininess values 0.00005 apart still count as equal, although a
    // float can tell them apart.
    other.setShininess(17.00005);
    EXPECT_TRUE(base == other);
}
