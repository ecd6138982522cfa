/*
 * Exercises an object that keeps a position, a line of sight, an up vector, three angles and its
 * scales in step with a base matrix. Calls starting with gl take global coordinates; those
 * starting with lo take the object's own frame, where -z is ahead, +y up and +x right. Two helpers
 * support the tests: one rebuilds the base matrix from position and angles, the other compares an
 * object bit by bit with a copy made before a refused call. Refusals are table rows run through
 * one parameterised test, while the remaining tests follow turns, moves and scales whose results
 * can be worked out on paper.
 */
#include "model/MatrixAdmin.h"

#include "tests/support/CaseName.h"
#include "tests/support/HostileValues.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
// Absolute slack for rounding: cos(pi / 2), for example, comes out near 6e-17 instead of 0.
constexpr double tolerance = 1e-9;

// The invariant every operation keeps: base matrix = T(position) * R(angle).
::testing::AssertionResult consistent(const zq_MatrixAdmin& object) {
    // The rotation is multiplied in from the right, so a local point is turned first and moved
    // afterwards. The other order would swing the position around the origin as well.
    zq_OrthoMatrix expected;
    expected.setTranslation(object.getPosition());
    zq_OrthoMatrix rotation;
    rotation.setEulerRotation(object.getAngle());
    expected *= rotation;
    if (object.getBaseMatrix() == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "base matrix is not T(position) * R(angle)";
}

// Every field the same to the bit, so that a stored NaN cannot hide behind a comparison.
::testing::AssertionResult identicalState(const zq_MatrixAdmin& object,
                                          const zq_MatrixAdmin& before) {
    const zq_Angle a = object.getAngle();
    const zq_Angle b = before.getAngle();
    // The overall scale and the three axis scales are separate values, so all four are gathered
    // for one comparison.
    const double scales[4] = {object.getScale(), object.getScale(0), object.getScale(1),
                              object.getScale(2)};
    const double scalesBefore[4] = {before.getScale(), before.getScale(0), before.getScale(1),
                                    before.getScale(2)};
    if (!identicalVector(object.getPosition(), before.getPosition()))
        return ::testing::AssertionFailure() << "position changed";
    if (!identicalVector(object.getVec(), before.getVec()) ||
        !identicalVector(object.getUpvec(), before.getUpvec()))
        return ::testing::AssertionFailure() << "direction changed";
    if (!identicalVector({a.heading, a.pitch, a.bank}, {b.heading, b.pitch, b.bank}))
        return ::testing::AssertionFailure() << "angle changed";
    // memcmp finds equal NaNs equal, where == would not, and it tells 0.0 from -0.0.
    if (std::memcmp(scales, scalesBefore, sizeof scales) != 0 ||
        object.getScaleMode() != before.getScaleMode())
        return ::testing::AssertionFailure() << "scale changed";
    // The size comes from m itself, which covers the whole matrix as long as m is an array and not
    // a pointer.
    if (std::memcmp(object.getBaseMatrix().m, before.getBaseMatrix().m,
                    sizeof before.getBaseMatrix().m) != 0)
        return ::testing::AssertionFailure() << "base matrix changed";
    return ::testing::AssertionSuccess();
}

TEST(MatrixAdmin, FreshObjectLooksDownMinusZWithIdentityBase) {
    const zq_MatrixAdmin object(ZQ_TYPE_MODEL);
    EXPECT_EQ(object.getObjectType(), ZQ_TYPE_MODEL);
    EXPECT_TRUE(sameVector(object.getPosition(), {0, 0, 0}, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(sameVector(object.getUpvec(), {0, 1, 0}, tolerance));
    EXPECT_TRUE(sameAngle(object.getAngle(), {0, 0, 0}, tolerance));
    EXPECT_TRUE(object.getBaseMatrix() == zq_OrthoMatrix());
    EXPECT_FALSE(object.getScaleMode());
}

// The expected angle in each row leaves the bank at 0; the test fills in the bank it has set on
// the object.
struct FocusCase {
    const char* name;
    zq_Vector target;
    zq_Angle expected;
    zq_Vector expectedVec;
};

class MatrixAdminFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(MatrixAdminFocus, LooksAtThePointAndKeepsTheBank) {
    zq_MatrixAdmin object;
    // A bank other than 0 is needed here, since with 0 a focus call that reset the bank would go
    // unnoticed.
    object.glAngle(0, 0, 0.25);
    ASSERT_TRUE(object.glFocus(GetParam().target));
    zq_Angle expected = GetParam().expected;
    expected.bank = 0.25;
    EXPECT_TRUE(sameAngle(object.getAngle(), expected, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), GetParam().expectedVec, tolerance));
    EXPECT_TRUE(consistent(object));
}

// Heading is measured from -z towards +x, and pitch upwards from the horizontal. (0, -1, -1) has
// length sqrt(2), so its unit vector has -sqrt(0.5) twice and its pitch is -pi / 4. Straight up
// has no horizontal part to give a heading, and 0 is expected there.
const FocusCase focusCases[] = {
    {"AlongPlusX", {10, 0, 0}, {pi / 2, 0, 0}, {1, 0, 0}},
    {"StraightUp", {0, 10, 0}, {0, pi / 2, 0}, {0, 1, 0}},
    {"AlongPlusZ", {0, 0, 5}, {pi, 0, 0}, {0, 0, 1}},
    {"DownAndAhead", {0, -1, -1}, {0, -pi / 4, 0}, {0, -std::sqrt(0.5), -std::sqrt(0.5)}},
};
INSTANTIATE_TEST_SUITE_P(Targets, MatrixAdminFocus, ::testing::ValuesIn(focusCases), CaseName());

TEST(MatrixAdmin, GlUpvecTurnsTheBankAndRefusesParallelDirections) {
    zq_MatrixAdmin object;
    {
        ReportCapture capture;
        // A fresh object looks along (0, 0, -1), so this up vector has no part at right angles to
        // the line of sight and cannot fix a bank.
        EXPECT_FALSE(object.glUpvec(0, 0, -1));
        EXPECT_TRUE(
            reportedOnce(capture, "zq_MatrixAdmin", "glUpvec", 2, "Up Vector Parallel Error."));
    }
    EXPECT_TRUE(sameVector(object.getUpvec(), {0, 1, 0}, tolerance));
    ASSERT_TRUE(object.glUpvec(1, 0, 0));
    // Looking along -z, the up vector goes from +y to +x. Heading and pitch stay 0, and a positive
    // bank therefore leans to the right.
    EXPECT_TRUE(sameAngle(object.getAngle(), {0, 0, pi / 2}, tolerance));
    EXPECT_TRUE(consistent(object));
}

TEST(MatrixAdmin, GlVecKeepsTheStoredUpvecUnorthogonalised) {
    zq_MatrixAdmin object;
    ASSERT_TRUE(object.glVec(0, 1, 1));
    EXPECT_TRUE(sameVector(object.getVec(), {0, std::sqrt(0.5), std::sqrt(0.5)}, tolerance));
    // The up vector is returned as it was set: its dot product with the new line of sight is
    // sqrt(0.5), about 0.71, not 0. Code that needs two perpendicular directions cannot take this
    // pair as they are.
    EXPECT_TRUE(sameVector(object.getUpvec(), {0, 1, 0}, tolerance));
    EXPECT_TRUE(sameAngle(object.getAngle(), {pi, pi / 4, 0}, tolerance));
}

TEST(MatrixAdmin, LoUpvecAndLoFocusWorkInTheObjectsFrame) {
    zq_MatrixAdmin object;
    object.glAngle(pi / 2, 0, 0);         // looking along +x
    ASSERT_TRUE(object.loFocus(0, 0, 1)); // behind it: -x
    EXPECT_TRUE(sameVector(object.getVec(), {-1, 0, 0}, tolerance));
    // The right hand is the cross product of line of sight and up: (-1, 0, 0) x (0, 1, 0) = (0, 0,
    // -1).
    ASSERT_TRUE(object.loUpvec(1, 0, 0)); // its right hand, now -z
    EXPECT_TRUE(sameVector(object.getUpvec(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(consistent(object));
}

TEST(MatrixAdmin, LoAngleTurnsRelativeToTheCurrentOrientation) {
    zq_MatrixAdmin object;
    object.glAngle(pi / 2, 0, 0);
    object.loAngle(pi / 2, 0, 0);
    EXPECT_TRUE(sameVector(object.getVec(), {0, 0, 1}, tolerance));
    // Two quarter turns add up to a half turn, which rounding may give as pi or as -pi. Both mean
    // +z, so only the size is compared.
    EXPECT_NEAR(std::fabs(object.getAngle().heading), pi, tolerance);
    EXPECT_TRUE(consistent(object));
}

TEST(MatrixAdmin, TranslationsMoveGloballyOrAlongTheLineOfSight) {
    zq_MatrixAdmin object;
    object.glMoveTo(1, 2, 3);
    object.glTranslate(1, 0, 0);
    EXPECT_TRUE(sameVector(object.getPosition(), {2, 2, 3}, tolerance));
    object.glAngle(pi / 2, 0, 0);
    object.setScale(3);
    object.loTranslate(0, 0, -1); // forward, along +x; the scale does not stretch it
    // x goes from 2 to 3. If the scale of 3 were applied to the step, x would end at 5.
    EXPECT_TRUE(sameVector(object.getPosition(), {3, 2, 3}, tolerance));
    EXPECT_TRUE(consistent(object));
}

TEST(MatrixAdmin, RotationAboutAnAxisMovesThePositionOnlyUnlessWithVec) {
    zq_MatrixAdmin object;
    object.glMoveTo(1, 0, 0);
    // A positive quarter turn about +y takes +x to -z, so (1, 0, 0) lands on (0, 0, -1).
    ASSERT_TRUE(object.glRotate(zq_Vector(0, 0, 0), zq_Y, pi / 2));
    EXPECT_TRUE(sameVector(object.getPosition(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), {0, 0, -1}, tolerance));

    zq_MatrixAdmin turning;
    turning.glMoveTo(1, 0, 0);
    ASSERT_TRUE(turning.glRotateWithVec(zq_Vector(0, 0, 0), zq_Y, pi / 2));
    EXPECT_TRUE(sameVector(turning.getPosition(), {0, 0, -1}, tolerance));
    // The same turn applied to the line of sight takes -z to -x. As heading grows towards +x, this
    // is -pi / 2.
    EXPECT_TRUE(sameVector(turning.getVec(), {-1, 0, 0}, tolerance));
    EXPECT_NEAR(turning.getAngle().heading, -pi / 2, tolerance);
    EXPECT_TRUE(consistent(turning));
}

TEST(MatrixAdmin, RotationAboutALineIsCounterClockwiseSeenFromItsEnd) {
    // About the line from the origin towards +y, seen from above: +x goes to -z.
    zq_MatrixAdmin object;
    object.glMoveTo(1, 0, 0);
    // The axis direction is the second point minus the first. Its length of 5 must not matter, so
    // the result equals the one for zq_Y.
    ASSERT_TRUE(object.glRotateWithVec(zq_Vector(0, 0, 0), zq_Vector(0, 5, 0), pi / 2));
    EXPECT_TRUE(sameVector(object.getPosition(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), {-1, 0, 0}, tolerance));
    // About a line through (2, 0, 0) along -z: seen from its far end the origin, on the
    // viewer's right, swings up.
    zq_MatrixAdmin other;
    ASSERT_TRUE(other.glRotate(zq_Vector(2, 0, 1), zq_Vector(2, 0, -1), pi / 2));
    // Seen from the line, the origin is at (-2, 0) in x and y. The turn takes that offset to (0,
    // 2), and adding the line's x of 2 gives (2, 2, 0).
    EXPECT_TRUE(sameVector(other.getPosition(), {2, 2, 0}, tolerance));
}

TEST(MatrixAdmin, LocalRotationsUseTheObjectsOwnFrame) {
    // The object at (5, 0, 0) looking along +x; its local axis y through its local (0, 0, -2),
    // the point 2 ahead of it at (7, 0, 0): a half turn puts it at (9, 0, 0) facing back.
    zq_MatrixAdmin object;
    object.glMoveTo(5, 0, 0);
    object.glAngle(pi / 2, 0, 0);
    ASSERT_TRUE(object.loRotateWithVec(zq_Vector(0, 0, -2), zq_Y, pi));
    EXPECT_TRUE(sameVector(object.getPosition(), {9, 0, 0}, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), {-1, 0, 0}, tolerance));

    zq_MatrixAdmin positionOnly;
    positionOnly.glMoveTo(5, 0, 0);
    positionOnly.glAngle(pi / 2, 0, 0);
    // The same half turn with the axis given by two local points. Both have to go through the
    // object's frame, which makes the line run from (7, 0, 0) to (7, 1, 0) globally.
    ASSERT_TRUE(positionOnly.loRotate(zq_Vector(0, 0, -2), zq_Vector(0, 1, -2), pi));
    EXPECT_TRUE(sameVector(positionOnly.getPosition(), {9, 0, 0}, tolerance));
    // The position has passed the pivot, but the line of sight has not turned with it and still
    // points along +x.
    EXPECT_TRUE(sameVector(positionOnly.getVec(), {1, 0, 0}, tolerance));
}

// One call that must be refused, with the report it has to produce. The number tells overloads of
// a method apart: setScale reports 1 for the overall scale, 2 for a single axis and 3 for three
// axes.
struct RefusedCase {
    const char* name;
    // A std::function lets each row hide its own overload and argument list behind one signature.
    std::function<bool(zq_MatrixAdmin&)> call;
    const char* method;
    int number;
    const char* message;
};

class MatrixAdminRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(MatrixAdminRefusal, ReportsAndChangesNothing) {
    // Position, angles and scales all get values other than the defaults, so a refused call that
    // still wrote a default or half a result would show. Some rows rely on these exact numbers, so
    // the setup and the tables have to change together.
    zq_MatrixAdmin object;
    object.glMoveTo(1, 2, 3);
    object.glAngle(0.1, 0.2, 0.3);
    object.setScale(2.0);
    object.setScale(3.0, 1.0, 1.0);
    const zq_MatrixAdmin before = object;

    // The capture starts after the setup, so the single report it must hold can only come from the
    // call under test.
    ReportCapture capture;
    EXPECT_FALSE(GetParam().call(object));
    EXPECT_TRUE(reportedOnce(capture, "zq_MatrixAdmin", GetParam().method, GetParam().number,
                             GetParam().message));
    EXPECT_TRUE(identicalState(object, before));
}

// Serves as both ends of a rotation line, which leaves the line without a direction. It is at
// namespace scope so that the lambdas can use it without a capture.
const zq_Vector p(4, 4, 4);
// The prdScale rows start from the overall scale 2 and the axis scales 3, 1, 1, so a factor of
// 1e-9 leads to 2e-9 or 1e-9, and such tiny results are refused just like 0. GlFocusOwnPosition
// aims at (1, 2, 3), where the setup has placed the object, and LoFocusOrigin does the same in the
// local frame. The last row's (0, 0, -3) is straight ahead in that frame, so it is parallel to the
// line of sight whatever the angles are.
const RefusedCase refusedCases[] = {
    {"SetScaleZero", [](auto& o) { return o.setScale(0.0); }, "setScale", 1, "Zero Scale Error."},
    {"SetScaleTiny", [](auto& o) { return o.setScale(5e-9); }, "setScale", 1, "Zero Scale Error."},
    {"SetAxisScaleZero", [](auto& o) { return o.setScale(0.0, 1); }, "setScale", 2,
     "Zero Scale Error."},
    {"SetScalesOneZero", [](auto& o) { return o.setScale(1.0, 0.0, 1.0); }, "setScale", 3,
     "Zero Scale Error."},
    {"PrdScaleToTiny", [](auto& o) { return o.prdScale(1e-9); }, "prdScale", 1,
     "Zero Scale Error."},
    {"PrdAxisScaleToTiny", [](auto& o) { return o.prdScale(1e-9, 2); }, "prdScale", 2,
     "Zero Scale Error."},
    {"PrdScalesToTiny", [](auto& o) { return o.prdScale(1.0, 1.0, 1e-9); }, "prdScale", 3,
     "Zero Scale Error."},
    {"GlRotateSamePoints", [](auto& o) { return o.glRotate(p, p, 1.0); }, "glRotate", 1,
     "Zero-Vector Defined."},
    {"GlRotateSamePointsSix", [](auto& o) { return o.glRotate(4, 4, 4, 4, 4, 4, 1.0); }, "glRotate",
     2, "Zero-Vector Defined."},
    {"LoRotateSamePoints", [](auto& o) { return o.loRotate(p, p, 1.0); }, "loRotate", 1,
     "Zero-Vector Defined."},
    {"LoRotateSamePointsSix", [](auto& o) { return o.loRotate(4, 4, 4, 4, 4, 4, 1.0); }, "loRotate",
     2, "Zero-Vector Defined."},
    {"GlRotateWithVecSamePoints", [](auto& o) { return o.glRotateWithVec(p, p, 1.0); },
     "glRotateWithVec", 1, "Zero-Vector Defined."},
    {"GlRotateWithVecSamePointsSix",
     [](auto& o) { return o.glRotateWithVec(4, 4, 4, 4, 4, 4, 1.0); }, "glRotateWithVec", 2,
     "Zero-Vector Defined."},
    {"LoRotateWithVecSamePoints", [](auto& o) { return o.loRotateWithVec(p, p, 1.0); },
     "loRotateWithVec", 1, "Zero-Vector Defined."},
    {"LoRotateWithVecSamePointsSix",
     [](auto& o) { return o.loRotateWithVec(4, 4, 4, 4, 4, 4, 1.0); }, "loRotateWithVec", 2,
     "Zero-Vector Defined."},
    {"GlFocusOwnPosition", [](auto& o) { return o.glFocus(1, 2, 3); }, "glFocus", 1,
     "Zero-Vector Defined."},
    {"LoFocusOrigin", [](auto& o) { return o.loFocus(0, 0, 0); }, "loFocus", 1,
     "Zero-Vector Defined."},
    {"GlVecZero", [](auto& o) { return o.glVec(0, 0, 0); }, "glVec", 1, "Zero-Vector Defined."},
    {"GlUpvecZero", [](auto& o) { return o.glUpvec(0, 0, 0); }, "glUpvec", 1,
     "Zero-Vector Defined."},
    {"GlUpvecAlongSight", [](auto& o) { return o.glUpvec(o.getVec()); }, "glUpvec", 2,
     "Up Vector Parallel Error."},
    {"LoUpvecZero", [](auto& o) { return o.loUpvec(0, 0, 0); }, "loUpvec", 1,
     "UpVector Undefined Error."},
    {"LoUpvecAlongSight", [](auto& o) { return o.loUpvec(0, 0, -3); }, "loUpvec", 2,
     "Up Vector Parallel Error."},
};
INSTANTIATE_TEST_SUITE_P(Errors, MatrixAdminRefusal, ::testing::ValuesIn(refusedCases), CaseName());

// NaN and infinity, and finite arguments whose result is beyond the doubles, are refused the way
// each operation refuses a zero vector or scale; operations without such a refusal report an
// undefined value.
constexpr double largest = std::numeric_limits<double>::max();
// The NaN sits between two ordinary components, so a check of the first component alone would miss
// it.
const zq_Vector undefined(0, notANumber, 0);
const zq_Vector endless(infinity, 0, 0);
constexpr const char* zeroVector = "Zero-Vector Defined.";
constexpr const char* zeroScale = "Zero Scale Error.";
constexpr const char* undefinedValue = "Undefined Value Error.";
// Three rows pass only finite numbers. setScale(largest) overflows once it is multiplied by the
// axis scale 3, prdScale(largest) once it is multiplied by the current 2, and the ends of
// GlRotateLineTooLong are 2 * largest apart. Rotations about a named axis report number 3 with the
// undefined value message. Those about a line report 1 for two vectors or 2 for six coordinates,
// with the zero vector message even when the angle is at fault.
const RefusedCase undefinedCases[] = {
    {"GlMoveToNaN", [](auto& o) { return o.glMoveTo(undefined); }, "glMoveTo", 1, undefinedValue},
    {"GlMoveToInfinity", [](auto& o) { return o.glMoveTo(0, 0, -infinity); }, "glMoveTo", 1,
     undefinedValue},
    {"GlTranslateNaN", [](auto& o) { return o.glTranslate(undefined); }, "glTranslate", 1,
     undefinedValue},
    {"LoTranslateInfinity", [](auto& o) { return o.loTranslate(endless); }, "loTranslate", 1,
     undefinedValue},
    {"GlAngleNaN", [](auto& o) { return o.glAngle(notANumber, 0, 0); }, "glAngle", 1,
     undefinedValue},
    {"GlAngleInfinity", [](auto& o) { return o.glAngle(zq_Angle(0, 0, infinity)); }, "glAngle", 1,
     undefinedValue},
    {"LoAngleNaN", [](auto& o) { return o.loAngle(0, notANumber, 0); }, "loAngle", 1,
     undefinedValue},
    {"GlVecNaN", [](auto& o) { return o.glVec(undefined); }, "glVec", 1, zeroVector},
    {"GlVecInfinity", [](auto& o) { return o.glVec(endless); }, "glVec", 1, zeroVector},
    {"GlUpvecNaN", [](auto& o) { return o.glUpvec(1, notANumber, 0); }, "glUpvec", 1, zeroVector},
    {"LoUpvecInfinity", [](auto& o) { return o.loUpvec(endless); }, "loUpvec", 1,
     "UpVector Undefined Error."},
    {"GlFocusNaN", [](auto& o) { return o.glFocus(undefined); }, "glFocus", 1, zeroVector},
    {"GlFocusInfinity", [](auto& o) { return o.glFocus(endless); }, "glFocus", 1, zeroVector},
    {"LoFocusNaN", [](auto& o) { return o.loFocus(notANumber, 1, 1); }, "loFocus", 1, zeroVector},
    {"GlRotateAxisNaNOrigin", [](auto& o) { return o.glRotate(undefined, zq_Y, 1.0); }, "glRotate",
     3, undefinedValue},
    {"GlRotateAxisInfiniteAngle", [](auto& o) { return o.glRotate(1, 1, 1, zq_X, infinity); },
     "glRotate", 3, undefinedValue},
    {"GlRotateLineNaNPoint", [](auto& o) { return o.glRotate(undefined, p, 1.0); }, "glRotate", 1,
     zeroVector},
    {"GlRotateLineInfiniteAngle", [](auto& o) { return o.glRotate(0, 0, 0, 1, 1, 1, -infinity); },
     "glRotate", 2, zeroVector},
    {"GlRotateLineTooLong", [](auto& o) { return o.glRotate(-largest, 0, 0, largest, 0, 0, 1.0); },
     "glRotate", 2, zeroVector},
    {"LoRotateAxisNaNAngle", [](auto& o) { return o.loRotate(p, zq_Z, notANumber); }, "loRotate", 3,
     undefinedValue},
    {"LoRotateLineInfinitePoint", [](auto& o) { return o.loRotate(p, endless, 1.0); }, "loRotate",
     1, zeroVector},
    {"GlRotateWithVecAxisNaNAngle", [](auto& o) { return o.glRotateWithVec(p, zq_Y, notANumber); },
     "glRotateWithVec", 3, undefinedValue},
    {"GlRotateWithVecLineNaNAngle",
     [](auto& o) { return o.glRotateWithVec(p, zq_Vector(0, 0, 0), notANumber); },
     "glRotateWithVec", 1, zeroVector},
    {"LoRotateWithVecAxisInfiniteOrigin",
     [](auto& o) { return o.loRotateWithVec(endless, zq_X, 1.0); }, "loRotateWithVec", 3,
     undefinedValue},
    {"LoRotateWithVecLineNaNPoint",
     [](auto& o) { return o.loRotateWithVec(0, 0, 0, 0, notANumber, 0, 1.0); }, "loRotateWithVec",
     2, zeroVector},
    {"SetScaleNaN", [](auto& o) { return o.setScale(notANumber); }, "setScale", 1, zeroScale},
    {"SetScaleOverflowingTheAxisScale", [](auto& o) { return o.setScale(largest); }, "setScale", 1,
     zeroScale},
    {"SetAxisScaleInfinity", [](auto& o) { return o.setScale(infinity, 0); }, "setScale", 2,
     zeroScale},
    {"SetScalesNaN", [](auto& o) { return o.setScale(1.0, notANumber, 1.0); }, "setScale", 3,
     zeroScale},
    {"PrdScaleInfinity", [](auto& o) { return o.prdScale(infinity); }, "prdScale", 1, zeroScale},
    {"PrdScaleBeyondTheDoubles", [](auto& o) { return o.prdScale(largest); }, "prdScale", 1,
     zeroScale},
    {"PrdAxisScaleNaN", [](auto& o) { return o.prdScale(notANumber, 1); }, "prdScale", 2,
     zeroScale},
    {"PrdScalesMinusInfinity", [](auto& o) { return o.prdScale(1.0, 1.0, -infinity); }, "prdScale",
     3, zeroScale},
};
INSTANTIATE_TEST_SUITE_P(Undefined, MatrixAdminRefusal, ::testing::ValuesIn(undefinedCases),
                         CaseName());

// The position itself is finite and accepted; it is the next step that leaves the range of the
// doubles. Each refused call must leave the object as it was, because the following one starts
// from the same state.
TEST(MatrixAdmin, MovesBeyondTheDoublesAreRefused) {
    zq_MatrixAdmin object;
    ASSERT_TRUE(object.glMoveTo(largest, 0, 0));
    ASSERT_TRUE(object.glAngle(pi / 2, 0, 0)); // looking along +x
    object.setScale(largest);
    const zq_MatrixAdmin before = object;
    ReportCapture capture;
    // largest + largest is infinite. The local move below fails for the same reason, as straight
    // ahead is +x here.
    EXPECT_FALSE(object.glTranslate(largest, 0, 0));
    EXPECT_FALSE(object.loTranslate(0, 0, -largest));
    // The pivot is at -largest, so the object's offset from it would be 2 * largest.
    EXPECT_FALSE(object.glRotate(zq_Vector(-largest, 0, 0), zq_Z, pi / 2));
    // With the scale at largest, the local point 1 ahead is a distance of largest away, which puts
    // the pivot at 2 * largest.
    EXPECT_FALSE(object.loRotate(zq_Vector(0, 0, -1), zq_Y, pi));
    // Four refused calls, one report for each.
    EXPECT_EQ(capture.records().size(), 4u);
    EXPECT_TRUE(identicalState(object, before));
}

TEST(MatrixAdmin, DirectionsBeyondASquaredOverflowAreStillDirections) {
    zq_MatrixAdmin object;
    object.glMoveTo(1, 2, 3);
    // 1e200 squared is 1e400, far above the largest double of about 1.8e308, so a length taken
    // directly from the squares would be infinite.
    ASSERT_TRUE(object.glVec(1e200, 0, 0));
    EXPECT_TRUE(sameVector(object.getVec(), {1, 0, 0}, tolerance));
    ASSERT_TRUE(object.glUpvec(0, 0, 3e300));
    EXPECT_TRUE(sameVector(object.getUpvec(), {0, 0, 1}, tolerance));
    // The new line of sight lies along the up vector set just before and is accepted all the same,
    // because focusing keeps the bank angle and not the up vector.
    ASSERT_TRUE(object.glFocus(1, 2, -1e300));
    EXPECT_TRUE(sameVector(object.getVec(), {0, 0, -1}, tolerance));
    ASSERT_TRUE(object.glRotateWithVec(zq_Vector(0, 0, 0), zq_Vector(0, 1e300, 0), pi / 2));
    EXPECT_TRUE(sameVector(object.getVec(), {-1, 0, 0}, tolerance));
    EXPECT_TRUE(consistent(object));
}

TEST(MatrixAdmin, ScaleModeFollowsTheScales) {
    zq_MatrixAdmin object;
    // A negative scale is accepted: what counts is the distance from 0, not the sign.
    ASSERT_TRUE(object.setScale(-2.0));
    EXPECT_TRUE(object.getScaleMode());
    ASSERT_TRUE(object.setScale(1.0));
    EXPECT_FALSE(object.getScaleMode());
    // The second argument picks the axis. A scale within rounding of 1 counts as 1, so the mode
    // stays off.
    ASSERT_TRUE(object.setScale(1.0 + 1e-13, 2));
    EXPECT_FALSE(object.getScaleMode());
    ASSERT_TRUE(object.setScale(3.0, 1));
    // One axis away from 1 is enough to turn the mode on, even with the overall scale at 1.
    EXPECT_TRUE(object.getScaleMode());
    EXPECT_DOUBLE_EQ(object.getScale(1), 3.0);
    // An axis outside 0 to 2 reads as 0.0, a value no accepted scale can have. Writing to such an
    // axis, as below, returns false and leaves the overall scale alone.
    EXPECT_DOUBLE_EQ(object.getScale(7), 0.0);
    EXPECT_FALSE(object.setScale(2.0, 3));
    EXPECT_DOUBLE_EQ(object.getScale(), 1.0);
}

TEST(MatrixAdmin, PrdScaleMultipliesTheCurrentScale) {
    zq_MatrixAdmin object;
    ASSERT_TRUE(object.prdScale(0.5));
    ASSERT_TRUE(object.prdScale(0.5));
    EXPECT_DOUBLE_EQ(object.getScale(), 0.25);
    ASSERT_TRUE(object.prdScale(2.0, 3.0, 4.0));
    // The three factors go to the axis scales only. The overall 0.25 is kept apart, so the answer
    // is 4.0 and not 1.0.
    EXPECT_DOUBLE_EQ(object.getScale(2), 4.0);
    ASSERT_TRUE(object.prdScale(0.5, 2));
    EXPECT_DOUBLE_EQ(object.getScale(2), 2.0);
}

TEST(MatrixAdmin, FullMatrixCarriesTheScaleAndItsInverseMapsBack) {
    zq_MatrixAdmin object;
    object.glMoveTo(1, 2, 3);
    object.setScale(2.0);
    zq_Vector local(1, 0, 0);
    local *= object.getMatrix();
    // The point is scaled to (2, 0, 0) before it is moved by (1, 2, 3). Moving first would give
    // (4, 4, 6).
    EXPECT_TRUE(sameVector(local, {3, 2, 3}, tolerance));
    local *= object.getInvMatrix();
    EXPECT_TRUE(sameVector(local, {1, 0, 0}, tolerance));

    object.glAngle(0.3, -0.4, 1.1);
    // With unequal axis scales the inverse is no longer a transposed rotation, so a shortcut that
    // holds for the first half of this test would fail here.
    object.setScale(0.5, 2.0, 3.0);
    EXPECT_TRUE(object.getInvMatrix() == object.getMatrix().inverted());
    // The base matrix is converted to a zq_Matrix so that the general inversion provides the
    // expected value.
    EXPECT_TRUE(object.getInvBaseMatrix() == zq_Matrix(object.getBaseMatrix()).inverted());
}

TEST(MatrixAdmin, LocalRotationWithoutVecMapsBackThroughTheScale) {
    // Scale 2: the local point (0, 0, -1) is 2 units ahead, so a half turn about the local
    // y axis through it moves the object 4 units forward.
    zq_MatrixAdmin object;
    object.setScale(2.0);
    // Points of a local rotation are stretched by the scale, unlike the distance given to
    // loTranslate.
    ASSERT_TRUE(object.loRotate(zq_Vector(0, 0, -1), zq_Y, pi));
    EXPECT_TRUE(sameVector(object.getPosition(), {0, 0, -4}, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), {0, 0, -1}, tolerance));
}

TEST(MatrixAdmin, HeadPitchOfADirectionReportsAZeroOne) {
    const zq_MatrixAdmin object;
    zq_Angle angle(1, 2, 3);
    ASSERT_TRUE(object.VectorToHeadPitch(angle, {0, 0, 2}));
    // Only heading and pitch are overwritten; the bank of 3 belongs to the caller and stays. The
    // length of the direction, 2 here, plays no part.
    EXPECT_TRUE(sameAngle(angle, {pi, 0, 3}, tolerance));
    ReportCapture capture;
    EXPECT_FALSE(object.VectorToHeadPitch(angle, {0, 0, 0}));
    EXPECT_TRUE(
        reportedOnce(capture, "zq_MatrixAdmin", "VectorToHeadPitch", 1, "Zero Vector Error."));
    // On refusal the caller's angle keeps what the earlier call stored, so the return value is the
    // only sign in the result that nothing was computed.
    EXPECT_TRUE(sameAngle(angle, {pi, 0, 3}, tolerance));
}

} // namespace
