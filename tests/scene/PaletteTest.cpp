/*
 * Checks a zq_Palette as a growing array of material copies with a colour ID beside it. Writing
 * past the end or resizing upwards fills the new places with default materials, while a negative
 * index or count changes nothing. The last group lets FailingAllocation refuse the large request,
 * so the outcome does not depend on how much memory the machine has.
 */
#include "scene/Palette.h"

#include "tests/support/CaseName.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/HostileValues.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Differs from a default material only in its diffuse colour, so a comparison tells a written
// entry from a filled-in one.
zq_Material redMaterial() {
    zq_Material material;
    material.setDiffuse(1.0, 0.0, 0.0);
    return material;
}
} // namespace

TEST(Palette, NewPaletteIsEmptyWithoutColourID) {
    const zq_Palette palette;
    EXPECT_EQ(palette.getObjectType(), ZQ_TYPE_PALETTE);
    EXPECT_EQ(palette.size(), 0);
    EXPECT_EQ(palette.getColorID(), -1);
}

TEST(Palette, SetPaletteBeyondTheEndFillsWithDefaultMaterials) {
    zq_Palette palette;
    // Index 3 in an empty palette gives four entries: 0 to 2 are filler and 3 is the given
    // material.
    palette.setPalette(redMaterial(), 3);
    ASSERT_EQ(palette.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(palette.getMaterials()[i] == zq_Material()) << i;
    EXPECT_TRUE(palette.getMaterials()[3] == redMaterial());
}

TEST(Palette, SetPaletteInsideOverwritesAndNegativeIndexDoesNothing) {
    zq_Palette palette;
    palette.pushPalette(zq_Material());
    palette.pushPalette(zq_Material());
    palette.setPalette(redMaterial(), 1);
    palette.setPalette(redMaterial(), -1);
    ASSERT_EQ(palette.size(), 2);
    EXPECT_TRUE(palette.getMaterials()[0] == zq_Material());
    EXPECT_TRUE(palette.getMaterials()[1] == redMaterial());
}

TEST(Palette, SetPaletteFromItsOwnEntryWhileGrowing) {
    zq_Palette palette;
    palette.pushPalette(redMaterial());
    // The source lives in the array that grows.
    palette.setPalette(palette.getMaterials()[0], 40);
    ASSERT_EQ(palette.size(), 41);
    // Growing from 1 entry to 41 can move the array. The last entry must hold the red values even
    // if the storage they came from has been released.
    EXPECT_TRUE(palette.getMaterials()[40] == redMaterial());
}

TEST(Palette, EntriesAreCopies) {
    zq_Palette palette;
    zq_Material material = redMaterial();
    palette.pushPalette(material);
    material.setDiffuse(0.0, 1.0, 0.0);
    EXPECT_TRUE(palette.getMaterials()[0] == redMaterial());
}

TEST(Palette, ResizeDropsFromTheEndOrAppendsDefaults) {
    zq_Palette palette;
    palette.pushPalette(redMaterial());
    palette.pushPalette(redMaterial());
    palette.resize(1);
    ASSERT_EQ(palette.size(), 1);
    EXPECT_TRUE(palette.getMaterials()[0] == redMaterial());
    palette.resize(3);
    ASSERT_EQ(palette.size(), 3);
    EXPECT_TRUE(palette.getMaterials()[2] == zq_Material());
    // A negative count is ignored, not taken as zero, so all three entries remain.
    palette.resize(-1);
    EXPECT_EQ(palette.size(), 3);
}

TEST(Palette, ClearRemovesEntriesAndColourID) {
    zq_Palette palette;
    palette.pushPalette(redMaterial());
    palette.setColorID(7);
    EXPECT_EQ(palette.getColorID(), 7);
    palette.clear();
    EXPECT_EQ(palette.size(), 0);
    EXPECT_EQ(palette.getColorID(), -1);
}

namespace {
// Both calls fail with the same message, so method holds the name that tells their reports apart.
struct HugePaletteCase {
    const char* name;
    std::function<bool(zq_Palette&)> call;
    const char* method;
};

class PaletteBeyondMemory : public ::testing::TestWithParam<HugePaletteCase> {};

// Two thousand million materials do not fit: refused whole, reported, the palette as it was.
TEST_P(PaletteBeyondMemory, IsRefusedAndReported) {
    zq_Palette palette;
    palette.pushPalette(redMaterial());
    palette.pushPalette(zq_Material());
    ReportCapture capture;
    bool result;
    {
        // The limit is 64 * 1,048,576 = 67,108,864 bytes, which leaves room for small allocations
        // during the call. The block ends the object's life before the checks run.
        const auto failure = FailingAllocation::above(64 << 20);
        result = GetParam().call(palette);
    }
    EXPECT_FALSE(result);
    EXPECT_TRUE(
        reportedOnce(capture, "zq_Palette", GetParam().method, 1, "Memory Allocation Error."));
    ASSERT_EQ(palette.size(), 2);
    EXPECT_TRUE(palette.getMaterials()[0] == redMaterial());
}

// The largest index needs one entry more than its own value, a count that an int cannot hold; the
// resize row asks for the largest count that still fits.
const HugePaletteCase hugePalettes[] = {
    {"SetPaletteAtTheLargestIndex",
     [](zq_Palette& p) { return p.setPalette(redMaterial(), largestInt); }, "setPalette"},
    {"ResizeToTheLargestCount", [](zq_Palette& p) { return p.resize(largestInt); }, "resize"},
};
INSTANTIATE_TEST_SUITE_P(Palette, PaletteBeyondMemory, ::testing::ValuesIn(hugePalettes),
                         CaseName());
} // namespace
