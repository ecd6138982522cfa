/*
 * Checks the vector types: conversion to and from float triples, arithmetic, normalizing,
 * comparison with tolerances, projection, the homogeneous zq_HVector with its extra w, and
 * printing. Most checks compare with sameVector; where a refused operation must leave its input
 * untouched, identicalVector compares more strictly. Several tables sit just inside and just
 * outside a tolerance, so changing one in the library shows up here. The print tests switch the
 * global print target for the duration of a call, while angles print through the error facility
 * and are caught with ReportCapture.
 */
#include "math/Vector.h"

#include "tests/support/HostileValues.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"
#include "window/Print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

TEST(Vector, ConvertsToAndFromFloatTriples) {
    const zq_FVector stored(0.1f, -2.5f, 3.0f);
    const zq_Vector widened(stored);
    // 0.1f is not 0.1 but the nearest float, about 0.100000001. Widening keeps that value, so the
    // expected number has to be a widened float as well.
    EXPECT_EQ(widened.x, static_cast<double>(0.1f));
    EXPECT_EQ(widened.y, -2.5);
    EXPECT_EQ(widened.z, 3.0);

    zq_Vector assigned(9, 9, 9);
    assigned = stored;
    EXPECT_EQ(assigned.x, static_cast<double>(0.1f));

    // 1e40 is beyond the largest float, about 3.4e38, and becomes infinity; narrowing does not
    // clamp or report.
    zq_FVector narrowed(zq_Vector(0.1, 1e40, -0.5));
    EXPECT_EQ(narrowed.x, 0.1f);
    EXPECT_EQ(narrowed.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(narrowed.z, -0.5f);
    narrowed = zq_Vector(1, 2, 3);
    EXPECT_EQ(narrowed.y, 2.0f);
    narrowed.init();
    EXPECT_EQ(narrowed.x, 0.0f);
    EXPECT_EQ(narrowed.y, 0.0f);
    EXPECT_EQ(narrowed.z, 0.0f);
}

TEST(Vector, ArithmeticIsComponentWise) {
    const zq_Vector a(1, 2, 3);
    const zq_Vector b(4, -5, 6);
    EXPECT_TRUE(sameVector(a + b, {5, -3, 9}));
    EXPECT_TRUE(sameVector(a - b, {-3, 7, -3}));
    EXPECT_TRUE(sameVector(a * 2.0, {2, 4, 6}));
    EXPECT_TRUE(sameVector(2.0 * a, {2, 4, 6}));
    EXPECT_TRUE(sameVector(a / 2.0, {0.5, 1, 1.5}));
    EXPECT_TRUE(sameVector(-a, {-1, -2, -3}));
    // Between two vectors * is the dot product: 4 - 10 + 18 = 12. With a number on either side it
    // scales.
    EXPECT_EQ(a * b, 12.0);
    EXPECT_EQ(a.lengthSquared(), 14.0);
    EXPECT_DOUBLE_EQ(zq_Vector(2, 3, 6).length(), 7.0);

    zq_Vector c = a;
    c += b;
    EXPECT_TRUE(sameVector(c, {5, -3, 9}));
    c -= b;
    EXPECT_TRUE(sameVector(c, a));
    c *= -3.0;
    EXPECT_TRUE(sameVector(c, {-3, -6, -9}));
    c /= -3.0;
    EXPECT_TRUE(sameVector(c, a));
}

// Division has no guard against zero: 1 / 0 and -1 / 0 give infinities of matching sign and 0 / 0
// gives NaN. Callers have to check the divisor themselves if they need finite results.
TEST(Vector, DivisionByZeroFollowsIeee) {
    const zq_Vector quotient = zq_Vector(1, -1, 0) / 0.0;
    EXPECT_EQ(quotient.x, std::numeric_limits<double>::infinity());
    EXPECT_EQ(quotient.y, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(quotient.z));
}

TEST(Vector, CrossProductIsRightHandedAndOrthogonal) {
    EXPECT_TRUE(sameVector(zq_Vector(1, 0, 0) ^ zq_Vector(0, 1, 0), {0, 0, 1}));
    EXPECT_TRUE(sameVector(zq_Vector(0, 1, 0) ^ zq_Vector(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(sameVector(zq_Vector(0, 0, 1) ^ zq_Vector(1, 0, 0), {0, 1, 0}));
    const zq_Vector a(1, 2, 3);
    const zq_Vector b(4, -5, 6);
    EXPECT_TRUE(sameVector(a ^ b, {27, 6, -13}));
    EXPECT_TRUE(sameVector(b ^ a, {-27, -6, 13}));
    // The parentheses are needed, because ^ binds more loosely than * in C++ and a ^ b * a would
    // try b * a first. The sum is 27 + 12 - 39 = 0, exact since the components are small integers.
    EXPECT_EQ((a ^ b) * a, 0.0);
    EXPECT_EQ((a ^ b) * b, 0.0);
}

// A case with both flags false is a vector that is not zero and still cannot be normalized, as
// with NaN or infinity.
struct NormalizeCase {
    const char* name;
    zq_Vector input;
    bool zero;       // isZero()
    bool normalizes; // normalize() is true
    // Used only when normalizes is true; refused inputs are compared with themselves.
    zq_Vector result;
};
std::ostream& operator<<(std::ostream& out, const NormalizeCase& c) {
    return out << c.name;
}

class VectorNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(VectorNormalize, ScalesToUnitLengthUnlessZeroOrNotFinite) {
    const NormalizeCase& c = GetParam();
    // normalize() works in place, so it gets a copy and c.input stays available for the comparison
    // with the original.
    zq_Vector v = c.input;
    EXPECT_EQ(v.isZero(), c.zero);
    EXPECT_EQ(v.normalize(), c.normalizes);
    if (c.normalizes) {
        EXPECT_TRUE(sameVector(v, c.result, 1e-15));
        EXPECT_NEAR(v.length(), 1.0, 1e-15);
    } else {
        // Unchanged to the bit, not merely within the tolerance.
        EXPECT_TRUE(identicalVector(v, c.input));
    }
}

// Its square would be 1e400, beyond the range of double, while the value itself is far inside it.
constexpr double huge = 1e200;
constexpr double largest = std::numeric_limits<double>::max();

// What counts is the squared length, not the single component: three offsets of 5e-7 add up to
// 7.5e-13 and are still zero, while 1e-5 gives 1e-10 and is normalized. For the largest doubles
// even the true length, sqrt(3) times the maximum, does not fit in a double, so dividing by
// length() could not work there.
const NormalizeCase normalizeCases[] = {
    {"ExactZero", {0, 0, 0}, true, false, {}},
    {"TinyCountsAsZero", {1e-7, 0, 0}, true, false, {}},
    {"TinySpreadCountsAsZero", {5e-7, -5e-7, 5e-7}, true, false, {}},
    {"FarBelowTheTolerance", {1e-200, -1e-200, 0}, true, false, {}},
    {"JustLongEnough", {1e-5, 0, 0}, false, true, {1, 0, 0}},
    {"Triple", {0, 3, 4}, false, true, {0, 0.6, 0.8}},
    {"Negative", {-2, -2, -1}, false, true, {-2.0 / 3, -2.0 / 3, -1.0 / 3}},
    // Squared lengths that overflow to infinity.
    {"Huge", {0, -huge, 0}, false, true, {0, -1, 0}},
    {"HugeTriple", {0, 3 * huge, 4 * huge}, false, true, {0, 0.6, 0.8}},
    {"LargestDoubles",
     {largest, largest, -largest},
     false,
     true,
     {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), -1 / std::sqrt(3.0)}},
    {"NotANumber", {notANumber, 0, 0}, false, false, {}},
    {"NotANumberBesideInfinity", {infinity, notANumber, 1}, false, false, {}},
    {"Infinity", {0, infinity, 0}, false, false, {}},
    {"MinusInfinity", {1, 1, -infinity}, false, false, {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, VectorNormalize, ::testing::ValuesIn(normalizeCases),
                         caseName<NormalizeCase>);

// Each edge of the range that normalizes directly, a few ulps either side: below the
// tolerance nothing changes, from it up to the largest square and beyond (rescaled) the result
// is a unit vector.
TEST(Vector, NormalizesExactlyFromTheToleranceUpAcrossTheOverflowEdge) {
    // The second edge is about 1.34e154; a little above it the square turns into infinity.
    const double edges[] = {std::sqrt(zq_VectorTolerance), std::sqrt(largest)};
    for (const double edge : edges) {
        // Eight steps down and then sixteen values upwards cover the edge itself, eight doubles
        // below it and seven above.
        double x = edge;
        for (int step = 0; step < 8; ++step)
            x = std::nextafter(x, 0.0);
        for (int step = 0; step < 16; ++step, x = std::nextafter(x, infinity)) {
            zq_Vector v(0, x, 0);
            // Written as a negated < so that a squared length exactly on the tolerance counts as
            // long enough, and so does one that has overflowed to infinity.
            const bool counts = !(v.lengthSquared() < zq_VectorTolerance);
            EXPECT_EQ(v.normalize(), counts) << x;
            if (counts)
                EXPECT_TRUE(sameVector(v, {0, 1, 0}, 1e-15)) << x;
            else
                EXPECT_TRUE(identicalVector(v, {0, x, 0})) << x;
        }
    }
}

// The squares of 3e200 and 4e200 overflow, yet the length 5e200 fits and must be returned.
// Infinity is right only when the length itself is too large, as for two components at the
// maximum, or when a component is infinite.
TEST(Vector, LengthOfLongVectorsDoesNotOverflow) {
    EXPECT_DOUBLE_EQ(zq_Vector(3e200, 0, -4e200).length(), 5e200);
    EXPECT_DOUBLE_EQ(zq_Vector(largest, 0, 0).length(), largest);
    EXPECT_EQ(zq_Vector(largest, largest, 0).length(), infinity); // beyond every double
    EXPECT_EQ(zq_Vector(0, -infinity, 1).length(), infinity);
    // NaN wins over infinity here, unlike in std::hypot, which returns infinity for that pair.
    EXPECT_TRUE(std::isnan(zq_Vector(notANumber, infinity, 0).length()));
    EXPECT_EQ(zq_Vector(3, 0, 4).length(), 5.0);
}

struct EqualityCase {
    const char* name;
    zq_Vector a;
    zq_Vector b;
    bool equal;
};
std::ostream& operator<<(std::ostream& out, const EqualityCase& c) {
    return out << c.name;
}

class VectorEquality : public ::testing::TestWithParam<EqualityCase> {};

// Both orders of the operands are tried because a comparison with a tolerance has to be symmetric.
// It is not transitive, though: small steps that each pass can add up to a difference that does
// not.
TEST_P(VectorEquality, ComparesSquaredDistanceWithTolerance) {
    const EqualityCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
}

// 5e-7 squared is 2.5e-13 and passes, 2e-6 squared is 4e-12 and does not.
const EqualityCase equalityCases[] = {
    {"WithinTolerance", {0, 0, 0}, {5e-7, 0, 0}, true},
    {"BeyondTolerance", {0, 0, 0}, {2e-6, 0, 0}, false},
    // Each component is within 1e-6, but the squared distance is 1.08e-12.
    {"SmallOffsetsOnEveryAxisAddUp", {0, 0, 0}, {6e-7, 6e-7, 6e-7}, false},
    {"Identical", {1, -2, 3}, {1, -2, 3}, true},
    {"DifferOnZ", {1, 2, 3}, {1, 2, 4}, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, VectorEquality, ::testing::ValuesIn(equalityCases),
                         caseName<EqualityCase>);

struct OrderingCase {
    const char* name;
    zq_Vector a;
    zq_Vector b;
    // Within the tolerance lessEqual and greaterEqual are both true and the strict two both false.
    bool less, lessEqual, greater, greaterEqual;
};
std::ostream& operator<<(std::ostream& out, const OrderingCase& c) {
    return out << c.name;
}

class VectorOrdering : public ::testing::TestWithParam<OrderingCase> {};

// This ordering is finer than ==: (0, 0, 0) and (0, 0, 2e-12) are equal there, with a squared
// distance of 4e-24, but < puts the first before the second. Code that mixes the two must not take
// == to mean that neither is less.
TEST_P(VectorOrdering, IsLexicographicWithComponentTolerance) {
    const OrderingCase& c = GetParam();
    EXPECT_EQ(c.a < c.b, c.less);
    EXPECT_EQ(c.a <= c.b, c.lessEqual);
    EXPECT_EQ(c.a > c.b, c.greater);
    EXPECT_EQ(c.a >= c.b, c.greaterEqual);
}

// A component within the tolerance is skipped and the next one decides. In
// YDecidesWhenXWithinTolerance x differs by 1e-13, so y decides with 2 > 1, and z is not looked at
// although 0 < 5.
const OrderingCase orderingCases[] = {
    {"ZWithinToleranceCountsEqual", {1, 2, 3}, {1, 2, 3 + 1e-13}, false, true, false, true},
    {"Equal", {1, 2, 3}, {1, 2, 3}, false, true, false, true},
    {"XDecidesFirst", {0, 9, 9}, {1, 0, 0}, true, true, false, false},
    {"YDecidesWhenXWithinTolerance", {1, 2, 0}, {1 + 1e-13, 1, 5}, false, false, true, true},
    {"ZDecidesWhenXAndYEqual", {1, 2, 3}, {1, 2, 4}, true, true, false, false},
    // The tolerance is per component, not on a squared distance.
    {"DifferenceJustAboveTolerance", {0, 0, 0}, {0, 0, 2e-12}, true, true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, VectorOrdering, ::testing::ValuesIn(orderingCases),
                         caseName<OrderingCase>);

struct ProjectionCase {
    const char* name;
    zq_Vector vector;
    zq_Vector target;
    zq_Vector projection;
    zq_Vector perpendicular;
};
std::ostream& operator<<(std::ostream& out, const ProjectionCase& c) {
    return out << c.name;
}

class VectorProjection : public ::testing::TestWithParam<ProjectionCase> {};

// The two parts always add up to the vector again, also when the target is too short: then the
// projection is zero and the perpendicular part is the whole vector.
TEST_P(VectorProjection, SplitsIntoParallelAndPerpendicularParts) {
    const ProjectionCase& c = GetParam();
    EXPECT_TRUE(sameVector(c.vector.projection(c.target), c.projection));
    EXPECT_TRUE(sameVector(c.vector.perpendicular(c.target), c.perpendicular));
}

// The projection is the target times (vector * target) / (target * target). For (3, 1, 0) onto (1,
// 1, 0) that factor is 4 / 2 = 2, giving (2, 2, 0) and leaving (1, -1, 0).
const ProjectionCase projectionCases[] = {
    {"OntoAxis", {1, 1, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"OntoDiagonal", {3, 1, 0}, {1, 1, 0}, {2, 2, 0}, {1, -1, 0}},
    {"OrthogonalToTarget", {0, 0, 5}, {1, 2, 0}, {0, 0, 0}, {0, 0, 5}},
    // Squared length 1e-10 is below the projection tolerance 1e-8 ...
    {"TargetTooShortGivesZero", {1, 1, 0}, {1e-5, 0, 0}, {0, 0, 0}, {1, 1, 0}},
    // ... and 4e-8 is above it.
    {"ShortTargetAboveTolerance", {1, 1, 0}, {2e-4, 0, 0}, {1, 0, 0}, {0, 1, 0}},
};
INSTANTIATE_TEST_SUITE_P(Cases, VectorProjection, ::testing::ValuesIn(projectionCases),
                         caseName<ProjectionCase>);

TEST(HVector, StartsAsOriginPosition) {
    // w starts at 1, which marks a position; 0 marks a direction.
    const zq_HVector h;
    EXPECT_TRUE(sameVector(h, {0, 0, 0}));
    EXPECT_EQ(h.w, 1.0);
    const zq_HVector fromVector(zq_Vector(1, 2, 3), 0.0);
    EXPECT_TRUE(sameVector(fromVector.getVector(), {1, 2, 3}));
    EXPECT_EQ(fromVector.getW(), 0.0);
}

TEST(HVector, AssignmentFromVectorMakesAPositionButBasePartAssignmentKeepsW) {
    zq_HVector h(zq_Vector(7, 8, 9), 0.0);
    // Assigning a plain vector does not keep the old w of 0 but makes h a position. A direction
    // has to be marked again afterwards.
    h = zq_Vector(1, 2, 3);
    EXPECT_TRUE(sameVector(h, {1, 2, 3}));
    EXPECT_EQ(h.w, 1.0);

    // Assigning another zq_HVector copies its w along with the rest.
    h = zq_HVector(zq_Vector(4, 5, 6), 0.0);
    EXPECT_EQ(h.w, 0.0);

    // The cast selects the assignment of the base class, which knows nothing of w and writes x, y
    // and z alone, so h stays a direction.
    static_cast<zq_Vector&>(h) = zq_Vector(-1, -2, -3);
    EXPECT_TRUE(sameVector(h, {-1, -2, -3}));
    EXPECT_EQ(h.w, 0.0);
}

TEST(HVector, SetAndInitThroughBaseReferenceResetW) {
    zq_HVector h(zq_Vector(7, 8, 9), 0.0);
    zq_Vector& base = h;
    // The call through the base reference still reaches the version of zq_HVector and sets w to 1,
    // so set() and init() have to stay virtual. This is the opposite of the assignment through a
    // base reference, which leaves w alone.
    base.set(1, 2, 3);
    EXPECT_TRUE(sameVector(h, {1, 2, 3}));
    EXPECT_EQ(h.w, 1.0);

    h.set(4, 5, 6, 0.25);
    EXPECT_EQ(h.w, 0.25);
    base.init();
    EXPECT_TRUE(sameVector(h, {0, 0, 0}));
    EXPECT_EQ(h.w, 1.0);

    h.setAsDirection();
    EXPECT_EQ(h.getW(), 0.0);
    h.setAsPosition();
    EXPECT_EQ(h.getW(), 1.0);
    h.setW(-2.0);
    EXPECT_EQ(h.getW(), -2.0);
}

TEST(HVector, DotProductIncludesW) {
    const zq_HVector a(1, 2, 3, 4);
    const zq_HVector b(5, 6, 7, 8);
    // 5 + 12 + 21 + 32 = 70, with the last term from w. For the dot product of the spatial parts,
    // 38, take getVector() first.
    EXPECT_EQ(a * b, 70.0);
    EXPECT_EQ(a.getVector() * b.getVector(), 38.0);
}

struct HEqualityCase {
    const char* name;
    zq_HVector a;
    zq_HVector b;
    bool equal;
};
std::ostream& operator<<(std::ostream& out, const HEqualityCase& c) {
    return out << c.name;
}

class HVectorEquality : public ::testing::TestWithParam<HEqualityCase> {};

TEST_P(HVectorEquality, ComparesXyzAsVectorsAndWOnItsOwn) {
    const HEqualityCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
}

// The two limits differ widely: 5e-7 in x passes because it is squared, while 2e-12 in w fails.
// Squared, that difference would be 4e-24 and would pass.
const HEqualityCase hEqualityCases[] = {
    {"PositionIsNotDirection", {1, 2, 3, 1}, {1, 2, 3, 0}, false},
    {"XyzWithinTolerance", {0, 0, 0, 1}, {5e-7, 0, 0, 1}, true},
    {"WWithinTolerance", {1, 2, 3, 1}, {1, 2, 3, 1 + 1e-13}, true},
    // w is compared by its absolute difference, not squared.
    {"WJustBeyondTolerance", {1, 2, 3, 1}, {1, 2, 3, 1 + 2e-12}, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, HVectorEquality, ::testing::ValuesIn(hEqualityCases),
                         caseName<HEqualityCase>);

// Runs a print with the message output on standard output and returns what it wrote.
class VectorPrint : public ::testing::Test {
protected:
    // Google Test allows one capture of standard output at a time, so an action must not call
    // printed() itself.
    template <class Action> std::string printed(Action action) {
        // The print target is global state, so it is remembered here and put back after the
        // capture for the tests that run later.
        const int previous = zq_GetPrintTarget();
        zq_SetPrintTarget(PrintStdout);
        ::testing::internal::CaptureStdout();
        action();
        std::string text = ::testing::internal::GetCapturedStdout();
        zq_SetPrintTarget(previous);
        return text;
    }
};

TEST_F(VectorPrint, VectorsUseBracketsHomogeneousVectorsParentheses) {
    const zq_Vector v(1, 0.5, 2);
    const zq_HVector h(zq_Vector(1, 0.5, 2), 0.0);
    // Printing through this reference must still give the homogeneous form, so Print() has to be
    // virtual.
    const zq_Vector& hAsVector = h;
    EXPECT_EQ(printed([&] { v.Print(); }), "Vector = (1, 0.5, 2)\n");
    EXPECT_EQ(printed([&] { v.Print("pos"); }), "Vector[pos] = (1, 0.5, 2)\n");
    EXPECT_EQ(printed([&] { h.Print(); }), "HVector = (1, 0.5, 2, 0)\n");
    EXPECT_EQ(printed([&] { h.Print("dir"); }), "HVector(dir) = (1, 0.5, 2, 0)\n");
    EXPECT_EQ(printed([&] { hAsVector.Print("dir"); }), "HVector(dir) = (1, 0.5, 2, 0)\n");
    // Numbers are printed with six significant digits, so 1234567 is rounded to 1.23457e+06.
    EXPECT_EQ(printed([&] { zq_Vector(-1e-7, 1234567, 0).Print(); }),
              "Vector = (-1e-07, 1.23457e+06, 0)\n");
}

TEST_F(VectorPrint, LongTextIsCutAt1023Characters) {
    const std::string tag(2000, 't');
    const std::string full = "Vector[" + tag + "] = (1, 2, 3)";
    // The newline comes on top of the 1023 characters, so the line still ends properly. "Vector["
    // takes 7 of them, which leaves 1016 of the tag, and the closing bracket and the numbers are
    // lost.
    EXPECT_EQ(printed([&] { zq_Vector(1, 2, 3).Print(tag.c_str()); }), full.substr(0, 1023) + "\n");
    const std::string fullH = "HVector(" + tag + ") = (1, 2, 3, 1)";
    EXPECT_EQ(printed([&] { zq_HVector(1, 2, 3, 1).Print(tag.c_str()); }),
              fullH.substr(0, 1023) + "\n");
}

TEST(Angle, PrintGoesThroughTheErrorFacility) {
    const zq_Angle angle(0.5, 1, -2);
    {
        // Each capture has its own block, so the second one starts after the first is gone and
        // sees a single report.
        ReportCapture capture;
        angle.Print();
        EXPECT_TRUE(reportedOnce(capture, "zq_Angle", "Print", 1, "Angle = (0.5, 1, -2)"));
    }
    {
        ReportCapture capture;
        // With a tag the text has another form: six fixed decimals and a newline at the end, where
        // the plain call gives short numbers and no newline.
        angle.Print("cam");
        EXPECT_TRUE(reportedOnce(capture, "zq_Angle", "Print", 2,
                                 "Angle(cam) = (0.500000, 1.000000, -2.000000)\n"));
    }
}

} // namespace
