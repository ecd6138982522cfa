/*
 * Checks the axes and grids drawn as guides: their segments, their size under the model matrices,
 * and which of them a flag value adds to a scene. The three grid models share one set of lines
 * with cells of unit size, and their scale and rotation place it in the world. Cell count and cell
 * scale together determine the axis length, so the tests change one and look at both. Values that
 * cannot be used must leave everything as it was, which a shared helper compares with the
 * defaults.
 */
#include "app/Guides.h"

#include "math/Matrix.h"
#include "scene/DisplayLink.h"
#include "tests/support/CaseName.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/HostileValues.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Segment = std::pair<zq_Vector, zq_Vector>;

// Follows the draw list, taking each edge from its first half's vertex to its second half's, so
// order and direction are kept for the comparison.
std::vector<Segment> segmentsOf(const zq_Line& line) {
    std::vector<Segment> segments;
    for (const zq_Edge* edge : line.getEdgeDrawList())
        segments.emplace_back(edge->getFirstHalf()->getVertex()->getPosition(),
                              edge->getSecondHalf()->getVertex()->getPosition());
    return segments;
}

void expectSegments(const zq_Line& line, const std::vector<Segment>& expected) {
    const std::vector<Segment> actual = segmentsOf(line);
    // Stops here on a size mismatch, because the loop indexes both lists by the same number.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_TRUE(sameVector(actual[i].first, expected[i].first)) << "segment " << i;
        EXPECT_TRUE(sameVector(actual[i].second, expected[i].second)) << "segment " << i;
    }
}

zq_Vector placed(const zq_Model& model, const zq_Vector& point) {
    // Works on a copy, as the multiplication changes the vector in place.
    zq_Vector result = point;
    result *= model.getMatrix();
    return result;
}

TEST(Guides, AxesAreColouredUnitSegmentsStretchedToHalfTheGrid) {
    const zqut_Guides guides;
    const zq_Vector ends[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int k = 0; k < 3; ++k) {
        expectSegments(guides.axisLines[k], {{zq_Vector(0.0, 0.0, 0.0), ends[k]}});
        const zq_Model& axis = guides.axisModels[k];
        EXPECT_EQ(axis.getShape(), &guides.axisLines[k]);
        // Half of 20 cells of size 5, which stretches the unit segment to the edge of the grid.
        EXPECT_DOUBLE_EQ(axis.getScale(), 50.0);
        EXPECT_EQ(axis.getWidth(), 4.0);
        ASSERT_NE(axis.getLineColor(), nullptr);
        // The colour components equal the axis direction, so X is red, Y green and Z blue.
        EXPECT_TRUE(sameVector(zq_Vector(axis.getLineColor()->getR(), axis.getLineColor()->getG(),
                                         axis.getLineColor()->getB()),
                               ends[k]));
        EXPECT_TRUE(sameVector(placed(axis, ends[k]), ends[k] * 50.0, 1e-9));
    }
}

TEST(Guides, DefaultGridSpansMinusFiftyToFiftyWithTwentyOneLinesEachWay) {
    const zqut_Guides guides;
    EXPECT_EQ(guides.gridCount, 20);
    EXPECT_EQ(guides.gridScale, 5.0);
    const std::vector<Segment> segments = segmentsOf(guides.gridLines);
    // Twenty cells need 21 lines in each of two directions.
    ASSERT_EQ(segments.size(), 42u);
    EXPECT_TRUE(sameVector(segments.front().first, zq_Vector(-10.0, 0.0, -10.0)));
    EXPECT_TRUE(sameVector(segments.back().second, zq_Vector(-10.0, 0.0, -10.0)));
    for (int k = 0; k < 3; ++k) {
        // All three point to the same lines, so rebuilding these changes every grid at once.
        EXPECT_EQ(guides.gridModels[k].getShape(), &guides.gridLines);
        EXPECT_EQ(guides.gridModels[k].getWidth(), 1.0);
    }
    const zq_Model& ground = guides.gridModels[0];
    // The ground grid is scaled by 5 and not turned, so 10 becomes 50 and y stays 0.
    EXPECT_TRUE(
        sameVector(placed(ground, zq_Vector(10.0, 0.0, -10.0)), zq_Vector(50.0, 0.0, -50.0), 1e-9));
}

TEST(Guides, OtherGridsAreTurnedIntoTheXYAndYZPlanes) {
    const zqut_Guides guides;
    // The second corner is off the diagonal, so its two coordinates have different sizes.
    for (const zq_Vector& corner : {zq_Vector(10.0, 0.0, 10.0), zq_Vector(-10.0, 0.0, 3.0)}) {
        const zq_Vector xy = placed(guides.gridModels[1], corner);
        EXPECT_NEAR(xy.z, 0.0, 1e-9);
        // A pure turn and scale multiply the length by 5, for example about 10.44 to 52.2 for the
        // second corner. The direction of the turn is left open.
        EXPECT_NEAR(xy.length(), corner.length() * 5.0, 1e-9);
        const zq_Vector yz = placed(guides.gridModels[2], corner);
        EXPECT_NEAR(yz.x, 0.0, 1e-9);
        EXPECT_NEAR(yz.length(), corner.length() * 5.0, 1e-9);
    }
}

TEST(Guides, OddCountGivesAnUncentredOpenGrid) {
    zqut_Guides guides;
    guides.setGridCount(5);
    EXPECT_EQ(guides.gridCount, 5);
    // Half of 5 is cut to 2, so each line runs from -2 to 2 while the six positions go from -2 to
    // 3 in x and from 2 down to -3 in z. The two directions alternate, and the order matters to
    // the comparison.
    expectSegments(guides.gridLines, {
                                         {{-2, 0, -2}, {-2, 0, 2}},
                                         {{2, 0, 2}, {-2, 0, 2}},
                                         {{-1, 0, -2}, {-1, 0, 2}},
                                         {{2, 0, 1}, {-2, 0, 1}},
                                         {{0, 0, -2}, {0, 0, 2}},
                                         {{2, 0, 0}, {-2, 0, 0}},
                                         {{1, 0, -2}, {1, 0, 2}},
                                         {{2, 0, -1}, {-2, 0, -1}},
                                         {{2, 0, -2}, {2, 0, 2}},
                                         {{2, 0, -2}, {-2, 0, -2}},
                                         {{3, 0, -2}, {3, 0, 2}},
                                         {{2, 0, -3}, {-2, 0, -3}},
                                     });
    // The same truncated half is used here: 2 times 5 is 10, not 12.5.
    EXPECT_DOUBLE_EQ(guides.axisModels[0].getScale(), 10.0);
    // The rebuilt grid numbers its segments from 1 again.
    EXPECT_EQ(guides.gridLines.getEdgeDrawList().front()->getID(), 1);
}

TEST(Guides, ScaleResizesCellsAndAxes) {
    zqut_Guides guides;
    guides.setGridScale(2.0);
    EXPECT_EQ(guides.gridScale, 2.0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(guides.gridModels[k].getScale(), 2.0);
        EXPECT_DOUBLE_EQ(guides.axisModels[k].getScale(), 20.0);
    }
    // The axes become 4 cells of size 2, while the grid models keep their scale because the count
    // only changes the lines.
    guides.setGridCount(8);
    EXPECT_DOUBLE_EQ(guides.axisModels[1].getScale(), 8.0);
    EXPECT_DOUBLE_EQ(guides.gridModels[1].getScale(), 2.0);
}

// Looks at the stored settings and at the lines and scales derived from them, so a change that was
// only partly applied shows up.
void expectDefaultGuides(const zqut_Guides& guides) {
    EXPECT_EQ(guides.gridCount, 20);
    EXPECT_EQ(guides.gridScale, 5.0);
    EXPECT_EQ(segmentsOf(guides.gridLines).size(), 42u);
    EXPECT_DOUBLE_EQ(guides.axisModels[0].getScale(), 50.0);
    EXPECT_DOUBLE_EQ(guides.gridModels[0].getScale(), 5.0);
}

struct RefusedScaleCase {
    const char* name;
    double scale;
};

class RefusedGridScale : public ::testing::TestWithParam<RefusedScaleCase> {};

// The axes are ten cells long: a scale they cannot be scaled to would leave them behind.
TEST_P(RefusedGridScale, LeavesCellsAndAxesAsTheyWere) {
    zqut_Guides guides;
    guides.setGridScale(GetParam().scale);
    expectDefaultGuides(guides);
}

// The last value is finite itself, but ten times 1e308 exceeds the range of a double.
const RefusedScaleCase refusedScales[] = {
    {"Zero", 0.0},
    {"Negative", -3.0},
    {"NotANumber", notANumber},
    {"Infinity", infinity},
    {"AxesWouldBeInfinite", 1e308},
};
INSTANTIATE_TEST_SUITE_P(Scales, RefusedGridScale, ::testing::ValuesIn(refusedScales), CaseName());

TEST(Guides, CountsThatCannotBeBuiltAreIgnored) {
    zqut_Guides guides;
    // The largest value leaves no room for the one extra line that each direction needs.
    for (const std::int32_t count : {0, -4, smallestInt, largestInt})
        guides.setGridCount(count);
    expectDefaultGuides(guides);

    // In the range of the segment IDs, but far beyond what memory can hold.
    ReportCapture capture;
    {
        // Requests above 1 MiB fail only inside this block, so the checks after it can allocate
        // normally.
        const auto failing = FailingAllocation::above(1 << 20);
        // This count needs 536870914 segments, which still fit a 32-bit ID, so the attempt gets as
        // far as allocating.
        guides.setGridCount(1 << 28);
    }
    // The grid from before the failed allocation must still be complete.
    expectDefaultGuides(guides);
    EXPECT_FALSE(capture.empty());
    EXPECT_EQ(capture.records().front().message, "Memory Allocation Error.");
}

struct FlagCase {
    const char* name;
    // Bit k selects the model with index k in the list below: 4 + 16 sets bits 2 and 4 and gives
    // the Z axis and the XY grid.
    std::int32_t flags;
    // Indices into X, Y, Z axis, XZ, XY, YZ grid, in scene order.
    std::vector<int> models;
};

class GuideFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(GuideFlags, AddTheSelectedModelsAxesFirst) {
    zqut_Guides guides;
    // Declared after the guides, so the scene is gone before the models it refers to.
    zq_DisplayLink scene;
    const zq_Model* all[6] = {&guides.axisModels[0], &guides.axisModels[1], &guides.axisModels[2],
                              &guides.gridModels[0], &guides.gridModels[1], &guides.gridModels[2]};
    guides.addTo(scene, GetParam().flags);
    std::vector<const zq_Model*> expected;
    for (int index : GetParam().models)
        expected.push_back(all[index]);
    const std::vector<const zq_Model*> actual(scene.getModelList().begin(),
                                              scene.getModelList().end());
    // Compares addresses, so the scene must hold the guides' own models, in this order and without
    // extras.
    EXPECT_EQ(actual, expected);
}

const FlagCase flagCases[] = {
    {"NoneAddsNothing", 0, {}},
    {"TheGamesAxesAndGround", 15, {0, 1, 2, 3}},
    {"YZGridAlone", 32, {5}},
    {"ZAxisAndXYGrid", 4 | 16, {2, 4}},
    {"Everything", 63, {0, 1, 2, 3, 4, 5}},
};
INSTANTIATE_TEST_SUITE_P(Selections, GuideFlags, ::testing::ValuesIn(flagCases), CaseName());

} // namespace
