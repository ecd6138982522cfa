/*
 * Checks the box collider from the inside out: its size and axes, the offset from a point to the
 * box, the test of a resting sphere, and the sweep of a moving one. The fixtures build on each
 * other, a cube of half size 1 and then a block of half size 7.5, and tables of cases run on top
 * of them. Sweeps are compared with a plain loop over the steps, and the collider's offsetQueries
 * counter bounds their cost. A push points towards the box, so subtracting it from the sphere's
 * position moves the sphere clear.
 */
#include "game/BoxCollider.h"

#include "model/Model.h"
#include "tests/support/CaseName.h"
#include "tests/support/MathAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

// Every offset is enlarged by this factor for a half size of 1.
constexpr double enlarged = 1.0 + 1e-8;

// A box model at the origin, unrotated, with a collider following it.
class BoxCollision : public ::testing::Test {
protected:
    // The cube reaches from -1 to 1 on each axis, which is what the numbers in the offset and
    // sphere tables are worked out from.
    void SetUp() override {
        collider.setSize(2.0, 2.0, 2.0);
        collider.setModel(&box);
    }

    // Declared before the collider, which is given its address: members are destroyed in reverse
    // order, so the model outlives the collider.
    zq_Model box;
    zqut_BoxCollider collider;
};

// Sizes are full lengths, halved when stored. The bounding radius is the distance from the centre
// to a corner: sqrt(1 + 4 + 9) = sqrt(14).
TEST(BoxCollider, SizeGivesHalfExtentsAndTheirBoundingRadius) {
    zqut_BoxCollider collider;
    EXPECT_EQ(collider.step, 1.0);
    collider.setSize(2.0, 4.0, 6.0);
    EXPECT_EQ(collider.halfSize[0], 1.0);
    EXPECT_EQ(collider.halfSize[1], 2.0);
    EXPECT_EQ(collider.halfSize[2], 3.0);
    EXPECT_DOUBLE_EQ(collider.boundingRadius, std::sqrt(14.0));
}

// The sweep starts at the origin, where a box of this size would be touched, so the result can
// come only from the missing model. The push keeps its odd starting value, which shows that it is
// not written, not even with zeros.
TEST(BoxCollider, WithoutModelNothingTouchesAndThePushIsLeftAlone) {
    zqut_BoxCollider collider;
    collider.setSize(2.0, 2.0, 2.0);
    EXPECT_FALSE(collider.refresh());
    EXPECT_TRUE(sameVector(collider.offsetToBox(zq_Vector(5.0, 0.0, 0.0)), zq_Vector()));
    zq_Vector push(7.0, 8.0, 9.0);
    EXPECT_FALSE(
        collider.sweptSphereTest(zq_Vector(0.0, 0.0, 0.0), 1.0, zq_Vector(3.0, 0.0, 0.0), push));
    EXPECT_TRUE(sameVector(push, zq_Vector(7.0, 8.0, 9.0)));
}

// The axes are read straight after refresh(). Two of them point against the world's axes, so code
// that uses their signs must not take them for the unit vectors.
TEST_F(BoxCollision, UnrotatedAxesAreMinusXYMinusZ) {
    ASSERT_TRUE(collider.refresh());
    EXPECT_TRUE(sameVector(collider.axes[0], zq_Vector(-1.0, 0.0, 0.0)));
    EXPECT_TRUE(sameVector(collider.axes[1], zq_Vector(0.0, 1.0, 0.0)));
    EXPECT_TRUE(sameVector(collider.axes[2], zq_Vector(0.0, 0.0, -1.0)));
}

// The box sits at the parent's position, x = 10, with its half extents of 5, 1 and 1 turned so
// that it spans 9 to 11 in x and -5 to 5 in z. The point at z = 4 is therefore inside, and the
// point at x = 14 is 3 units from the face at 11. Without the parent's turn the box would reach x
// = 15 and the answers would swap.
TEST(BoxCollider, FollowsTheGlobalPlacementThroughTheParent) {
    zq_Model parent;
    ASSERT_TRUE(parent.glMoveTo(10.0, 0.0, 0.0));
    ASSERT_TRUE(parent.glAngle(std::numbers::pi / 2.0, 0.0, 0.0));
    zq_Model box;
    ASSERT_TRUE(box.setParent(&parent));
    ASSERT_TRUE(box.glMoveTo(0.0, 0.0, 0.0));
    zqut_BoxCollider collider;
    // Long along the box's own x axis, which the parent's heading turns onto the world's z.
    collider.setSize(10.0, 2.0, 2.0);
    collider.setModel(&box);

    zq_Vector push;
    EXPECT_TRUE(collider.sphereTest(zq_Vector(10.0, 0.0, 4.0), 0.5, push));
    EXPECT_TRUE(sameVector(push, zq_Vector()));
    EXPECT_FALSE(collider.sphereTest(zq_Vector(14.0, 0.0, 0.0), 1.0, push));
    EXPECT_TRUE(sameVector(collider.offsetToBox(zq_Vector(14.0, 0.0, 0.0)),
                           zq_Vector(-3.0 * enlarged, 0.0, 0.0), 1e-9));
}

// The model moves after setModel() and the test does not call refresh(), so sphereTest() has to
// pick up the new placement itself. The top is then at y = 51, half a unit below the second
// sphere's centre.
TEST_F(BoxCollision, FollowsTheModelAfterItMoves) {
    ASSERT_TRUE(box.glMoveTo(0.0, 50.0, 0.0));
    zq_Vector push;
    EXPECT_FALSE(collider.sphereTest(zq_Vector(0.0, 0.0, 0.0), 1.0, push));
    EXPECT_TRUE(collider.sphereTest(zq_Vector(0.0, 51.5, 0.0), 1.0, push));
    EXPECT_TRUE(sameVector(collider.center, zq_Vector(0.0, 50.0, 0.0)));
}

// A point and the vector expected from it to the box, which is zero for a point inside or on the
// surface.
struct OffsetCase {
    const char* name;
    zq_Vector point;
    zq_Vector offset;
};

class BoxOffset : public BoxCollision, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(BoxOffset, PointsFromThePointToTheNearestSurfacePoint) {
    EXPECT_TRUE(sameVector(collider.offsetToBox(GetParam().point), GetParam().offset));
}

// An offset covers just the axes on which the point is outside. From (3, -4, 0) it is 1 - 3 = -2
// in x and -1 + 4 = 3 in y, each times the enlarging factor, and 0 in z.
const OffsetCase offsetCases[] = {
    {"Inside", {0.5, -0.5, 0.5}, {0.0, 0.0, 0.0}},
    {"OnAFace", {1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
    {"BeyondPlusX", {3.0, 0.0, 0.0}, {-2.0 * enlarged, 0.0, 0.0}},
    {"BeyondMinusZ", {0.0, 0.5, -5.0}, {0.0, 0.0, 4.0 * enlarged}},
    {"BeyondAnEdge", {3.0, -4.0, 0.0}, {-2.0 * enlarged, 3.0 * enlarged, 0.0}},
};
INSTANTIATE_TEST_SUITE_P(Points, BoxOffset, ::testing::ValuesIn(offsetCases), CaseName());

// A sphere of radius 1 at a given centre, whether it touches, and the push expected in either
// case.
struct SphereCase {
    const char* name;
    zq_Vector center;
    bool touches;
    zq_Vector push;
};

class BoxSphere : public BoxCollision, public ::testing::WithParamInterface<SphereCase> {};

// The push starts with values that no case expects, so a miss has to overwrite it with zeros. That
// differs from a collider without a model, which leaves the push of a sweep as it was.
TEST_P(BoxSphere, TouchesStrictlyAndPushesByThePenetration) {
    zq_Vector push(7.0, 8.0, 9.0);
    EXPECT_EQ(collider.sphereTest(GetParam().center, 1.0, push), GetParam().touches);
    EXPECT_TRUE(sameVector(push, GetParam().push, 1e-9));
}

const double diagonalGap = std::sqrt(0.5) * enlarged;
const double diagonalPush = (1.0 - diagonalGap + 1e-8) * std::sqrt(0.5);
// The enlarging factor decides the first row: a gap of 1 counts as slightly more than 1 and is a
// miss. A centre inside the box has a zero offset and so no direction to be pushed in, which is
// why it touches with a zero push.
const SphereCase sphereCases[] = {
    {"ExactlyOneAwayDoesNotTouch", {2.0, 0.0, 0.0}, false, {0.0, 0.0, 0.0}},
    {"JustUnderOneAwayTouches", {1.999, 0.0, 0.0}, true, {-0.001, 0.0, 0.0}},
    {"CentreInsideTouchesWithoutPush", {0.5, 0.0, 0.0}, true, {0.0, 0.0, 0.0}},
    {"NearAnEdgePushesTowardsIt", {1.5, 1.5, 0.0}, true, {-diagonalPush, -diagonalPush, 0.0}},
};
INSTANTIATE_TEST_SUITE_P(Spheres, BoxSphere, ::testing::ValuesIn(sphereCases), CaseName());

// The radius is taken from the collider's own offset, enlarging included, to hit the limit to the
// last bit. The next larger double must already touch, so the comparison is strict and has no
// further tolerance.
TEST_F(BoxCollision, SphereReachingExactlyToTheBoxDoesNotTouch) {
    const zq_Vector center(2.5, 0.0, 0.0);
    const double reach = collider.offsetToBox(center).length();
    zq_Vector push;
    EXPECT_FALSE(collider.sphereTest(center, reach, push));
    EXPECT_TRUE(collider.sphereTest(center, std::nextafter(reach, 2.0), push));
}

// A size of 0 leaves the box without limits on that axis instead of making it flat. With y
// ignored, the centre at x = 1.5 is 0.5 from the face and is pushed by the other 0.5, while the
// one at 2.5 is 1.5 away and misses.
TEST_F(BoxCollision, ZeroSizeAxisDoesNotBoundTheBox) {
    collider.setSize(2.0, 0.0, 2.0);
    zq_Vector push;
    EXPECT_TRUE(collider.sphereTest(zq_Vector(0.0, 1000.0, 0.0), 1.0, push));
    EXPECT_TRUE(collider.sphereTest(zq_Vector(1.5, -1000.0, 0.0), 1.0, push));
    EXPECT_TRUE(sameVector(push, zq_Vector(-0.5, 0.0, 0.0), 1e-7));
    EXPECT_FALSE(collider.sphereTest(zq_Vector(2.5, 1000.0, 0.0), 1.0, push));
}

// A block 15 units thick: its faces lie at x = -7.5 and 7.5.
class ThickBlock : public BoxCollision {
protected:
    // Replaces the base fixture's setup without calling it, so the model has to be set here as
    // well.
    void SetUp() override {
        collider.setSize(15.0, 15.0, 15.0);
        collider.setModel(&box);
    }
};

// A motion shorter than 1e-8 counts as none. The two pushes are first shown to differ, since
// otherwise the last comparison could not tell a test at the start from one at the end.
TEST_F(ThickBlock, MotionBelowTheThresholdIsTestedAtItsStart) {
    const zq_Vector start(-8.0, 0.0, 0.0);
    const zq_Vector motion(-5e-9, 0.0, 0.0);
    zq_Vector atStart;
    zq_Vector atEnd;
    ASSERT_TRUE(collider.sphereTest(start, 1.0, atStart));
    ASSERT_TRUE(collider.sphereTest(start + motion, 1.0, atEnd));
    ASSERT_FALSE(sameVector(atStart, atEnd));

    zq_Vector push;
    EXPECT_TRUE(collider.sweptSphereTest(start, 1.0, motion, push));
    EXPECT_TRUE(sameVector(push, atStart));
}

// With the default step of 1, a motion of 0.5 has no whole step and leaves just its end to test.
// The first sphere goes from a gap of 0.5 to a gap of 1 and misses although it began in contact.
// The second goes from 1.4 to 0.9 and gets the same push as a resting sphere at its end.
TEST_F(ThickBlock, MotionShorterThanAStepIsTestedOnlyAtItsEnd) {
    zq_Vector push(7.0, 8.0, 9.0);
    // Touching at the start, exactly one away at the end.
    EXPECT_FALSE(
        collider.sweptSphereTest(zq_Vector(-8.0, 0.0, 0.0), 1.0, zq_Vector(-0.5, 0.0, 0.0), push));
    EXPECT_TRUE(sameVector(push, zq_Vector()));

    zq_Vector atEnd;
    ASSERT_TRUE(collider.sphereTest(zq_Vector(-8.4, 0.0, 0.0), 1.0, atEnd));
    EXPECT_TRUE(
        collider.sweptSphereTest(zq_Vector(-8.9, 0.0, 0.0), 1.0, zq_Vector(0.5, 0.0, 0.0), push));
    EXPECT_TRUE(sameVector(push, atEnd));
}

// One sweep of a sphere of radius 1 against the block. The stop is compared only when the sphere
// touches, so the rows that miss leave it empty.
struct SweepCase {
    const char* name;
    zq_Vector start;
    zq_Vector motion;
    bool touches;
    // start + motion - push, for a contact.
    zq_Vector stop;
};

class BlockSweep : public ThickBlock, public ::testing::WithParamInterface<SweepCase> {};

// The push is measured from the end of the motion, not from the step that touched, so a caller can
// apply the whole motion and then subtract the push.
TEST_P(BlockSweep, StopsTheSphereOneRadiusInFrontOfTheFirstTouchingStep) {
    const SweepCase& sweep = GetParam();
    zq_Vector push(7.0, 8.0, 9.0);
    ASSERT_EQ(collider.sweptSphereTest(sweep.start, 1.0, sweep.motion, push), sweep.touches);
    if (sweep.touches)
        EXPECT_TRUE(sameVector(sweep.start + sweep.motion - push, sweep.stop, 1e-6));
    else
        EXPECT_TRUE(sameVector(push, zq_Vector()));
}

// In the first row the sphere is at x = -8.75 after 19 steps, a gap of 1.25, and at -7.75 after
// 20, a gap of 0.25. In the second, the two whole steps end at -9, still 1.5 away, and only the
// end at -8.4 touches.
const SweepCase sweepCases[] = {
    // Without the steps the end lies inside the block and would give no push at all.
    {"ThirtyUnitsIntoAFifteenUnitBlockDoNotTunnel",
     {-27.75, 0.0, 0.0},
     {30.0, 0.0, 0.0},
     true,
     {-8.5, 0.0, 0.0}},
    {"ContactOnlyAtThePartialLastStep", {-11.0, 0.0, 0.0}, {2.6, 0.0, 0.0}, true, {-8.5, 0.0, 0.0}},
    {"EndingExactlyOneAwayDoesNotTouch", {-11.0, 0.0, 0.0}, {2.5, 0.0, 0.0}, false, {}},
    {"PassingBesideTheBlockDoesNotTouch", {-27.75, 9.0, 0.0}, {30.0, 0.0, 0.0}, false, {}},
    {"FallingOntoTheTop", {0.0, 20.2, 3.0}, {0.0, -15.0, 0.0}, true, {0.0, 8.5, 3.0}},
};
INSTANTIATE_TEST_SUITE_P(Motions, BlockSweep, ::testing::ValuesIn(sweepCases), CaseName());

// Where the sweep starts and which way it goes, for motions of several lengths.
struct CostCase {
    // The start depends on the length so that the sphere passes or meets the block about halfway,
    // however long the motion is. Falling from 8.7 + 0.5 * 10 = 13.7, it is at 8.7 after five
    // steps, a gap of 1.2, and touches on the sixth.
    const char* name;
    zq_Vector start;
    zq_Vector startPerLength; // added to the start for each unit of the motion's length
    zq_Vector direction;
    bool touches;
    zq_Vector stop;
};

class SweepCost : public ThickBlock, public ::testing::WithParamInterface<CostCase> {};

// The longest motion has a million steps of 1, yet gets the same limit of 30 offset queries as the
// one with ten. A sweep that visits the steps one by one gives the right answers here and still
// fails.
TEST_P(SweepCost, DoesNotGrowWithTheLengthOfTheMotion) {
    const CostCase& sweep = GetParam();
    for (const double length : {10.0, 1e3, 1e6}) {
        const zq_Vector start = sweep.start + sweep.startPerLength * length;
        zq_Vector push;
        // Set back to zero so that the limit below applies to the sweep of this length alone.
        collider.offsetQueries = 0;
        ASSERT_EQ(collider.sweptSphereTest(start, 1.0, sweep.direction * length, push),
                  sweep.touches)
            << "length " << length;
        if (sweep.touches) {
            EXPECT_TRUE(sameVector(start + sweep.direction * length - push, sweep.stop, 1e-6))
                << "length " << length;
        }
        EXPECT_LE(collider.offsetQueries, 30) << "length " << length;
    }
}

// The directions have length 1, as 0.6 and 0.8 do together, so that multiplying by the length
// gives a motion of that length. At the edge the sphere stops one radius away along the diagonal,
// which is sqrt(0.5) on both x and y.
const CostCase costCases[] = {
    {"FallingBesideTheBlock", {20.0, 0.0, 0.0}, {0.0, 0.5, 0.0}, {0.0, -1.0, 0.0}, false, {}},
    {"FallingFromHighOntoTheTop",
     {0.0, 8.7, 3.0},
     {0.0, 0.5, 0.0},
     {0.0, -1.0, 0.0},
     true,
     {0.0, 8.5, 3.0}},
    {"FlyingFarAbove", {-5.0, 50.0, 0.0}, {}, {0.6, 0.0, 0.8}, false, {}},
    {"DiagonallyIntoAnEdge",
     {-9.5, 9.5, 0.0},
     {-0.5, 0.5, 0.0},
     {std::sqrt(0.5), -std::sqrt(0.5), 0.0},
     true,
     {-7.5 - std::sqrt(0.5), 7.5 + std::sqrt(0.5), 0.0}},
};
INSTANTIATE_TEST_SUITE_P(Motions, SweepCost, ::testing::ValuesIn(costCases), CaseName());

// The test the collider must agree with: every step of the motion in turn, then the end.
bool everyStep(zqut_BoxCollider& collider, const zq_Vector& position, double radius,
               const zq_Vector& motion, zq_Vector& push) {
    const double length = motion.length();
    // These two early returns mirror the rules tested above: a motion below 1e-8 is tested at its
    // start, and one shorter than a step at its end.
    if (length < 1e-8)
        return collider.sphereTest(position, radius, push);
    if (length < collider.step)
        return collider.sphereTest(position + motion, radius, push);
    const zq_Vector direction = motion / length;
    // Whole steps only: a motion of 2.6 with a step of 1 is tested at 1 and 2, and the return
    // after the loop covers the end at 2.6.
    const double steps = std::floor(length / collider.step);
    for (double index = 1; index <= steps; ++index) {
        // Multiplied out anew instead of summed up, so that rounding does not build up over many
        // small steps.
        const double travelled = index * collider.step;
        if (collider.sphereTest(position + direction * travelled, radius, push)) {
            // The sphere test pushes out from the step's position; adding the distance not yet
            // travelled makes the push relative to the end. With 20 of 30 units travelled and a
            // push of 0.75, the total is 10.75.
            push += direction * (length - travelled);
            return true;
        }
    }
    return collider.sphereTest(position + motion, radius, push);
}

// A box shape and placement for comparing the sweep with everyStep(), and the number of random
// motions to try on it.
struct AgreementCase {
    const char* name;
    zq_Vector size;
    double heading;  // of the box's model
    zq_Vector scale; // of its parent
    double step;
    int motions;
};

class SweepAgreement : public ::testing::TestWithParam<AgreementCase> {};

// Both results must match, the push as well as the answer, so the sweep may skip steps but must
// stop at the same one. The parent's scale and the model's angles bring in boxes that are shrunk,
// turned or skewed.
TEST_P(SweepAgreement, FindsTheSameStepAsTestingEveryStep) {
    const AgreementCase& shape = GetParam();
    zq_Model parent;
    ASSERT_TRUE(parent.setScale(shape.scale.x, shape.scale.y, shape.scale.z));
    zq_Model box;
    ASSERT_TRUE(box.setParent(&parent));
    ASSERT_TRUE(box.glMoveTo(3.0, -2.0, 1.0));
    ASSERT_TRUE(box.glAngle(shape.heading, 0.2, 0.0));
    zqut_BoxCollider collider;
    collider.setSize(shape.size.x, shape.size.y, shape.size.z);
    collider.setModel(&box);
    collider.step = shape.step;

    // A fixed seed repeats the motions from run to run. The standard leaves the distributions'
    // algorithm open, so another library may draw other motions; the test holds for those too, as
    // it compares two results and stores no expected values.
    std::mt19937 random(8);
    std::uniform_real_distribution<double> around(-25.0, 25.0);
    std::uniform_real_distribution<double> sizes(0.0, 1.0);
    int touched = 0;
    for (int i = 0; i < shape.motions; ++i) {
        const zq_Vector start(around(random), around(random), around(random));
        zq_Vector motion(around(random), around(random), around(random));
        motion *= 2.0 * sizes(random);
        const double radius = 0.5 + 10.0 * sizes(random);
        // Both pushes start from the same odd values, so a sweep that forgets to clear its push on
        // a miss shows up as a difference.
        zq_Vector expected(7.0, 8.0, 9.0);
        zq_Vector actual = expected;
        const bool touches = everyStep(collider, start, radius, motion, expected);
        ASSERT_EQ(collider.sweptSphereTest(start, radius, motion, actual), touches)
            << "motion " << i;
        ASSERT_TRUE(sameVector(actual, expected, 1e-9)) << "motion " << i;
        touched += touches;
    }
    // Guards against a comparison of misses alone: of 2000 motions, more than 200 have to touch.
    EXPECT_GT(touched, shape.motions / 10) << "the motions should often meet the box";
}

// The step of 0.05 makes everyStep() do twenty tests per unit of motion, and that row runs 300
// motions instead of 2000. In the last row the uneven scale acts on a box that is already turned,
// so its axes are no longer at right angles.
const AgreementCase agreementCases[] = {
    {"Block", {15.0, 15.0, 15.0}, 0.0, {1.0, 1.0, 1.0}, 1.0, 2000},
    {"TurnedSlab", {30.0, 4.0, 10.0}, 0.7, {1.0, 1.0, 1.0}, 1.0, 2000},
    {"UnboundedAlongItsHeight", {6.0, 0.0, 6.0}, 0.3, {1.0, 1.0, 1.0}, 1.0, 2000},
    {"FineSteps", {15.0, 15.0, 15.0}, 0.4, {1.0, 1.0, 1.0}, 0.05, 300},
    {"UnderAShrunkParent", {15.0, 15.0, 15.0}, 0.4, {0.5, 0.5, 0.5}, 1.0, 2000},
    {"SkewedByAnUnevenParent", {15.0, 15.0, 15.0}, 0.9, {0.2, 0.5, 0.3}, 1.0, 2000},
};
INSTANTIATE_TEST_SUITE_P(Boxes, SweepAgreement, ::testing::ValuesIn(agreementCases), CaseName());

TEST(BoxCollider, ALongMotionAlmostAlongAnUnboundedAxisIsStillQuick) {
    zq_Model box;
    zqut_BoxCollider collider;
    collider.setSize(2.0, 0.0, 2.0); // a column without top or bottom, x and z within +-1
    collider.setModel(&box);
    // Rising a million million units while drifting 2.5 units towards the column: the sphere
    // first touches where x comes below 2.
    const zq_Vector start(3.5, 0.0, 0.0);
    // The centre drifts from x = 3.5 to 1.0 and passes 2 after 1.5 / 2.5 = 60% of the motion, some
    // 6e11 steps in. The sphere stays close to the column all the way, so the distance to it
    // allows no large jumps, and the limit of 400 queries is higher than for the block.
    const zq_Vector motion(-2.5, 1e12, 0.0);
    zq_Vector push;
    ASSERT_TRUE(collider.sweptSphereTest(start, 1.0, motion, push));
    EXPECT_NEAR((start + motion - push).x, 2.0, 1e-6);
    EXPECT_LE(collider.offsetQueries, 400);
}

// A sweep with one input that is not finite or cannot be stepped through, including the collider's
// own step.
struct HostileCase {
    const char* name;
    zq_Vector position;
    double radius;
    zq_Vector motion;
    double step;
};

class HostileSweep : public ThickBlock, public ::testing::WithParamInterface<HostileCase> {};

// These inputs are refused before the push is written, unlike an ordinary miss, which clears it.
// The fixture makes a new collider for each row, so the limit of 2 queries needs no reset of the
// counter.
TEST_P(HostileSweep, IsRefusedQuicklyAndLeavesThePushAlone) {
    const HostileCase& sweep = GetParam();
    collider.step = sweep.step;
    zq_Vector push(7.0, 8.0, 9.0);
    EXPECT_FALSE(collider.sweptSphereTest(sweep.position, sweep.radius, sweep.motion, push));
    EXPECT_TRUE(sameVector(push, zq_Vector(7.0, 8.0, 9.0)));
    EXPECT_LE(collider.offsetQueries, 2);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
// Two rows have finite inputs that still cannot work. The square of 1e300 overflows to infinity,
// and with it the motion's length. Near 1e20 neighbouring doubles are 16384 apart, so a step of 1
// would not change the position at all.
const HostileCase hostileCases[] = {
    {"NaNPosition", {nan, 0.0, 0.0}, 1.0, {0.0, -30.0, 0.0}, 1.0},
    {"InfinitePosition", {0.0, infinity, 0.0}, 1.0, {0.0, -30.0, 0.0}, 1.0},
    {"NaNMotion", {0.0, 20.0, 0.0}, 1.0, {0.0, nan, 0.0}, 1.0},
    {"InfiniteMotion", {0.0, 20.0, 0.0}, 1.0, {0.0, -infinity, 0.0}, 1.0},
    {"MotionWhoseLengthOverflows", {0.0, 20.0, 0.0}, 1.0, {1e300, -1e300, 0.0}, 1.0},
    {"MoreStepsThanPositions", {0.0, 1e20, 0.0}, 1.0, {0.0, -2e20, 0.0}, 1.0},
    {"NaNRadius", {0.0, 20.0, 0.0}, nan, {0.0, -30.0, 0.0}, 1.0},
    {"InfiniteRadius", {0.0, 20.0, 0.0}, infinity, {0.0, -30.0, 0.0}, 1.0},
    {"ZeroStep", {0.0, 20.0, 0.0}, 1.0, {0.0, -30.0, 0.0}, 0.0},
    {"NegativeStep", {0.0, 20.0, 0.0}, 1.0, {0.0, -30.0, 0.0}, -1.0},
    {"NaNStep", {0.0, 20.0, 0.0}, 1.0, {0.0, -30.0, 0.0}, nan},
};
INSTANTIATE_TEST_SUITE_P(Inputs, HostileSweep, ::testing::ValuesIn(hostileCases), CaseName());

// A resting sphere that is not finite clears the push, whereas the sweep leaves it alone.
// setSize() takes its three values together or not at all: in the second call the good x of 1 must
// not be stored next to a bad z, so the half size stays at 7.5 and not 0.5.
TEST_F(ThickBlock, SpheresAndSizesThatAreNotFiniteTouchNothingAndChangeNothing) {
    zq_Vector push(7.0, 8.0, 9.0);
    EXPECT_FALSE(collider.sphereTest(zq_Vector(nan, 0.0, 0.0), 1.0, push));
    EXPECT_TRUE(sameVector(push, zq_Vector()));
    EXPECT_FALSE(collider.sphereTest(zq_Vector(0.0, 0.0, 0.0), infinity, push));
    EXPECT_TRUE(sameVector(push, zq_Vector()));
    for (const double bad : {nan, infinity, -infinity}) {
        collider.setSize(bad, 1.0, 1.0);
        collider.setSize(1.0, 1.0, bad);
    }
    EXPECT_EQ(collider.halfSize[0], 7.5);
    EXPECT_EQ(collider.halfSize[2], 7.5);
    // The radius also covers the y axis, which is not compared by itself, and shows that a refused
    // size leaves the derived value unchanged too.
    EXPECT_DOUBLE_EQ(collider.boundingRadius, std::sqrt(3.0 * 7.5 * 7.5));
}

} // namespace
