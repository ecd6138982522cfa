/*
 * Checks the two matrix classes, zq_OrthoMatrix and zq_Matrix, against hand-worked products,
 * closed formulas and a second elimination written here. Both keep sixteen doubles row by row and
 * act on column vectors, so the rightmost factor of a product works first. They differ mainly in
 * invert(): the first transposes and is right only for rigid transforms, the second eliminates and
 * can refuse a singular matrix. Comparisons go largely through sameMatrix and sameHVector, with
 * tolerance 0.0 where the result must be exact. Parameter tables drive the repeated cases, and
 * reports are caught with ReportCapture.
 */
#include "math/Matrix.h"

#include "tests/support/ReportCapture.h"
#include "window/Print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
#include <utility>

namespace {

constexpr double pi = std::numbers::pi;

zq_Matrix fromRows(const double (&values)[16]) {
    zq_Matrix matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = values[i];
    return matrix;
}

::testing::AssertionResult sameMatrix(const zq_OrthoMatrix& actual, const zq_OrthoMatrix& expected,
                                      double tolerance = 1e-12) {
    for (int i = 0; i < 16; ++i) {
        // The negated <= makes a NaN count as a difference, since such a comparison with NaN is
        // false; a plain > would let it pass.
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance)) {
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "element " << i << " is " << actual.m[i] << " instead of " << expected.m[i]
                    << "; actual rows:";
            for (int r = 0; r < 4; ++r)
                failure << " [" << actual.m[4 * r] << " " << actual.m[4 * r + 1] << " "
                        << actual.m[4 * r + 2] << " " << actual.m[4 * r + 3] << "]";
            return failure;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameHVector(const zq_HVector& actual, const zq_HVector& expected,
                                       double tolerance = 1e-12) {
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance &&
        std::fabs(actual.w - expected.w) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
           << ") instead of (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
           << expected.w << ")";
}

template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

zq_OrthoMatrix rotation(double angle, zq_Axis axis) {
    zq_OrthoMatrix r;
    r.setRotation(angle, axis);
    return r;
}

// inverseCases copies this object while the file's globals are being initialised, in order of
// definition, so it has to stay above that table.
const zq_Matrix identity;

TEST(OrthoMatrix, StartsAsIdentityRowMajor) {
    zq_OrthoMatrix ortho;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ortho.m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    EXPECT_TRUE(sameMatrix(zq_Matrix(), ortho, 0.0));

    ortho[1][2] = 7.0;
    EXPECT_EQ(ortho.m[6], 7.0);
    const zq_OrthoMatrix& constant = ortho;
    EXPECT_EQ(constant[1][2], 7.0);
    EXPECT_EQ(constant[3][3], 1.0);

    ortho.setZero();
    for (double element : ortho.m)
        EXPECT_EQ(element, 0.0);
    ortho.init();
    EXPECT_TRUE(sameMatrix(ortho, identity, 0.0));
}

struct RotationCase {
    const char* name;
    zq_Axis axis;
    double angle;
    zq_HVector input;
    zq_HVector expected;
};
std::ostream& operator<<(std::ostream& out, const RotationCase& c) {
    return out << c.name;
}

class ElementaryRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(ElementaryRotation, IsRightHandedForColumnVectors) {
    const RotationCase& c = GetParam();
    zq_OrthoMatrix matrix;
    // Leaves something for setRotation to clear. If the translation survived, the half turn of (1,
    // 2, 3, 1) would end at (4, 4, 10, 1) instead of (-1, -2, 3, 1).
    matrix.setTranslation(5, 6, 7);
    matrix.setRotation(c.angle, c.axis);
    EXPECT_TRUE(sameHVector(matrix * c.input, c.expected));
}

// Inputs with w = 0 are directions and cannot show a leftover translation; the rows with w = 1
// can. An axis outside the three known ones must still reset the matrix, so the earlier
// translation is gone there too.
const RotationCase rotationCases[] = {
    {"ZTurnsXTowardsY", zq_Z, pi / 2, {1, 0, 0, 0}, {0, 1, 0, 0}},
    {"XTurnsYTowardsZ", zq_X, pi / 2, {0, 1, 0, 0}, {0, 0, 1, 0}},
    {"YTurnsZTowardsX", zq_Y, pi / 2, {0, 0, 1, 0}, {1, 0, 0, 0}},
    {"NegativeAngleTurnsBack", zq_X, -pi / 2, {0, 1, 0, 0}, {0, 0, -1, 0}},
    {"AxisItselfStays", zq_Y, 0.7, {0, 2, 0, 1}, {0, 2, 0, 1}},
    {"HalfTurnKeepsWAndNoTranslation", zq_Z, pi, {1, 2, 3, 1}, {-1, -2, 3, 1}},
    {"UnknownAxisLeavesIdentity", static_cast<zq_Axis>(3), 1.0, {1, 2, 3, 1}, {1, 2, 3, 1}},
    {"NegativeAxisLeavesIdentity", static_cast<zq_Axis>(-1), 1.0, {1, 2, 3, 1}, {1, 2, 3, 1}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ElementaryRotation, ::testing::ValuesIn(rotationCases),
                         caseName<RotationCase>);

struct EulerCase {
    const char* name;
    double heading, pitch, bank;
};
std::ostream& operator<<(std::ostream& out, const EulerCase& c) {
    return out << c.name;
}

class EulerRotation : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRotation, IsHeadingThenPitchThenBank) {
    const EulerCase& c = GetParam();
    zq_OrthoMatrix matrix;
    matrix.setTranslation(1, 2, 3);
    matrix.setEulerRotation(c.heading, c.pitch, c.bank);
    // Read from the right: bank acts first, then pitch, then heading. Heading and bank are negated
    // because they count against the right-handed sense that setRotation uses.
    const zq_OrthoMatrix product =
        rotation(-c.heading, zq_Y) * rotation(c.pitch, zq_X) * rotation(-c.bank, zq_Z);
    EXPECT_TRUE(sameMatrix(matrix, product, 1e-15));

    // Bank leaves the view direction (0, 0, -1) alone, pitch lifts it to (0, sin p, -cos p), and
    // heading swings that towards +x. With heading pi / 2 and no pitch the result is (1, 0, 0).
    const zq_HVector sight = matrix * zq_HVector(0, 0, -1, 0);
    EXPECT_TRUE(sameHVector(sight, {std::sin(c.heading) * std::cos(c.pitch), std::sin(c.pitch),
                                    -std::cos(c.heading) * std::cos(c.pitch), 0}));

    zq_OrthoMatrix fromAngle;
    fromAngle.setEulerRotation(zq_Angle(c.heading, c.pitch, c.bank));
    EXPECT_TRUE(sameMatrix(fromAngle, matrix, 0.0));
}

const EulerCase eulerCases[] = {
    {"None", 0, 0, 0},       {"HeadingOnly", pi / 2, 0, 0}, {"PitchOnly", 0, pi / 2, 0},
    {"BankOnly", 0, 0, 0.8}, {"AllThree", 0.3, -0.4, 1.2},  {"BeyondHalfTurns", 3.5, 1.1, -2.7},
};
INSTANTIATE_TEST_SUITE_P(Cases, EulerRotation, ::testing::ValuesIn(eulerCases),
                         caseName<EulerCase>);

TEST(EulerRotation, TurnsLineOfSightAndRollsUpDirection) {
    zq_OrthoMatrix matrix;
    matrix.setEulerRotation(pi / 2, 0, 0);
    EXPECT_TRUE(sameHVector(matrix * zq_HVector(0, 0, -1, 0), {1, 0, 0, 0}));
    matrix.setEulerRotation(0, pi / 2, 0);
    EXPECT_TRUE(sameHVector(matrix * zq_HVector(0, 0, -1, 0), {0, 1, 0, 0}));
    matrix.setEulerRotation(0, 0, pi / 2);
    EXPECT_TRUE(sameHVector(matrix * zq_HVector(0, 1, 0, 0), {1, 0, 0, 0}));
    EXPECT_TRUE(sameHVector(matrix * zq_HVector(0, 0, -1, 0), {0, 0, -1, 0}));
}

TEST(OrthoMatrix, TranslationMovesPositionsNotDirections) {
    zq_OrthoMatrix matrix;
    // This rotation must be gone after setTranslation, which rebuilds the whole matrix; otherwise
    // (1, 1, 1, 1) would not come out as (2, 3, 4, 1).
    matrix.setRotation(1.0, zq_X);
    matrix.setTranslation(1, 2, 3);
    EXPECT_EQ(matrix.m[3], 1.0);
    EXPECT_EQ(matrix.m[7], 2.0);
    EXPECT_EQ(matrix.m[11], 3.0);
    EXPECT_TRUE(sameHVector(matrix * zq_HVector(1, 1, 1, 1), {2, 3, 4, 1}));
    EXPECT_TRUE(sameHVector(matrix * zq_HVector(1, 1, 1, 0), {1, 1, 1, 0}));
    zq_OrthoMatrix fromVector;
    fromVector.setTranslation(zq_Vector(1, 2, 3));
    EXPECT_TRUE(sameMatrix(fromVector, matrix, 0.0));
}

TEST(Matrix, ScalingSetsTheDiagonal) {
    zq_Matrix matrix;
    matrix.setTranslation(4, 5, 6);
    matrix.setScaling(2, 3, -4);
    EXPECT_TRUE(sameHVector(matrix * zq_HVector(1, 1, 1, 1), {2, 3, -4, 1}));
    zq_Matrix fromVector;
    fromVector.setScaling(zq_Vector(2, 3, -4));
    EXPECT_TRUE(sameMatrix(fromVector, matrix, 0.0));
}

// Consecutive rows differ by 4 in each element, so row 2 is twice row 1 minus row 0 and this
// matrix is singular. That does not disturb the product tests, whose small whole numbers are exact
// in double, and it gives SingularMatrix a case.
const double rowsA[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const double rowsB[16] = {2, 0, -1, 1, 0, 1, 0, 3, 1, 0, 3, 0, 0, -2, 0, 1};

TEST(MatrixProduct, MultipliesRowsOfTheLeftByColumnsOfTheRight) {
    const zq_Matrix a = fromRows(rowsA);
    const zq_Matrix b = fromRows(rowsB);
    // The first element of a * b is row 0 of a times column 0 of b: 1 * 2 + 2 * 0 + 3 * 1 + 4 * 0
    // = 5. In the other order it is 2 * 1 + 0 * 5 - 1 * 9 + 1 * 13 = 6, so swapped operands cannot
    // pass.
    EXPECT_TRUE(sameMatrix(
        a * b, fromRows({5, -6, 8, 11, 17, -10, 16, 31, 29, -14, 24, 51, 41, -18, 32, 71}), 0.0));
    EXPECT_TRUE(sameMatrix(
        b * a, fromRows({6, 8, 10, 12, 44, 48, 52, 56, 28, 32, 36, 40, 3, 2, 1, 0}), 0.0));

    const zq_HVector h(1, -2, 0.5, 3);
    EXPECT_TRUE(sameHVector((a * b) * h, a * (b * h)));
}

TEST(MatrixProduct, CompoundProductMayUseItsOwnOperand) {
    zq_Matrix general = fromRows(rowsA);
    const zq_Matrix square = general * general;
    // The operand is overwritten while it is still needed, so the product has to be formed aside.
    // Writing in place would set m[0] to 90, and the next element would become 278 instead of 100.
    general *= general;
    EXPECT_TRUE(sameMatrix(general, square, 0.0));

    zq_OrthoMatrix rigid;
    rigid.setEulerRotation(0.3, 0.2, 0.1);
    rigid[0][3] = 1.5;
    const zq_OrthoMatrix rigidSquare = rigid * rigid;
    rigid *= rigid;
    EXPECT_TRUE(sameMatrix(rigid, rigidSquare, 0.0));

    zq_Matrix left = fromRows(rowsA);
    left *= fromRows(rowsB);
    EXPECT_TRUE(sameMatrix(left, fromRows(rowsA) * fromRows(rowsB), 0.0));
}

// The checks happen at compile time. The result type matters because it decides which invert()
// runs later: a general matrix taken for a rigid one would be transposed and not truly inverted.
TEST(MatrixOperators, ResultIsGeneralWhenEitherOperandIs) {
    const zq_OrthoMatrix o;
    const zq_Matrix g;
    static_assert(std::is_same_v<decltype(o * o), zq_OrthoMatrix>);
    static_assert(std::is_same_v<decltype(o * g), zq_Matrix>);
    static_assert(std::is_same_v<decltype(g * o), zq_Matrix>);
    static_assert(std::is_same_v<decltype(g * g), zq_Matrix>);
    static_assert(std::is_same_v<decltype(o + o), zq_OrthoMatrix>);
    static_assert(std::is_same_v<decltype(o + g), zq_Matrix>);
    static_assert(std::is_same_v<decltype(g - o), zq_Matrix>);
    static_assert(std::is_same_v<decltype(g - g), zq_Matrix>);
    static_assert(std::is_same_v<decltype(zq_Matrix() *= o), zq_Matrix&>);
    static_assert(std::is_same_v<decltype(o.inverted()), zq_OrthoMatrix>);
    static_assert(std::is_same_v<decltype(g.inverted()), zq_Matrix>);
    SUCCEED();
}

TEST(MatrixOperators, SumsAndDifferencesAreElementWise) {
    const zq_Matrix a = fromRows(rowsA);
    const zq_OrthoMatrix b = fromRows(rowsB);
    const zq_Matrix sum = a + b;
    const zq_Matrix difference = a - b;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(sum.m[i], rowsA[i] + rowsB[i]);
        EXPECT_EQ(difference.m[i], rowsA[i] - rowsB[i]);
    }
    zq_OrthoMatrix accumulated = b;
    accumulated += a;
    EXPECT_TRUE(sameMatrix(accumulated, sum, 0.0));
    accumulated -= a;
    EXPECT_TRUE(sameMatrix(accumulated, b, 0.0));
}

struct MatrixEqualityCase {
    const char* name;
    int element;
    double offset;
    bool equal;
};
std::ostream& operator<<(std::ostream& out, const MatrixEqualityCase& c) {
    return out << c.name;
}

class MatrixEquality : public ::testing::TestWithParam<MatrixEqualityCase> {};

// The tolerance is pinned between 1e-13, which still counts as equal, and 2e-12, which does not.
// Both operand orders are compared because the two sides are of different classes.
TEST_P(MatrixEquality, ComparesEveryElementWithTolerance) {
    const MatrixEqualityCase& c = GetParam();
    const zq_Matrix a = fromRows(rowsA);
    zq_OrthoMatrix b = a;
    b.m[c.element] += c.offset;
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(b == a, c.equal);
    EXPECT_EQ(a != b, !c.equal);
}

const MatrixEqualityCase matrixEqualityCases[] = {
    {"Same", 0, 0.0, true},
    {"WithinToleranceOnFirst", 0, 1e-13, true},
    {"BeyondToleranceOnFirst", 0, 2e-12, false},
    {"BeyondToleranceOnLast", 15, -2e-12, false},
    {"BeyondToleranceInTheMiddle", 6, 3e-12, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, MatrixEquality, ::testing::ValuesIn(matrixEqualityCases),
                         caseName<MatrixEqualityCase>);

TEST(MatrixOperators, CopiesBetweenClassesTakeAllSixteenElements) {
    const zq_Matrix general = fromRows(rowsA);
    const zq_OrthoMatrix ortho(general);
    EXPECT_TRUE(sameMatrix(ortho, general, 0.0));
    zq_Matrix back(ortho);
    EXPECT_TRUE(sameMatrix(back, general, 0.0));
    zq_OrthoMatrix assignedOrtho;
    assignedOrtho = general;
    EXPECT_TRUE(sameMatrix(assignedOrtho, general, 0.0));
    zq_Matrix assignedGeneral;
    assignedGeneral = ortho;
    EXPECT_TRUE(sameMatrix(assignedGeneral, general, 0.0));
}

TEST(MatrixOperators, VectorsAreMultipliedOnTheRight) {
    // A bottom row that is not (0, 0, 0, 1) shows what happens to w.
    const zq_Matrix matrix = fromRows(rowsA);
    zq_HVector h(1, 0, -1, 2);
    EXPECT_TRUE(sameHVector(matrix * h, {6, 14, 22, 30}));
    // h *= matrix stands for h = matrix * h. A row vector multiplied from the left would give 1 -
    // 9 + 26 = 18 for x, not 6.
    h *= matrix;
    EXPECT_TRUE(sameHVector(h, {6, 14, 22, 30}));

    // A plain vector is a position, and its product is not divided by w.
    zq_Vector v(1, 0, -1);
    // The vector is taken with w = 1, so x is 1 - 3 + 4 = 2. The bottom row would give w = 13 - 15
    // + 16 = 14, and it is dropped.
    v *= matrix;
    EXPECT_EQ(v.x, 2.0);
    EXPECT_EQ(v.y, 6.0);
    EXPECT_EQ(v.z, 10.0);
}

zq_OrthoMatrix rigidTransform() {
    zq_OrthoMatrix translation;
    translation.setTranslation(1, 2, 3);
    zq_OrthoMatrix turn;
    turn.setEulerRotation(0.7, -0.3, 1.9);
    return translation * turn;
}

TEST(RigidInverse, EqualsTheGeneralInverse) {
    const zq_OrthoMatrix rigid = rigidTransform();
    zq_OrthoMatrix inverse = rigid;
    EXPECT_TRUE(inverse.invert());
    // Converting to zq_Matrix selects the elimination, which rounds differently from the
    // transposition, hence the default tolerance. Between rigid.inverted() and invert() no
    // difference at all is accepted.
    EXPECT_TRUE(sameMatrix(inverse, zq_Matrix(rigid).inverted()));
    EXPECT_TRUE(sameMatrix(rigid * inverse, identity));
    EXPECT_TRUE(sameMatrix(inverse * rigid, identity));
    EXPECT_TRUE(sameMatrix(rigid.inverted(), inverse, 0.0));
}

TEST(RigidInverse, TransposesRotationNegatesTranslationKeepsBottomRow) {
    // A matrix that is not rigid exposes the formula: the new last column is minus each old column
    // dotted with the translation (4, 8, 12), for example -(4 + 40 + 108) = -152. The result is
    // not the inverse; callers must invert only rigid transforms this way.
    zq_OrthoMatrix matrix = fromRows(rowsA);
    matrix.invert();
    EXPECT_TRUE(sameMatrix(
        matrix,
        fromRows({1, 5, 9, -(4 * 1 + 8 * 5 + 12 * 9), 2, 6, 10, -(4 * 2 + 8 * 6 + 12 * 10), 3, 7,
                  11, -(4 * 3 + 8 * 7 + 12 * 11), 13, 14, 15, 16}),
        0.0));
}

struct InverseCase {
    const char* name;
    zq_Matrix matrix;
    // Products are compared absolutely; rows holding millions round at that scale.
    double tolerance = 1e-12;
};
std::ostream& operator<<(std::ostream& out, const InverseCase& c) {
    return out << c.name;
}

// Still regular though not rigid: the factors 2, -0.5 and 8 stretch and mirror, so transposing
// would not undo it.
zq_Matrix scaledRigid() {
    zq_Matrix scale;
    scale.setScaling(2, -0.5, 8);
    return rigidTransform() * scale;
}

class GeneralInverse : public ::testing::TestWithParam<InverseCase> {};

TEST_P(GeneralInverse, UndoesTheMatrixFromBothSides) {
    const zq_Matrix& matrix = GetParam().matrix;
    EXPECT_TRUE(matrix.isRegular());
    EXPECT_FALSE(matrix.isSingular());

    zq_Matrix inverse = matrix;
    ASSERT_TRUE(inverse.invert());
    EXPECT_TRUE(sameMatrix(matrix * inverse, identity, GetParam().tolerance));
    EXPECT_TRUE(sameMatrix(inverse * matrix, identity, GetParam().tolerance));
    EXPECT_TRUE(sameMatrix(matrix.inverted(), inverse, 0.0));
}

// NeedsRowSwaps has a zero in the first diagonal place, and column 0 is filled only in row 2, so
// elimination fails without exchanging rows. Projective has the bottom row (0, 0, -1, 0), which a
// rigid inverse cannot handle.
const InverseCase inverseCases[] = {
    {"Identity", identity},
    {"Rigid", zq_Matrix(rigidTransform())},
    {"ScaledRigid", scaledRigid()},
    {"NeedsRowSwaps", fromRows({0, 1, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 4, 0})},
    {"Dense", fromRows({4, -2, 1, 3, 3, 6, -4, 2, 2, 1, 8, -5, 1, 3, -2, 7})},
    {"Projective", fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.2, -2.2, 0, 0, -1, 0})},
    {"RowsOfVeryDifferentSize",
     fromRows({1e6, 2e6, 0, 1e6, 1e-6, 3e-6, 1e-6, 0, 0, 1, 1, 1, 2, 0, 1, 3}), 1e-9},
};
INSTANTIATE_TEST_SUITE_P(Cases, GeneralInverse, ::testing::ValuesIn(inverseCases),
                         caseName<InverseCase>);

class SingularMatrix : public ::testing::TestWithParam<InverseCase> {};

TEST_P(SingularMatrix, IsRefusedAndLeftUnchanged) {
    const zq_Matrix& matrix = GetParam().matrix;
    EXPECT_TRUE(matrix.isSingular());
    EXPECT_FALSE(matrix.isRegular());

    zq_Matrix attempt = matrix;
    ReportCapture capture;
    EXPECT_FALSE(attempt.invert());
    EXPECT_TRUE(sameMatrix(attempt, matrix, 0.0));
    // inverted() has no way to tell failure and hands back the unchanged matrix, so a caller who
    // must know has to ask isSingular() or use invert(). No report is made either.
    EXPECT_TRUE(sameMatrix(matrix.inverted(), matrix, 0.0));
    EXPECT_TRUE(capture.empty());
}

// Its third row has 1e-13 as largest element. It is invertible on paper but falls under the limit
// of 1e-12 and counts as singular.
zq_Matrix tinyScaling() {
    zq_Matrix matrix;
    matrix.setScaling(1, 1, 1e-13);
    return matrix;
}

const InverseCase singularCases[] = {
    {"ZeroMatrix", fromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"ZeroRow", fromRows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 9, 1, 0, 0, 1})},
    {"RowMaximumBelowTolerance", tinyScaling()},
    {"EqualRows", fromRows({1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 1})},
    {"DependentRows", fromRows(rowsA)},
    // Every row is large enough, but the second pivot comes out as 1e-13.
    {"VanishingPivot", fromRows({1, 1, 0, 0, 1, 1 + 1e-13, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
    {"ZeroColumn", fromRows({1, 0, 3, 4, 5, 0, 7, 8, 9, 0, 1, 2, 3, 0, 5, 6})},
};
INSTANTIATE_TEST_SUITE_P(Cases, SingularMatrix, ::testing::ValuesIn(singularCases),
                         caseName<InverseCase>);

// The textbook form of the elimination, with branches and row swaps in memory; the
// division by each pivot is a product with its reciprocal, as in the toolkit.
bool plainCroutInverse(const double (&matrix)[16], double (&inverse)[16]) {
    // Works on a copy; inverse is written only once the matrix has proved regular, so it holds
    // nothing useful after a false return.
    double a[4][4];
    for (int i = 0; i < 16; ++i)
        a[i / 4][i % 4] = matrix[i];
    double scale[4];
    // Each row gets the reciprocal of its largest element, so pivots are compared by size relative
    // to their row. A row below 1e-12 ends the work before the division.
    for (int i = 0; i < 4; ++i) {
        double largest = 0.0;
        for (int j = 0; j < 4; ++j)
            if (std::fabs(a[i][j]) > largest)
                largest = std::fabs(a[i][j]);
        if (largest < 1e-12)
            return false;
        scale[i] = 1.0 / largest;
    }
    int pivotRows[4];
    bool singular = false;
    // Goes column by column: first the elements above the diagonal, which need no division, then
    // the pivot candidates from the diagonal down. Each uses only factors already finished to its
    // left and above.
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i)
            for (int k = 0; k < i; ++k)
                a[i][j] -= a[i][k] * a[k][j];
        double best = 0.0;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            for (int k = 0; k < j; ++k)
                a[i][j] -= a[i][k] * a[k][j];
            // With >= a tie goes to the lower row: equal candidates in rows 1 and 3 choose row 3,
            // and a column of zeros ends at row 3. A plain > would pick other pivots and break the
            // comparison to the bit.
            if (scale[i] * std::fabs(a[i][j]) >= best) {
                best = scale[i] * std::fabs(a[i][j]);
                pivot = i;
            }
        }
        if (pivot != j) {
            // Swaps whole rows, including the factors already stored on the left. The scale is
            // copied one way only, because row j is never a candidate again.
            for (int k = 0; k < 4; ++k)
                std::swap(a[pivot][k], a[j][k]);
            scale[pivot] = scale[j];
        }
        pivotRows[j] = pivot;
        if (std::fabs(a[j][j]) < 1e-12) {
            // A tiny replacement keeps the reciprocal finite while the remaining columns run; the
            // flag then discards the result.
            a[j][j] = 1e-16;
            singular = true;
        }
        const double reciprocal = 1.0 / a[j][j];
        for (int i = j + 1; i < 4; ++i)
            a[i][j] *= reciprocal;
    }
    if (singular)
        return false;
    for (int column = 0; column < 4; ++column) {
        double b[4] = {0, 0, 0, 0};
        b[column] = 1.0;
        for (int i = 0; i < 4; ++i) {
            // Replays the row swaps on b during forward substitution. There is no division, since
            // the lower factor has ones on its diagonal, which are not stored.
            double sum = b[pivotRows[i]];
            b[pivotRows[i]] = b[i];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * b[k];
            b[i] = sum;
        }
        for (int i = 3; i >= 0; --i) {
            double sum = b[i];
            for (int k = i + 1; k < 4; ++k)
                sum -= a[i][k] * b[k];
            b[i] = sum * (1.0 / a[i][i]);
            inverse[4 * i + column] = b[i];
        }
    }
    return true;
}

// Small integers give many ties between pivot candidates and many singular matrices; the
// pivot choices must be the same, or the results would differ in their last bits.
TEST(GeneralInverse, MatchesPlainCroutEliminationToTheBit) {
    std::mt19937_64 random(4711);
    std::uniform_int_distribution<int> small(-2, 2);
    std::uniform_real_distribution<double> real(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-6, 6);
    int regular = 0;
    int singular = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        double values[16];
        for (int i = 0; i < 16; ++i) {
            // The trials rotate through three kinds, 1000 of each: whole numbers from -2 to 2,
            // reals from -1 to 1, and reals of mixed magnitude.
            switch (trial % 3) {
            case 0:
                values[i] = small(random);
                break;
            case 1:
                values[i] = real(random);
                break;
            default:
                // The integer division maps -6 to 6 onto -3 to 3, so the elements are scaled by
                // factors from 1e-3 to 1e3 and sizes within one matrix vary widely.
                values[i] = real(random) * std::pow(10.0, exponent(random) / 2);
            }
        }
        double expected[16];
        const bool invertible = plainCroutInverse(values, expected);
        zq_Matrix matrix = fromRows(values);
        ASSERT_EQ(matrix.isSingular(), !invertible) << "trial " << trial;
        ASSERT_EQ(matrix.invert(), invertible) << "trial " << trial;
        if (!invertible) {
            ++singular;
            continue;
        }
        ++regular;
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(matrix.m[i], expected[i]) << "trial " << trial << ", element " << i;
    }
    // Both outcomes were exercised.
    EXPECT_GT(regular, 1000);
    EXPECT_GT(singular, 50);
}

TEST(MatrixElements, ValidIndexesWriteAndRead) {
    ReportCapture capture;
    zq_OrthoMatrix matrix = fromRows(rowsA);
    EXPECT_TRUE(matrix.set(1, 2, -7));
    EXPECT_EQ(matrix.m[6], -7.0);

    // A zq_Vector covers three elements; the fourth keeps its old value, here the 8 from rowsA.
    // The zq_HVector form writes all four.
    EXPECT_TRUE(matrix.setRow(1, zq_Vector(0.5, 0.25, 0.125)));
    EXPECT_TRUE(sameHVector(matrix.getRow(1), {0.5, 0.25, 0.125, 8}, 0.0));
    EXPECT_TRUE(matrix.setRow(2, zq_HVector(1, 2, 3, 4)));
    EXPECT_TRUE(sameHVector(matrix.getRow(2), {1, 2, 3, 4}, 0.0));

    EXPECT_TRUE(matrix.setCol(3, zq_Vector(-1, -2, -3)));
    EXPECT_TRUE(sameHVector(matrix.getCol(3), {-1, -2, -3, 16}, 0.0));
    EXPECT_TRUE(matrix.setCol(0, zq_HVector(9, 8, 7, 6)));
    EXPECT_TRUE(sameHVector(matrix.getCol(0), {9, 8, 7, 6}, 0.0));
    EXPECT_EQ(matrix.m[12], 6.0);
    EXPECT_TRUE(capture.empty());
}

struct IndexErrorCase {
    const char* name;
    std::function<bool(zq_OrthoMatrix&)> call;
    const char* method;
    // Tells the overloads apart in the report: setRow and setCol give 1 for a zq_Vector and 2 for
    // a zq_HVector.
    int number;
};
std::ostream& operator<<(std::ostream& out, const IndexErrorCase& c) {
    return out << c.name;
}

class MatrixIndexError : public ::testing::TestWithParam<IndexErrorCase> {};

TEST_P(MatrixIndexError, ReportsAndChangesNothing) {
    const IndexErrorCase& c = GetParam();
    zq_OrthoMatrix matrix = fromRows(rowsA);
    ReportCapture capture;
    EXPECT_FALSE(c.call(matrix));
    EXPECT_TRUE(reportedOnce(capture, "zq_OrthoMatrix", c.method, c.number, "ID Error"));
    EXPECT_TRUE(sameMatrix(matrix, fromRows(rowsA), 0.0));
}

const IndexErrorCase indexErrorCases[] = {
    {"SetRow", [](zq_OrthoMatrix& m) { return m.set(4, 0, 1.0); }, "set", 1},
    {"SetColumn", [](zq_OrthoMatrix& m) { return m.set(0, 4, 1.0); }, "set", 1},
    {"SetNegativeRow", [](zq_OrthoMatrix& m) { return m.set(-1, 0, 1.0); }, "set", 1},
    {"SetRowFromVector", [](zq_OrthoMatrix& m) { return m.setRow(-1, zq_Vector(1, 2, 3)); },
     "setRow", 1},
    {"SetRowFromHVector", [](zq_OrthoMatrix& m) { return m.setRow(4, zq_HVector(1, 2, 3, 4)); },
     "setRow", 2},
    {"SetColFromVector", [](zq_OrthoMatrix& m) { return m.setCol(4, zq_Vector(1, 2, 3)); },
     "setCol", 1},
    {"SetColFromHVector", [](zq_OrthoMatrix& m) { return m.setCol(-1, zq_HVector(1, 2, 3, 4)); },
     "setCol", 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, MatrixIndexError, ::testing::ValuesIn(indexErrorCases),
                         caseName<IndexErrorCase>);

TEST(MatrixElements, GettersOutOfRangeReportUnderTheirOwnClassNameAndGiveOrigin) {
    const zq_OrthoMatrix matrix = fromRows(rowsA);
    {
        ReportCapture capture;
        // The failed getter returns a value that looks like a real row, (0, 0, 0, 1), so nothing
        // but the report marks the error.
        EXPECT_TRUE(sameHVector(matrix.getRow(4), {0, 0, 0, 1}, 0.0));
        EXPECT_TRUE(reportedOnce(capture, "zq_OrthMatrix", "getRow", 1, "ID Error"));
    }
    {
        ReportCapture capture;
        EXPECT_TRUE(sameHVector(matrix.getCol(-1), {0, 0, 0, 1}, 0.0));
        EXPECT_TRUE(reportedOnce(capture, "zq_OrthMatrix", "getCol", 1, "ID Error"));
    }
}

class MatrixPrint : public ::testing::Test {
protected:
    // Sends Print to standard output for one call and puts the former target back, so later tests
    // in the same process are not affected. The text must be fetched before another capture
    // starts, as GoogleTest allows one at a time.
    std::string printed(const zq_OrthoMatrix& matrix, const char* tag) {
        const int previous = zq_GetPrintTarget();
        zq_SetPrintTarget(PrintStdout);
        ::testing::internal::CaptureStdout();
        matrix.Print(tag);
        std::string text = ::testing::internal::GetCapturedStdout();
        zq_SetPrintTarget(previous);
        return text;
    }
};

TEST_F(MatrixPrint, WritesHeaderAndOneAlignedLinePerRow) {
    EXPECT_EQ(printed(identity, ""), "Matrix = \n"
                                     "\t|   1.000000   0.000000   0.000000   0.000000 |\n"
                                     "\t|   0.000000   1.000000   0.000000   0.000000 |\n"
                                     "\t|   0.000000   0.000000   1.000000   0.000000 |\n"
                                     "\t|   0.000000   0.000000   0.000000   1.000000 |\n");
    zq_Matrix matrix;
    // Ten places are a minimum width: 1234.000000 needs eleven and makes its line one longer.
    // Values are rounded to six decimals, 0.1234567 to 0.123457.
    matrix.setTranslation(-12.5, 1234.0000004, 0.1234567);
    EXPECT_EQ(printed(matrix, "model"), "Matrix[model] = \n"
                                        "\t|   1.000000   0.000000   0.000000 -12.500000 |\n"
                                        "\t|   0.000000   1.000000   0.000000 1234.000000 |\n"
                                        "\t|   0.000000   0.000000   1.000000   0.123457 |\n"
                                        "\t|   0.000000   0.000000   0.000000   1.000000 |\n");
}

} // namespace
