/*
 * Exercises quaternions as rotations: building them from an axis or Euler angles, converting back,
 * multiplying, normalizing and blending with lerp and slerp. Results are checked component by
 * component with sameQuaternion, or by turning a few vectors and comparing with what
 * zq_OrthoMatrix does to them, so both classes have to agree on turning direction and on the order
 * of the Euler turns. The parameterized suites read named cases from the tables beside them. A
 * tolerance of 0.0 asks for exact results, while the default 1e-12 leaves room for rounding.
 */
#include "math/Quaternion.h"

#include "tests/support/HostileValues.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <ostream>
#include <string>

namespace {

constexpr double pi = std::numbers::pi;

::testing::AssertionResult sameQuaternion(const zq_Quaternion& actual,
                                          const zq_Quaternion& expected, double tolerance = 1e-12) {
    // Success has to be proved: a NaN component makes its <= false and ends in the failure below,
    // and so do two equal infinities, whose difference is NaN. q and -q count as different here
    // although they turn vectors alike, so these checks also pin the sign.
    if (std::fabs(actual.s - expected.s) <= tolerance &&
        std::fabs(actual.v.x - expected.v.x) <= tolerance &&
        std::fabs(actual.v.y - expected.v.y) <= tolerance &&
        std::fabs(actual.v.z - expected.v.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.s << "; " << actual.v.x << ", " << actual.v.y << ", " << actual.v.z
           << ") instead of (" << expected.s << "; " << expected.v.x << ", " << expected.v.y << ", "
           << expected.v.z << ")";
}

// Google Test appends this to the test name, so names within one table have to be unique and made
// of letters, digits and underscores.
template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// q starts as the zero quaternion, so an angle or axis that setRotation refuses comes back from
// here as zero, not as the identity.
zq_Quaternion rotation(double angle, double x, double y, double z) {
    zq_Quaternion q;
    q.setRotation(angle, x, y, z);
    return q;
}

zq_Quaternion identity() {
    zq_Quaternion q;
    q.init();
    return q;
}

// Default construction gives four zeros, which is not a rotation; init() is needed for the
// identity. The values are stored without arithmetic, so the comparisons can be exact.
TEST(Quaternion, StartsAsZeroAndInitGivesIdentity) {
    zq_Quaternion q;
    EXPECT_TRUE(sameQuaternion(q, {0, 0, 0, 0}, 0.0));
    q.init();
    EXPECT_TRUE(sameQuaternion(q, {1, 0, 0, 0}, 0.0));
    q.set(2, zq_Vector(3, 4, 5));
    EXPECT_TRUE(sameQuaternion(q, {2, 3, 4, 5}, 0.0));
    q.set(-1, 0.5, 0.25, 0.125);
    EXPECT_TRUE(sameQuaternion(q, zq_Quaternion(-1, zq_Vector(0.5, 0.25, 0.125)), 0.0));
}

TEST(Quaternion, SetRotationUsesTheUnitAxisAndHalfAngle) {
    // The axis has length 2, which must be divided out: pi/3 about z gives s = cos(pi/6) = 0.866
    // and z = sin(pi/6) = 0.5. Left as it is, the axis would make z 1.0.
    const zq_Quaternion q = rotation(pi / 3, 0, 0, 2);
    EXPECT_TRUE(sameQuaternion(q, {std::cos(pi / 6), 0, 0, std::sin(pi / 6)}));
    EXPECT_TRUE(sameQuaternion(rotation(pi / 3, 0, 0, 0.5), q));
    zq_Quaternion fromVector;
    fromVector.setRotation(pi / 3, zq_Vector(0, 0, 2));
    EXPECT_TRUE(sameQuaternion(fromVector, q, 0.0));
}

TEST(Quaternion, SetRotationWithZeroOrUndefinedAxisOrAngleChangesNothing) {
    // A single bad component is enough for a refusal, even beside a usable one, as in (NaN, 0, 1).
    // The length 1e-13 shows that a tiny axis is treated like a zero one.
    const struct {
        double angle;
        zq_Vector axis;
    } refused[] = {
        {1.0, {0, 0, 0}},        {1.0, {1e-13, 0, 0}},    {1.0, {notANumber, 0, 1}},
        {1.0, {0, infinity, 0}}, {notANumber, {0, 0, 1}}, {infinity, {0, 0, 1}},
        {-infinity, {1, 0, 0}},
    };
    for (const auto& attempt : refused) {
        // The start value is neither zero, nor the identity, nor of unit length, so a reset or a
        // half-finished write would show up in the exact comparison below.
        zq_Quaternion q(0.5, 1, 2, 3);
        q.setRotation(attempt.angle, attempt.axis);
        EXPECT_TRUE(sameQuaternion(q, {0.5, 1, 2, 3}, 0.0));
    }
    // A long axis is only a direction.
    EXPECT_TRUE(sameQuaternion(rotation(pi / 3, 0, 0, 2e200), rotation(pi / 3, 0, 0, 1)));
}

struct AxisRotationCase {
    const char* name;
    zq_Axis axis;
    double angle;
};
std::ostream& operator<<(std::ostream& out, const AxisRotationCase& c) {
    return out << c.name;
}

class QuaternionAxisRotation : public ::testing::TestWithParam<AxisRotationCase> {};

TEST_P(QuaternionAxisRotation, TurnsVectorsLikeTheElementaryMatrix) {
    const AxisRotationCase& c = GetParam();
    // Each comparison converts to 0 or 1, which turns the enumerator into a unit axis: zq_Y
    // becomes (0, 1, 0).
    const zq_Quaternion q = rotation(c.angle, c.axis == zq_X, c.axis == zq_Y, c.axis == zq_Z);
    zq_OrthoMatrix matrix;
    matrix.setRotation(c.angle, c.axis);
    // The images of the three basis vectors fix a linear map completely; the fourth vector checks
    // that mixed components add up as well. With w = 0 the matrix treats u as a direction.
    for (const zq_Vector& u :
         {zq_Vector(1, 0, 0), zq_Vector(0, 1, 0), zq_Vector(0, 0, 1), zq_Vector(0.3, -2, 1.5)}) {
        EXPECT_TRUE(sameVector(q * u, (matrix * zq_HVector(u, 0)).getVector()));
    }
}

// The last angle, 4.0, lies beyond pi. Its half angle 2.0 has a negative cosine, so s is about
// -0.416, and the rotation must still match the matrix.
const AxisRotationCase axisRotationCases[] = {
    {"QuarterTurnAboutX", zq_X, pi / 2},   {"QuarterTurnAboutY", zq_Y, pi / 2},
    {"QuarterTurnAboutZ", zq_Z, pi / 2},   {"NegativeAboutY", zq_Y, -0.4},
    {"MoreThanHalfTurnAboutZ", zq_Z, 4.0},
};
INSTANTIATE_TEST_SUITE_P(Cases, QuaternionAxisRotation, ::testing::ValuesIn(axisRotationCases),
                         caseName<AxisRotationCase>);

TEST(Quaternion, RotatingANonUnitQuaternionScalesByItsSquaredNorm) {
    // Rotating does not normalize first. The factor 2 enters twice, once from the quaternion and
    // once from its conjugate, so the x axis lands on y with length 2 * 2 = 4. Callers who want a
    // pure rotation need a unit quaternion.
    const zq_Quaternion q = 2.0 * rotation(pi / 2, 0, 0, 1);
    EXPECT_TRUE(sameVector(q * zq_Vector(1, 0, 0), {0, 4, 0}));
}

struct EulerCase {
    const char* name;
    // Heading, pitch and bank in radians, in that order.
    zq_Angle angle;
};
std::ostream& operator<<(std::ostream& out, const EulerCase& c) {
    return out << c.name;
}

class QuaternionEuler : public ::testing::TestWithParam<EulerCase> {};

TEST_P(QuaternionEuler, IsTheRotationOfTheMatrixConvention) {
    const zq_Angle& angle = GetParam().angle;
    zq_Quaternion q;
    q.setEuler(angle);
    zq_OrthoMatrix matrix;
    matrix.setEulerRotation(angle);
    for (const zq_Vector& u :
         {zq_Vector(1, 0, 0), zq_Vector(0, 1, 0), zq_Vector(0, 0, -1), zq_Vector(0.3, -2, 1.5)}) {
        EXPECT_TRUE(sameVector(q * u, (matrix * zq_HVector(u, 0)).getVector()));
    }
    // The overload with three numbers has to take them in the same order and give exactly the same
    // quaternion as the one with a zq_Angle.
    zq_Quaternion fromParts;
    fromParts.setEuler(angle.heading, angle.pitch, angle.bank);
    EXPECT_TRUE(sameQuaternion(fromParts, q, 0.0));
}

TEST_P(QuaternionEuler, ConvertsBackToTheSameRotation) {
    const zq_Angle& angle = GetParam().angle;
    zq_Quaternion q;
    q.setEuler(angle);
    zq_OrthoMatrix expected;
    expected.setEulerRotation(angle);
    // The angles may differ (for instance through the poles); the rotation may not.
    zq_OrthoMatrix recovered;
    // Several angle triples can describe one rotation, so the recovered angles go through a matrix
    // again and the matrices are compared.
    recovered.setEulerRotation(q.getEuler());
    EXPECT_TRUE(recovered == expected);
    EXPECT_TRUE(q.toMatrix() == expected);
    // The norm does not matter.
    EXPECT_TRUE(sameAngle((3.0 * q).getEuler(), q.getEuler()));
    // toMatrix has to divide the norm out: carried along, the factor 0.25 would shrink the matrix
    // by 0.25 * 0.25 = 1/16.
    EXPECT_TRUE((0.25 * q).toMatrix() == expected);
}

// The two cases with a pitch of pi/2 or -pi/2 sit on the poles, where heading and bank turn about
// the same line and only their combination can be recovered.
const EulerCase eulerCases[] = {
    {"None", {0, 0, 0}},
    {"HeadingOnly", {pi / 2, 0, 0}},
    {"PitchOnly", {0, 0.6, 0}},
    {"BankOnly", {0, 0, -1.1}},
    {"AllThree", {0.3, -0.4, 1.2}},
    {"HeadingBeyondQuarterTurn", {2.5, 0.2, -2.9}},
    {"StraightUp", {0, pi / 2, 0}},
    {"StraightDownWithHeading", {0.7, -pi / 2, 0.3}},
    {"BankQuarterTurn", {0.4, 0.1, pi / 2}},
};
INSTANTIATE_TEST_SUITE_P(Cases, QuaternionEuler, ::testing::ValuesIn(eulerCases),
                         caseName<EulerCase>);

TEST(Quaternion, GetEulerRecoversAnglesInsideTheirPrincipalRanges) {
    // These headings and banks lie within pi of zero and the pitches within pi/2, away from the
    // poles, so here the angles themselves must come back and not merely an equal rotation.
    for (const zq_Angle& angle :
         {zq_Angle(0.3, -0.4, 1.2), zq_Angle(-2.5, 1.2, -3.0), zq_Angle(0, 0, pi / 2)}) {
        zq_Quaternion q;
        q.setEuler(angle);
        EXPECT_TRUE(sameAngle(q.getEuler(), angle, 1e-10));
    }
    // Looking straight up, the heading cannot be told from the bank: it is all bank.
    zq_Quaternion up;
    // Heading 0.7 and bank 0.3 merge into heading 0 and bank 0.3 - 0.7 = -0.4. The tolerance is
    // wider because the arcsine is steep near 1: an error of 1e-16 in the sine moves the angle by
    // about 1e-8.
    up.setEuler(0.7, pi / 2, 0.3);
    EXPECT_TRUE(sameAngle(up.getEuler(), {0, pi / 2, 0.3 - 0.7}, 1e-7));
}

struct HeadPitchCase {
    const char* name;
    // Need not have unit length; only its direction decides the angles.
    zq_Vector direction;
    zq_Angle expected;
};
std::ostream& operator<<(std::ostream& out, const HeadPitchCase& c) {
    return out << c.name;
}

class HeadPitch : public ::testing::TestWithParam<HeadPitchCase> {};

TEST_P(HeadPitch, PointsTheLineOfSightAlongTheDirection) {
    const HeadPitchCase& c = GetParam();
    // A usable direction must not report anything, which the check on the empty capture confirms.
    ReportCapture capture;
    EXPECT_TRUE(sameAngle(VectorToHeadPitch(c.direction), c.expected));
    EXPECT_TRUE(capture.empty());
}

// Heading 0 looks along -z and grows towards +x, so +z is at pi; positive pitch looks up, and the
// bank stays 0. For (1, 1, -1) the heading is atan(1 / 1) = pi/4 and the pitch is the arcsine of y
// over the length, 1 / sqrt(3), about 0.615. Straight up and straight down leave the heading
// undetermined, and it is then 0.
const HeadPitchCase headPitchCases[] = {
    {"AlongMinusZ", {0, 0, -5}, {0, 0, 0}},
    {"AlongX", {10, 0, 0}, {pi / 2, 0, 0}},
    {"AlongMinusX", {-10, 0, 0}, {-pi / 2, 0, 0}},
    {"AlongZ", {0, 0, 2}, {pi, 0, 0}},
    {"StraightUp", {0, 10, 0}, {0, pi / 2, 0}},
    {"StraightDown", {0, -3, 0}, {0, -pi / 2, 0}},
    {"UpAndBack", {0, 1, 1}, {pi, pi / 4, 0}},
    // z is below 1e-8 of the length, so the heading snaps to a quarter turn.
    {"NearlyAlongX", {1, 0, 5e-9}, {pi / 2, 0, 0}},
    {"Oblique", {1, 1, -1}, {pi / 4, std::asin(1 / std::sqrt(3.0)), 0}},
};
INSTANTIATE_TEST_SUITE_P(Cases, HeadPitch, ::testing::ValuesIn(headPitchCases),
                         caseName<HeadPitchCase>);

TEST(HeadPitch, ZeroDirectionReportsAndGivesZeroAngle) {
    ReportCapture capture;
    // The vector is not exactly zero, but its squared length of 2.5e-13 is small enough to count
    // as zero. The caller still gets a usable angle of 0 besides the report.
    EXPECT_TRUE(sameAngle(VectorToHeadPitch(zq_Vector(5e-7, 0, 0)), {0, 0, 0}, 0.0));
    EXPECT_TRUE(
        reportedOnce(capture, "zq_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error."));
}

// The order of the factors matters: i * j is k, while j * i is -k. In the product of (1, 2, 3, 4)
// and (5, 6, 7, 8) the scalar part is 5 - (12 + 21 + 32) = -60.
TEST(Quaternion, HamiltonProductFollowsTheUnitRules) {
    const zq_Quaternion i(0, 1, 0, 0);
    const zq_Quaternion j(0, 0, 1, 0);
    const zq_Quaternion k(0, 0, 0, 1);
    EXPECT_TRUE(sameQuaternion(i * j, k, 0.0));
    EXPECT_TRUE(sameQuaternion(j * i, -k, 0.0));
    EXPECT_TRUE(sameQuaternion(j * k, i, 0.0));
    EXPECT_TRUE(sameQuaternion(i * i, {-1, 0, 0, 0}, 0.0));
    EXPECT_TRUE(sameQuaternion(zq_Quaternion(1, 2, 3, 4) * zq_Quaternion(5, 6, 7, 8),
                               {-60, 12, 30, 24}, 0.0));

    zq_Quaternion p(1, 2, 3, 4);
    const zq_Quaternion square = p * p;
    // Here the right operand is also the target. Writing s before the vector part is computed
    // would feed the new s into the rest of the product.
    p *= p;
    EXPECT_TRUE(sameQuaternion(p, square, 0.0));
}

TEST(Quaternion, ProductComposesRotations) {
    const zq_Quaternion first = rotation(0.7, 1, 2, 3);
    const zq_Quaternion second = rotation(-1.3, 0, 1, -1);
    const zq_Vector u(0.5, -1, 2);
    // The right factor acts first, as with matrices: second * first turns u by first and then by
    // second. Swapping the factors gives another rotation, since the two axes differ.
    EXPECT_TRUE(sameVector((second * first) * u, second * (first * u)));
}

// The operands are small integers and binary fractions, so the sums and products have no rounding
// and can be compared exactly. The dot product takes in the scalar parts: 0.5 - 2 + 0 + 8 = 6.5.
TEST(Quaternion, ArithmeticScalesBothParts) {
    const zq_Quaternion p(1, 2, 3, 4);
    const zq_Quaternion q(0.5, -1, 0, 2);
    EXPECT_TRUE(sameQuaternion(p + q, {1.5, 1, 3, 6}, 0.0));
    EXPECT_TRUE(sameQuaternion(p - q, {0.5, 3, 3, 2}, 0.0));
    EXPECT_TRUE(sameQuaternion(-p, {-1, -2, -3, -4}, 0.0));
    EXPECT_TRUE(sameQuaternion(p * 2.0, {2, 4, 6, 8}, 0.0));
    EXPECT_TRUE(sameQuaternion(2.0 * p, {2, 4, 6, 8}, 0.0));
    EXPECT_TRUE(sameQuaternion(p / 2.0, {0.5, 1, 1.5, 2}, 0.0));
    EXPECT_EQ(dot(p, q), 0.5 - 2 + 0 + 8);
    EXPECT_EQ(p.normSquared(), 30.0);
    EXPECT_DOUBLE_EQ(p.norm(), std::sqrt(30.0));

    zq_Quaternion r = p;
    r += q;
    r -= p;
    EXPECT_TRUE(sameQuaternion(r, q, 0.0));
    r *= 4.0;
    r /= 2.0;
    EXPECT_TRUE(sameQuaternion(r, 2.0 * q, 0.0));
}

// The scalar part and the vector part have separate limits. A difference of 2e-12 in s already
// separates two quaternions, while 5e-7 in x is still ignored, because the vector part is compared
// by squared distance: 2.5e-13 passes and 4e-12 does not.
TEST(Quaternion, EqualityUsesTheTolerances) {
    const zq_Quaternion q(1, 2, 3, 4);
    EXPECT_TRUE(q == zq_Quaternion(1 + 5e-13, 2 + 5e-7, 3, 4));
    EXPECT_TRUE(q != zq_Quaternion(1 + 2e-12, 2, 3, 4));
    EXPECT_TRUE(q != zq_Quaternion(1, 2, 3 + 2e-6, 4));
    EXPECT_FALSE(q != q);
}

TEST(Quaternion, ConjugateAndInverse) {
    zq_Quaternion q(1, 2, 3, 4);
    EXPECT_TRUE(sameQuaternion(q.conjugated(), {1, -2, -3, -4}, 0.0));
    // The inverse is the conjugate divided by the squared norm, here 1 + 4 + 9 + 16 = 30. Dividing
    // by the norm instead would be right for unit quaternions alone.
    const zq_Quaternion inverse = q.inverted();
    EXPECT_TRUE(sameQuaternion(inverse, {1.0 / 30, -2.0 / 30, -3.0 / 30, -4.0 / 30}));
    EXPECT_TRUE(sameQuaternion(q * inverse, identity()));
    EXPECT_TRUE(sameQuaternion(inverse * q, identity()));
    // invert() works in place and must give exactly what inverted() returned; the conjugation that
    // follows therefore starts from the inverse, not from (1, 2, 3, 4).
    EXPECT_TRUE(q.invert());
    EXPECT_TRUE(sameQuaternion(q, inverse, 0.0));
    q.conjugate();
    EXPECT_TRUE(sameQuaternion(q, {1.0 / 30, 2.0 / 30, 3.0 / 30, 4.0 / 30}));
}

TEST(Quaternion, NearlyZeroRefusesNormalizeAndInvert) {
    // The squared norm is 2 * 2.5e-13 = 5e-13, which counts as zero. normalize() and invert() say
    // so by returning false and leave the value alone; inverted() has no such result and hands
    // back an unchanged copy, so its callers cannot tell a refusal from the value alone.
    const zq_Quaternion tiny(5e-7, 5e-7, 0, 0);
    zq_Quaternion q = tiny;
    EXPECT_FALSE(q.normalize());
    EXPECT_TRUE(sameQuaternion(q, tiny, 0.0));
    EXPECT_FALSE(q.invert());
    EXPECT_TRUE(sameQuaternion(q, tiny, 0.0));
    EXPECT_TRUE(sameQuaternion(tiny.inverted(), tiny, 0.0));

    zq_Quaternion unit(0, 3, 0, 4);
    EXPECT_TRUE(unit.normalize());
    EXPECT_TRUE(sameQuaternion(unit, {0, 0.6, 0, 0.8}));
}

TEST(Quaternion, NormalizeTakesHugeAndRefusesUndefinedQuaternions) {
    // Squaring 3e200 overflows to infinity, so the norm has to be found from scaled components to
    // reach 5e200.
    zq_Quaternion huge(0, 3e200, 0, -4e200);
    EXPECT_DOUBLE_EQ(huge.norm(), 5e200);
    EXPECT_TRUE(huge.normalize());
    EXPECT_TRUE(sameQuaternion(huge, {0, 0.6, 0, -0.8}));

    for (const zq_Quaternion& undefined :
         {zq_Quaternion(notANumber, 0, 0, 0), zq_Quaternion(1, 0, infinity, 0),
          zq_Quaternion(-infinity, notANumber, 0, 0)}) {
        zq_Quaternion q = undefined;
        EXPECT_FALSE(q.normalize());
        // NaN is unequal to itself, so == could not show that s is unchanged; its bytes are
        // compared instead, and identicalVector covers the vector part.
        EXPECT_EQ(std::memcmp(&q.s, &undefined.s, sizeof q.s), 0);
        EXPECT_TRUE(identicalVector(q.v, undefined.v));
    }
}

// Halfway the plain blend is (0.5, 0, 0, 0.5) with norm sqrt(0.5), and dividing by that gives
// 0.707 twice. The result is normalized even at t = 0, where 2 * a comes back as a.
TEST(Interpolation, LerpNormalizesTheBlend) {
    const zq_Quaternion a = identity();
    const zq_Quaternion b(0, 0, 0, 1);
    const double half = std::sqrt(0.5);
    EXPECT_TRUE(sameQuaternion(lerp(a, b, 0.5), {half, 0, 0, half}));
    EXPECT_TRUE(sameQuaternion(lerp(2.0 * a, 2.0 * b, 0.0), a));
    // The blend cancels out: nothing to normalize.
    EXPECT_TRUE(sameQuaternion(lerp(a, -a, 0.5), {0, 0, 0, 0}, 0.0));
}

// The expected value includes the sign, since sameQuaternion tells q from -q.
struct SlerpCase {
    const char* name;
    zq_Quaternion from;
    zq_Quaternion to;
    double t;
    zq_Quaternion expected;
};
std::ostream& operator<<(std::ostream& out, const SlerpCase& c) {
    return out << c.name;
}

class Slerp : public ::testing::TestWithParam<SlerpCase> {};

TEST_P(Slerp, FollowsTheShorterArc) {
    const SlerpCase& c = GetParam();
    EXPECT_TRUE(sameQuaternion(slerp(c.from, c.to, c.t), c.expected));
}

// Objects at namespace scope are initialized in the order of their definitions within a file, so
// these four have to stay above the tables that use them.
const zq_Quaternion quarterZ = rotation(pi / 2, 0, 0, 1);
const zq_Quaternion eighthZ = rotation(pi / 4, 0, 0, 1);
const zq_Quaternion tilted = rotation(1.1, 1, -2, 0.5);
const zq_Quaternion other = rotation(-0.6, 0, 1, 3);

// Halfway from the identity to a quarter turn is an eighth turn, also when the end is given as
// -quarterZ. The fraction is not clamped: t = 2 from the identity to an eighth turn reaches a
// quarter turn. The last two rows have quaternion angles of 2e-4 and 5e-5, half their rotation
// angles.
const SlerpCase slerpCases[] = {
    // Equal ends give the first one back as it is, without normalizing.
    {"EqualEnds", 2.0 * tilted, 2.0 * tilted, 0.3, 2.0 * tilted},
    {"OppositeEnds", 2.0 * tilted, -2.0 * tilted, 0.3, 2.0 * tilted},
    {"StartIsNormalizedFirst", 3.0 * tilted, other, 0.0, tilted},
    {"EndIsNormalizedSecond", 3.0 * tilted, 0.5 * other, 1.0, other},
    {"EndOnTheFarSideIsNegated", tilted, -other, 1.0, other},
    {"HalfWay", identity(), quarterZ, 0.5, eighthZ},
    {"HalfWayTowardsTheFarSide", identity(), -quarterZ, 0.5, eighthZ},
    {"QuarterWay", identity(), quarterZ, 0.25, rotation(pi / 8, 0, 0, 1)},
    {"BeyondTheEnd", identity(), eighthZ, 2.0, quarterZ},
    // Parallel but of different norms: the sine vanishes and the blend is linear.
    {"ParallelEnds", {0, 0, 1, 0}, {0, 0, 3, 0}, 0.5, {0, 0, 1, 0}},
    // Opposite signs of one rotation with different norms: blending q with -3q as they are
    // would cancel to zero at t = 0.25.
    {"AntiParallelEnds", {0, 0, 1, 0}, {0, 0, -3, 0}, 0.25, {0, 0, 1, 0}},
    // Unit ends closer than the tolerance of == count as equal or opposite however they
    // differ; a little further apart they are interpolated, on either side of 1e-4 radians.
    {"NearlyEqualUnitEnds", identity(), {1, 5e-7, 0, 0}, 0.5, identity()},
    {"NearlyOppositeUnitEnds", identity(), {-1, 0, -5e-7, 0}, 0.5, identity()},
    {"UnitEndsFarFromEqual", identity(), rotation(4e-4, 0, 0, 1), 0.5, rotation(2e-4, 0, 0, 1)},
    {"UnitEndsCloseToEqual", identity(), rotation(1e-4, 0, 0, 1), 0.5, rotation(5e-5, 0, 0, 1)},
};
INSTANTIATE_TEST_SUITE_P(Cases, Slerp, ::testing::ValuesIn(slerpCases), caseName<SlerpCase>);

// Components beyond 1e154 overflow the squared norms and the dot product: without care the
// scales came out 0 and the start at t = 0 the zero quaternion.
TEST(Interpolation, SlerpOfLargeEndsMatchesTheirUnitCopies) {
    // The factor must cancel at the start, in between and at the end, whether one end is large or
    // both. A NaN on both sides would not pass, because sameQuaternion fails on it.
    const double huge = 1e300;
    for (double t : {0.0, 0.3, 1.0}) {
        EXPECT_TRUE(sameQuaternion(slerp(huge * tilted, other, t), slerp(tilted, other, t))) << t;
        EXPECT_TRUE(sameQuaternion(slerp(tilted, -huge * other, t), slerp(tilted, -other, t))) << t;
        EXPECT_TRUE(sameQuaternion(slerp(huge * tilted, 1e200 * other, t), slerp(tilted, other, t)))
            << t;
    }
}

struct HostileSlerpCase {
    const char* name;
    zq_Quaternion from;
    zq_Quaternion to;
    double t;
};
std::ostream& operator<<(std::ostream& out, const HostileSlerpCase& c) {
    return out << c.name;
}

class HostileSlerp : public ::testing::TestWithParam<HostileSlerpCase> {};

// Nothing finite comes of a NaN or an infinity: no made-up rotation, and no hang.
TEST_P(HostileSlerp, GivesNoFiniteRotation) {
    const HostileSlerpCase& c = GetParam();
    const zq_Quaternion q = slerp(c.from, c.to, c.t);
    // The squared norm is a sum of squares, so a NaN or an infinity in one component cannot be
    // cancelled by another and always shows here.
    EXPECT_FALSE(std::isfinite(q.normSquared()))
        << "(" << q.s << "; " << q.v.x << ", " << q.v.y << ", " << q.v.z << ")";
}

// The infinite start is tried at t = 0 and the infinite end at t = 1, where the blend consists of
// the bad end itself. A bad fraction between two good ends has to spoil the result too.
const HostileSlerpCase hostileSlerpCases[] = {
    {"NotANumberStart", {notANumber, 0, 0, 0}, other, 0.5},
    {"NotANumberEnd", tilted, {1, 0, notANumber, 0}, 0.5},
    {"InfiniteStart", {0, infinity, 0, 0}, other, 0.0},
    {"InfiniteEnd", tilted, {1, 0, 0, -infinity}, 1.0},
    {"BothNotANumber", {notANumber, 0, 0, 0}, {notANumber, 0, 0, 0}, 0.5},
    {"NotANumberFraction", tilted, other, notANumber},
    {"InfiniteFraction", tilted, other, infinity},
};
INSTANTIATE_TEST_SUITE_P(Cases, HostileSlerp, ::testing::ValuesIn(hostileSlerpCases),
                         caseName<HostileSlerpCase>);

TEST(Interpolation, SlerpKeepsUnitNormAndConstantSpeed) {
    const zq_Quaternion from = tilted;
    const zq_Quaternion to = other;
    // The arccosine of the dot product is the angle between two unit quaternions, half the angle
    // of the rotation between them. It is about 0.60 here, so at t = 0.5 the result must be 0.30
    // away from the start. fabs treats q and -q as one rotation.
    const double total = std::acos(std::fabs(dot(from, to)));
    for (double t : {0.1, 0.35, 0.5, 0.8}) {
        const zq_Quaternion q = slerp(from, to, t);
        EXPECT_NEAR(q.norm(), 1.0, 1e-12) << t;
        EXPECT_NEAR(std::acos(std::fabs(dot(from, q))), t * total, 1e-9) << t;
    }
}

} // namespace
