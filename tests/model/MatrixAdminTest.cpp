#include "model/MatrixAdmin.h"

#include "tests/support/CaseName.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double tolerance = 1e-9;

// The invariant every operation keeps: base matrix = T(position) * R(angle).
::testing::AssertionResult consistent(const zq_MatrixAdmin& object) {
    zq_OrthoMatrix expected;
    expected.setTranslation(object.getPosition());
    zq_OrthoMatrix rotation;
    rotation.setEulerRotation(object.getAngle());
    expected *= rotation;
    if (object.getBaseMatrix() == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "base matrix is not T(position) * R(angle)";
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

struct FocusCase {
    const char* name;
    zq_Vector target;
    zq_Angle expected;
    zq_Vector expectedVec;
};

class MatrixAdminFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(MatrixAdminFocus, LooksAtThePointAndKeepsTheBank) {
    zq_MatrixAdmin object;
    object.glAngle(0, 0, 0.25);
    ASSERT_TRUE(object.glFocus(GetParam().target));
    zq_Angle expected = GetParam().expected;
    expected.bank = 0.25;
    EXPECT_TRUE(sameAngle(object.getAngle(), expected, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), GetParam().expectedVec, tolerance));
    EXPECT_TRUE(consistent(object));
}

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
        EXPECT_FALSE(object.glUpvec(0, 0, -1));
        EXPECT_TRUE(
            reportedOnce(capture, "zq_MatrixAdmin", "glUpvec", 2, "Up Vector Parallel Error."));
    }
    EXPECT_TRUE(sameVector(object.getUpvec(), {0, 1, 0}, tolerance));
    ASSERT_TRUE(object.glUpvec(1, 0, 0));
    EXPECT_TRUE(sameAngle(object.getAngle(), {0, 0, pi / 2}, tolerance));
    EXPECT_TRUE(consistent(object));
}

TEST(MatrixAdmin, GlVecKeepsTheStoredUpvecUnorthogonalised) {
    zq_MatrixAdmin object;
    ASSERT_TRUE(object.glVec(0, 1, 1));
    EXPECT_TRUE(sameVector(object.getVec(), {0, std::sqrt(0.5), std::sqrt(0.5)}, tolerance));
    EXPECT_TRUE(sameVector(object.getUpvec(), {0, 1, 0}, tolerance));
    EXPECT_TRUE(sameAngle(object.getAngle(), {pi, pi / 4, 0}, tolerance));
}

TEST(MatrixAdmin, LoUpvecAndLoFocusWorkInTheObjectsFrame) {
    zq_MatrixAdmin object;
    object.glAngle(pi / 2, 0, 0);         // looking along +x
    ASSERT_TRUE(object.loFocus(0, 0, 1)); // behind it: -x
    EXPECT_TRUE(sameVector(object.getVec(), {-1, 0, 0}, tolerance));
    ASSERT_TRUE(object.loUpvec(1, 0, 0)); // its right hand, now -z
    EXPECT_TRUE(sameVector(object.getUpvec(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(consistent(object));
}

TEST(MatrixAdmin, LoAngleTurnsRelativeToTheCurrentOrientation) {
    zq_MatrixAdmin object;
    object.glAngle(pi / 2, 0, 0);
    object.loAngle(pi / 2, 0, 0);
    EXPECT_TRUE(sameVector(object.getVec(), {0, 0, 1}, tolerance));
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
    EXPECT_TRUE(sameVector(object.getPosition(), {3, 2, 3}, tolerance));
    EXPECT_TRUE(consistent(object));
}

TEST(MatrixAdmin, RotationAboutAnAxisMovesThePositionOnlyUnlessWithVec) {
    zq_MatrixAdmin object;
    object.glMoveTo(1, 0, 0);
    ASSERT_TRUE(object.glRotate(zq_Vector(0, 0, 0), zq_Y, pi / 2));
    EXPECT_TRUE(sameVector(object.getPosition(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), {0, 0, -1}, tolerance));

    zq_MatrixAdmin turning;
    turning.glMoveTo(1, 0, 0);
    ASSERT_TRUE(turning.glRotateWithVec(zq_Vector(0, 0, 0), zq_Y, pi / 2));
    EXPECT_TRUE(sameVector(turning.getPosition(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(sameVector(turning.getVec(), {-1, 0, 0}, tolerance));
    EXPECT_NEAR(turning.getAngle().heading, -pi / 2, tolerance);
    EXPECT_TRUE(consistent(turning));
}

TEST(MatrixAdmin, RotationAboutALineIsCounterClockwiseSeenFromItsEnd) {
    // About the line from the origin towards +y, seen from above: +x goes to -z.
    zq_MatrixAdmin object;
    object.glMoveTo(1, 0, 0);
    ASSERT_TRUE(object.glRotateWithVec(zq_Vector(0, 0, 0), zq_Vector(0, 5, 0), pi / 2));
    EXPECT_TRUE(sameVector(object.getPosition(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), {-1, 0, 0}, tolerance));
    // About a line through (2, 0, 0) along -z: seen from its far end the origin, on the
    // viewer's right, swings up.
    zq_MatrixAdmin other;
    ASSERT_TRUE(other.glRotate(zq_Vector(2, 0, 1), zq_Vector(2, 0, -1), pi / 2));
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
    ASSERT_TRUE(positionOnly.loRotate(zq_Vector(0, 0, -2), zq_Vector(0, 1, -2), pi));
    EXPECT_TRUE(sameVector(positionOnly.getPosition(), {9, 0, 0}, tolerance));
    EXPECT_TRUE(sameVector(positionOnly.getVec(), {1, 0, 0}, tolerance));
}

struct RefusedCase {
    const char* name;
    std::function<bool(zq_MatrixAdmin&)> call;
    const char* method;
    int number;
    const char* message;
};

class MatrixAdminRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(MatrixAdminRefusal, ReportsAndChangesNothing) {
    zq_MatrixAdmin object;
    object.glMoveTo(1, 2, 3);
    object.glAngle(0.1, 0.2, 0.3);
    object.setScale(2.0);
    const zq_OrthoMatrix before = object.getBaseMatrix();
    const zq_Matrix fullBefore = object.getMatrix();
    const zq_Vector vecBefore = object.getVec();
    const zq_Vector upBefore = object.getUpvec();

    ReportCapture capture;
    EXPECT_FALSE(GetParam().call(object));
    EXPECT_TRUE(reportedOnce(capture, "zq_MatrixAdmin", GetParam().method, GetParam().number,
                             GetParam().message));
    EXPECT_TRUE(object.getBaseMatrix() == before);
    EXPECT_TRUE(object.getMatrix() == fullBefore);
    EXPECT_TRUE(sameVector(object.getVec(), vecBefore, tolerance));
    EXPECT_TRUE(sameVector(object.getUpvec(), upBefore, tolerance));
}

const zq_Vector p(4, 4, 4);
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

TEST(MatrixAdmin, ScaleModeFollowsTheScales) {
    zq_MatrixAdmin object;
    ASSERT_TRUE(object.setScale(-2.0));
    EXPECT_TRUE(object.getScaleMode());
    ASSERT_TRUE(object.setScale(1.0));
    EXPECT_FALSE(object.getScaleMode());
    ASSERT_TRUE(object.setScale(1.0 + 1e-13, 2));
    EXPECT_FALSE(object.getScaleMode());
    ASSERT_TRUE(object.setScale(3.0, 1));
    EXPECT_TRUE(object.getScaleMode());
    EXPECT_DOUBLE_EQ(object.getScale(1), 3.0);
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
    EXPECT_TRUE(sameVector(local, {3, 2, 3}, tolerance));
    local *= object.getInvMatrix();
    EXPECT_TRUE(sameVector(local, {1, 0, 0}, tolerance));

    object.glAngle(0.3, -0.4, 1.1);
    object.setScale(0.5, 2.0, 3.0);
    EXPECT_TRUE(object.getInvMatrix() == object.getMatrix().inverted());
    EXPECT_TRUE(object.getInvBaseMatrix() == zq_Matrix(object.getBaseMatrix()).inverted());
}

TEST(MatrixAdmin, LocalRotationWithoutVecMapsBackThroughTheScale) {
    // Scale 2: the local point (0, 0, -1) is 2 units ahead, so a half turn about the local
    // y axis through it moves the object 4 units forward.
    zq_MatrixAdmin object;
    object.setScale(2.0);
    ASSERT_TRUE(object.loRotate(zq_Vector(0, 0, -1), zq_Y, pi));
    EXPECT_TRUE(sameVector(object.getPosition(), {0, 0, -4}, tolerance));
    EXPECT_TRUE(sameVector(object.getVec(), {0, 0, -1}, tolerance));
}

TEST(MatrixAdmin, HeadPitchOfADirectionReportsAZeroOne) {
    const zq_MatrixAdmin object;
    zq_Angle angle(1, 2, 3);
    ASSERT_TRUE(object.VectorToHeadPitch(angle, {0, 0, 2}));
    EXPECT_TRUE(sameAngle(angle, {pi, 0, 3}, tolerance));
    ReportCapture capture;
    EXPECT_FALSE(object.VectorToHeadPitch(angle, {0, 0, 0}));
    EXPECT_TRUE(
        reportedOnce(capture, "zq_MatrixAdmin", "VectorToHeadPitch", 1, "Zero Vector Error."));
    EXPECT_TRUE(sameAngle(angle, {pi, 0, 3}, tolerance));
}

} // namespace
