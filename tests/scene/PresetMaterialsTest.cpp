/*
 * Holds the preset materials to a table of expected colours and shininess. Each row pairs a name
 * with an accessor that hands out a reference, and the parameterised test calls
 * zq_SetupPresetMaterials before reading through it, because the table describes the state after
 * setup. The other tests work on identity: no two presets may share an object, and the fallback
 * material must be none of them and still equal a default material once setup has run.
 */
#include "scene/PresetMaterials.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A row keeps the accessor and not the material, because the table is built before any test has
// called setup and a copy taken then could hold earlier values. Alpha and emission have no column,
// since the test expects 1.0 and black for every preset.
struct PresetRow {
    const char* name;
    const zq_Material& (*preset)();
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
};

// A new preset needs one row here, which enters it into the value test, the address comparison and
// the fallback check. Many rows repeat the defaults of a new zq_Material: Red, for example, has
// the default ambient 0.3, specular 0.2 and shininess 17, and differs only in its diffuse colour.
const PresetRow presetRows[] = {
    {"GlossyTeal",
     zqMaterial::GlossyTeal,
     {0.1f, 0.2f, 0.2f},
     {0, 0.5f, 0.5f},
     {0.2f, 0.2f, 0.2f},
     60},
    {"DullGray",
     zqMaterial::DullGray,
     {0.2f, 0.2f, 0.2f},
     {0.4f, 0.4f, 0.4f},
     {0.01f, 0.01f, 0.01f},
     10},
    {"RustBrown",
     zqMaterial::RustBrown,
     {0.1f, 0.07f, 0.07f},
     {0.44f, 0.17f, 0.1f},
     {0.6f, 0.39f, 0.1f},
     16},
    {"JadeGreen",
     zqMaterial::JadeGreen,
     {0.04f, 0.11f, 0.07f},
     {0.09f, 0.39f, 0.18f},
     {0.08f, 0.67f, 0.1f},
     14},
    {"DeepBlue",
     zqMaterial::DeepBlue,
     {0.01f, 0.03f, 0.21f},
     {0.07f, 0.12f, 0.49f},
     {0.53f, 0.52f, 0.91f},
     11},
    {"SandGold",
     zqMaterial::SandGold,
     {0.36f, 0.28f, 0.18f},
     {0.56f, 0.52f, 0.29f},
     {0.72f, 0.45f, 0.4f},
     33},
    {"MossGreen",
     zqMaterial::MossGreen,
     {0.15f, 0.28f, 0.23f},
     {0.23f, 0.47f, 0.19f},
     {0.37f, 0.68f, 0.28f},
     20},
    {"Parchment",
     zqMaterial::Parchment,
     {0.32f, 0.29f, 0.18f},
     {0.64f, 0.61f, 0.5f},
     {0.4f, 0.29f, 0.17f},
     15},
    {"Mauve",
     zqMaterial::Mauve,
     {0.21f, 0.09f, 0.23f},
     {0.64f, 0.54f, 0.6f},
     {0.4f, 0.26f, 0.37f},
     15},
    {"SkyBlue",
     zqMaterial::SkyBlue,
     {0.01f, 0.22f, 0.4f},
     {0.2f, 0.66f, 0.92f},
     {0.47f, 0.74f, 0.74f},
     17},
    {"LemonYellow",
     zqMaterial::LemonYellow,
     {0.18f, 0.14f, 0},
     {0.84f, 0.86f, 0.07f},
     {0.92f, 0.82f, 0.49f},
     17},
    {"GlossyRed", zqMaterial::GlossyRed, {0.14f, 0, 0}, {0.62f, 0, 0}, {1, 0.46f, 0.46f}, 18},
    {"GlossyGreen", zqMaterial::GlossyGreen, {0, 0.1f, 0}, {0, 0.7f, 0}, {0.47f, 0.98f, 0.49f}, 17},
    {"Red", zqMaterial::Red, {0.3f, 0.3f, 0.3f}, {0.7f, 0, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {"Pink", zqMaterial::Pink, {0.6f, 0.2f, 0.3f}, {0.9f, 0.55f, 0.55f}, {0.2f, 0.2f, 0.2f}, 17},
    {"DarkRed", zqMaterial::DarkRed, {0.2f, 0, 0}, {0.4f, 0, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {"Orange", zqMaterial::Orange, {0.3f, 0.3f, 0.3f}, {0.8f, 0.3f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {"Tan", zqMaterial::Tan, {0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.4f}, {0.2f, 0.2f, 0.2f}, 17},
    {"Brown", zqMaterial::Brown, {0.2f, 0.1f, 0}, {0.35f, 0.15f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {"Amber", zqMaterial::Amber, {0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {"Beige", zqMaterial::Beige, {0.3f, 0.3f, 0.3f}, {0.8f, 0.7f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17},
    {"DarkOchre",
     zqMaterial::DarkOchre,
     {0.3f, 0.3f, 0.3f},
     {0.4f, 0.3f, 0},
     {0.2f, 0.2f, 0.2f},
     17},
    {"Green", zqMaterial::Green, {0.3f, 0.3f, 0.3f}, {0, 0.5f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {"YellowGreen",
     zqMaterial::YellowGreen,
     {0.3f, 0.3f, 0.3f},
     {0.5f, 0.7f, 0.3f},
     {0.2f, 0.2f, 0.2f},
     17},
    {"Cyan", zqMaterial::Cyan, {0.3f, 0.3f, 0.3f}, {0, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17},
    {"PaleCyan",
     zqMaterial::PaleCyan,
     {0.3f, 0.3f, 0.3f},
     {0.5f, 0.7f, 0.7f},
     {0.2f, 0.2f, 0.2f},
     17},
    {"Blue", zqMaterial::Blue, {0.3f, 0.3f, 0.3f}, {0, 0, 0.7f}, {0.2f, 0.2f, 0.2f}, 17},
    {"Periwinkle",
     zqMaterial::Periwinkle,
     {0.3f, 0.3f, 0.3f},
     {0.4f, 0.4f, 0.9f},
     {0.2f, 0.2f, 0.2f},
     17},
    {"DarkGreen", zqMaterial::DarkGreen, {0.1f, 0.4f, 0.1f}, {0, 0.2f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {"Navy", zqMaterial::Navy, {0.1f, 0.1f, 0.4f}, {0, 0, 0.25f}, {0.2f, 0.2f, 0.2f}, 17},
    {"DarkPurple",
     zqMaterial::DarkPurple,
     {0.3f, 0.1f, 0.3f},
     {0.3f, 0, 0.3f},
     {0.2f, 0.2f, 0.2f},
     17},
    {"Violet", zqMaterial::Violet, {0.3f, 0.3f, 0.3f}, {0.4f, 0, 0.8f}, {0.2f, 0.2f, 0.2f}, 17},
    {"Magenta", zqMaterial::Magenta, {0.3f, 0.3f, 0.3f}, {0.7f, 0, 0.7f}, {0.2f, 0.2f, 0.2f}, 17},
    {"Lavender",
     zqMaterial::Lavender,
     {0.3f, 0.3f, 0.3f},
     {0.5f, 0.4f, 0.9f},
     {0.2f, 0.2f, 0.2f},
     17},
    {"Rose", zqMaterial::Rose, {0.5f, 0.3f, 0.4f}, {0.9f, 0.5f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17},
    {"White", zqMaterial::White, {0.3f, 0.3f, 0.3f}, {0.8f, 0.8f, 0.8f}, {0.1f, 0.1f, 0.1f}, 17},
    {"Gray", zqMaterial::Gray, {0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f}, 17},
    {"DarkGray",
     zqMaterial::DarkGray,
     {0.3f, 0.3f, 0.3f},
     {0.2f, 0.2f, 0.2f},
     {0.1f, 0.1f, 0.1f},
     17},
    {"Black", zqMaterial::Black, {0.3f, 0.3f, 0.3f}, {0.04f, 0.04f, 0.04f}, {0.2f, 0.2f, 0.2f}, 17},
    {"Lightless", zqMaterial::Lightless, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 17},
};

// Taking the array by reference keeps its length in the type, so an array of another size does not
// compile, and a braced list can be passed directly. Comparison is exact, which works because the
// table holds floats.
void expectRgb(const zq_Color& color, const float (&rgb)[3]) {
    EXPECT_EQ(color.getR(), rgb[0]);
    EXPECT_EQ(color.getG(), rgb[1]);
    EXPECT_EQ(color.getB(), rgb[2]);
    EXPECT_EQ(color.getA(), 1.0);
}
} // namespace

class PresetMaterial : public ::testing::TestWithParam<PresetRow> {};

TEST_P(PresetMaterial, HoldsItsTableValuesAfterSetup) {
    // Called in every instance because a single one can be run alone. In a full run this repeats
    // setup many times in one process, so a repeated call must leave the same values.
    zq_SetupPresetMaterials();
    const PresetRow& row = GetParam();
    // Has to stay a reference: a copy would have its own address and fail the next check.
    const zq_Material& preset = row.preset();
    EXPECT_EQ(&preset, &row.preset()) << "one shared object";
    EXPECT_EQ(preset.getAlpha(), 1.0);
    expectRgb(preset.getAmbient(), row.ambient);
    expectRgb(preset.getDiffuse(), row.diffuse);
    expectRgb(preset.getSpecular(), row.specular);
    expectRgb(preset.getEmission(), {0, 0, 0});
    EXPECT_EQ(preset.getShininess(), row.shininess);
}

INSTANTIATE_TEST_SUITE_P(PresetMaterials, PresetMaterial, ::testing::ValuesIn(presetRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PresetMaterials, EachPresetIsItsOwnObject) {
    for (std::size_t i = 0; i < std::size(presetRows); ++i) {
        // Starting at i + 1 compares each pair once and no row with itself; three rows would give
        // 0-1, 0-2 and 1-2. Addresses are compared, not values, so presets that look alike still
        // pass, and setup is not needed first.
        for (std::size_t j = i + 1; j < std::size(presetRows); ++j)
            EXPECT_NE(&presetRows[i].preset(), &presetRows[j].preset())
                << presetRows[i].name << " " << presetRows[j].name;
    }
}

TEST(PresetMaterials, FallbackMaterialKeepsTheDefaultsThroughSetup) {
    // Runs first so that the next check shows setup leaving the fallback alone, and not merely
    // that it started with the defaults.
    zq_SetupPresetMaterials();
    EXPECT_TRUE(zq_FallbackMaterial() == zq_Material());
    // If the fallback were the same object as a preset, whatever changed that preset would change
    // the fallback too.
    for (const PresetRow& row : presetRows)
        EXPECT_NE(&zq_FallbackMaterial(), &row.preset()) << row.name;
}
