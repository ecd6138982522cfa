#include "math/Matrix.h"

#include "window/Print.h"
#include "window/Report.h"

#include <cmath>
#include <cstdio>

namespace {

// A row maximum, a pivot or a diagonal element below this makes the matrix singular.
constexpr double singularTolerance = 1e-12;
// What a vanishing pivot becomes, so that the elimination can go on without dividing by zero.
constexpr double vanishingPivot = 1e-16;

// A NaN is never the larger one, as in a plain running maximum.
inline double larger(double a, double b) {
    return b > a ? b : a;
}

using zq_detail::loadPair;
using zq_detail::Pair;
using zq_detail::storePair;

// All bits set in both lanes where a choice is made, for exchanging pairs without
// branches: pivot choices depend on the data, and a mispredicted branch costs more than
// all the exchanges of a column.
using Mask = decltype(Pair{} == Pair{});

// Swaps a and b where mask is set.
inline void exchange(Mask mask, Pair& a, Pair& b) {
    const Mask difference = ((Mask)a ^ (Mask)b) & mask;
    a = (Pair)((Mask)a ^ difference);
    b = (Pair)((Mask)b ^ difference);
}

// Lanewise larger of a and b; a NaN in a never wins.
inline Pair largerPair(Pair a, Pair b) {
    return a > b ? a : b;
}

inline Pair absolute(Pair a) {
    return (Pair)((Mask)a & Mask{0x7fffffffffffffff, 0x7fffffffffffffff});
}

template <int lane> inline Mask broadcast(Mask m) {
    return Mask{m[lane], m[lane]};
}
template <int lane> inline Pair broadcast(Pair p) {
    return Pair{p[lane], p[lane]};
}

// The matrix being decomposed, a row as two pairs (columns 0-1 and 2-3), kept in registers.
// Row i holds, left of the diagonal, the factors of L and, from the diagonal on, U or the
// part not yet eliminated. Which row of the matrix is at each position is kept in two bits a
// position, and the row scales stay with the rows of the matrix, so that a swap moves
// nothing but the rows themselves.
struct LuRows {
    Pair left[4];
    Pair right[4];
    double reciprocal[4]; // of the pivots
    unsigned order;       // bits 2i..2i+1: the row of the matrix now at position i
    double scale[4];      // 1 / the largest element, by row of the matrix
};

inline int originalRow(unsigned order, int position) {
    return static_cast<int>((order >> (2 * position)) & 3u);
}

template <int row, int column> inline double elementAt(const LuRows& lu) {
    if constexpr (column < 2)
        return lu.left[row][column];
    else
        return lu.right[row][column - 2];
}

template <int column> inline Pair columnOfRows(const LuRows& lu, int first) {
    if constexpr (column < 2)
        return Pair{lu.left[first][column], lu.left[first + 1][column]};
    else
        return Pair{lu.right[first][column - 2], lu.right[first + 1][column - 2]};
}

// Column j of the decomposition. Elimination goes row by row onto the rows below the pivot,
// which subtracts from every element the same products in the same order as Crout's
// column-by-column sums, so the factors are the same to the bit.
//
// The pivot is the row whose candidate times scale is largest, scanning downwards; a
// candidate not smaller than the best so far replaces it, so on a tie the lower row wins.
// That scan ends on the lowest row whose weight equals the largest (or on row j when all
// are NaN), which is found here from all comparisons at once, and the rows are swapped by
// masks: the choice depends on the data, and a mispredicted branch costs more than the
// whole column. False when the pivot is below 1e-12; it is then taken as 1e-16 so that
// the elimination can go on.
template <int j> [[gnu::always_inline]] inline bool decomposeColumn(LuRows& lu) {
    const Pair upper = columnOfRows<j>(lu, 0);
    const Pair lower = columnOfRows<j>(lu, 2);
    // The reciprocals of all candidates are under way while the pivot is chosen.
    const Pair upperReciprocal = Pair{1.0, 1.0} / upper;
    const Pair lowerReciprocal = Pair{1.0, 1.0} / lower;

    const Pair noRow = {-1.0, -1.0}; // rows above j take no part
    Pair upperWeight = absolute(upper) *
                       Pair{lu.scale[originalRow(lu.order, 0)], lu.scale[originalRow(lu.order, 1)]};
    Pair lowerWeight = absolute(lower) *
                       Pair{lu.scale[originalRow(lu.order, 2)], lu.scale[originalRow(lu.order, 3)]};
    if constexpr (j == 1)
        upperWeight = Pair{-1.0, upperWeight[1]};
    if constexpr (j >= 2)
        upperWeight = noRow;
    if constexpr (j == 3)
        lowerWeight = Pair{-1.0, lowerWeight[1]};
    Pair largest = largerPair(lowerWeight, largerPair(upperWeight, Pair{0.0, 0.0}));
    largest = largerPair(largest, Pair{largest[1], largest[0]});
    const Mask upperEqual = upperWeight == largest;
    const Mask lowerEqual = lowerWeight == largest;

    Mask below = {0, 0}; // a lower row has the largest weight
    Pair reciprocal = {0.0, 0.0};
    int pivot = j;
    for (int i = 3; i > j; --i) {
        const Mask equal = i == 3   ? broadcast<1>(lowerEqual)
                           : i == 2 ? broadcast<0>(lowerEqual)
                                    : broadcast<1>(upperEqual);
        const Mask swaps = equal & ~below;
        below |= equal;
        exchange(swaps, lu.left[j], lu.left[i]);
        exchange(swaps, lu.right[j], lu.right[i]);
        const Pair candidateReciprocal = i == 3   ? broadcast<1>(lowerReciprocal)
                                         : i == 2 ? broadcast<0>(lowerReciprocal)
                                                  : broadcast<1>(upperReciprocal);
        reciprocal = (Pair)((Mask)reciprocal | ((Mask)candidateReciprocal & swaps));
        pivot -= static_cast<int>(swaps[0]) * (i - j);
    }
    const Pair ownReciprocal = j == 0   ? broadcast<0>(upperReciprocal)
                               : j == 1 ? broadcast<1>(upperReciprocal)
                               : j == 2 ? broadcast<0>(lowerReciprocal)
                                        : broadcast<1>(lowerReciprocal);
    reciprocal = (Pair)((Mask)reciprocal | ((Mask)ownReciprocal & ~below));

    const unsigned difference = (lu.order >> (2 * j) ^ lu.order >> (2 * pivot)) & 3u;
    lu.order ^= difference << (2 * j) | difference << (2 * pivot);

    const bool vanishing = std::fabs(elementAt<j, j>(lu)) < singularTolerance;
    if (vanishing)
        reciprocal = Pair{1.0, 1.0} / vanishingPivot;
    lu.reciprocal[j] = reciprocal[0];
    for (int i = j + 1; i < 4; ++i) {
        if constexpr (j == 0) {
            const double factor = lu.left[i][0] * reciprocal[0];
            lu.left[i] = Pair{factor, lu.left[i][1] - factor * lu.left[j][1]};
            lu.right[i] -= factor * lu.right[j];
        } else if constexpr (j == 1) {
            const double factor = lu.left[i][1] * reciprocal[0];
            lu.left[i] = Pair{lu.left[i][0], factor};
            lu.right[i] -= factor * lu.right[j];
        } else if constexpr (j == 2) {
            const double factor = lu.right[i][0] * reciprocal[0];
            lu.right[i] = Pair{factor, lu.right[i][1] - factor * lu.right[j][1]};
        }
    }
    return !vanishing;
}

// Crout LU decomposition with implicit (row-scaled) partial pivoting. False when a row has
// no element of 1e-12 or more, or when a pivot ends below 1e-12.
[[gnu::always_inline]] inline bool decompose(const double* m, LuRows& lu) {
    Pair largest[2];
    for (int i = 0; i < 4; ++i) {
        lu.left[i] = loadPair(m + 4 * i);
        lu.right[i] = loadPair(m + 4 * i + 2);
        // From 0 up, so that a NaN never counts as the largest.
        const Pair halves =
            largerPair(absolute(lu.left[i]), largerPair(absolute(lu.right[i]), Pair{0.0, 0.0}));
        largest[i / 2][i % 2] = larger(halves[0], halves[1]);
    }
    if (largest[0][0] < singularTolerance || largest[0][1] < singularTolerance ||
        largest[1][0] < singularTolerance || largest[1][1] < singularTolerance)
        return false;
    const Pair upperScale = Pair{1.0, 1.0} / largest[0];
    const Pair lowerScale = Pair{1.0, 1.0} / largest[1];
    lu.scale[0] = upperScale[0];
    lu.scale[1] = upperScale[1];
    lu.scale[2] = lowerScale[0];
    lu.scale[3] = lowerScale[1];
    lu.order = 0b11100100;
    const bool column0 = decomposeColumn<0>(lu);
    const bool column1 = decomposeColumn<1>(lu);
    const bool column2 = decomposeColumn<2>(lu);
    const bool column3 = decomposeColumn<3>(lu);
    return column0 && column1 && column2 && column3;
}

// Solves L U x = P e_k for the four unit columns at once, a row of all four right-hand
// sides at a time, in the same order of operations as one column at a time. The division
// by each pivot is a product with its reciprocal, as in the elimination.
[[gnu::always_inline]] inline void solveForInverse(const LuRows& lu, double* inverse) {
    static constexpr double unitRows[4][4] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Pair left[4];
    Pair right[4];
    for (int i = 0; i < 4; ++i) {
        // Row i of P I has its one in the column of the original row now at position i.
        const double* unit = unitRows[originalRow(lu.order, i)];
        left[i] = loadPair(unit);
        right[i] = loadPair(unit + 2);
        for (int k = 0; k < i; ++k) {
            const double factor = k < 2 ? lu.left[i][k] : lu.right[i][k - 2];
            left[i] -= factor * left[k];
            right[i] -= factor * right[k];
        }
    }
    for (int i = 3; i >= 0; --i) {
        for (int k = i + 1; k < 4; ++k) {
            const double factor = k < 2 ? lu.left[i][k] : lu.right[i][k - 2];
            left[i] -= factor * left[k];
            right[i] -= factor * right[k];
        }
        left[i] *= lu.reciprocal[i];
        right[i] *= lu.reciprocal[i];
        storePair(inverse + 4 * i, left[i]);
        storePair(inverse + 4 * i + 2, right[i]);
    }
}

void reportIdError(const char* className, const char* methodName, int number) {
    zq_ReportError(className, methodName, number, "ID Error");
}

} // namespace

void zq_OrthoMatrix::setRotation(double angle, zq_Axis axis) {
    init();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    switch (axis) {
    case zq_X:
        m[5] = c;
        m[6] = -s;
        m[9] = s;
        m[10] = c;
        break;
    case zq_Y:
        m[0] = c;
        m[2] = s;
        m[8] = -s;
        m[10] = c;
        break;
    case zq_Z:
        m[0] = c;
        m[1] = -s;
        m[4] = s;
        m[5] = c;
        break;
    default:
        break;
    }
}

void zq_OrthoMatrix::setEulerRotation(double heading, double pitch, double bank) {
    // RotY(-heading) * RotX(pitch) * RotZ(-bank) multiplied out.
    const double ch = std::cos(heading);
    const double sh = std::sin(heading);
    const double cp = std::cos(pitch);
    const double sp = std::sin(pitch);
    const double cb = std::cos(bank);
    const double sb = std::sin(bank);
    init();
    m[0] = ch * cb + sh * sp * sb;
    m[1] = ch * sb - sh * sp * cb;
    m[2] = -sh * cp;
    m[4] = -cp * sb;
    m[5] = cp * cb;
    m[6] = -sp;
    m[8] = sh * cb - ch * sp * sb;
    m[9] = sh * sb + ch * sp * cb;
    m[10] = ch * cp;
}

bool zq_OrthoMatrix::set(unsigned row, unsigned column, double value) {
    if (row > 3 || column > 3) {
        reportIdError("zq_OrthoMatrix", "set", 1);
        return false;
    }
    m[4 * row + column] = value;
    return true;
}

bool zq_OrthoMatrix::setRow(unsigned row, const zq_Vector& values) {
    if (row > 3) {
        reportIdError("zq_OrthoMatrix", "setRow", 1);
        return false;
    }
    m[4 * row] = values.x;
    m[4 * row + 1] = values.y;
    m[4 * row + 2] = values.z;
    return true;
}

bool zq_OrthoMatrix::setRow(unsigned row, const zq_HVector& values) {
    if (row > 3) {
        reportIdError("zq_OrthoMatrix", "setRow", 2);
        return false;
    }
    m[4 * row] = values.x;
    m[4 * row + 1] = values.y;
    m[4 * row + 2] = values.z;
    m[4 * row + 3] = values.w;
    return true;
}

bool zq_OrthoMatrix::setCol(unsigned column, const zq_Vector& values) {
    if (column > 3) {
        reportIdError("zq_OrthoMatrix", "setCol", 1);
        return false;
    }
    m[column] = values.x;
    m[4 + column] = values.y;
    m[8 + column] = values.z;
    return true;
}

bool zq_OrthoMatrix::setCol(unsigned column, const zq_HVector& values) {
    if (column > 3) {
        reportIdError("zq_OrthoMatrix", "setCol", 2);
        return false;
    }
    m[column] = values.x;
    m[4 + column] = values.y;
    m[8 + column] = values.z;
    m[12 + column] = values.w;
    return true;
}

// The class name in these two reports is spelt "zq_OrthMatrix": callers match on it.
zq_HVector zq_OrthoMatrix::getRow(unsigned row) const {
    if (row > 3) {
        reportIdError("zq_OrthMatrix", "getRow", 1);
        return {};
    }
    return {m[4 * row], m[4 * row + 1], m[4 * row + 2], m[4 * row + 3]};
}

zq_HVector zq_OrthoMatrix::getCol(unsigned column) const {
    if (column > 3) {
        reportIdError("zq_OrthMatrix", "getCol", 1);
        return {};
    }
    return {m[column], m[4 + column], m[8 + column], m[12 + column]};
}

void zq_OrthoMatrix::Print(const char* tag) const {
    // Cut long tags as the other Print operations do.
    char text[1024];
    if (tag && *tag)
        std::snprintf(text, sizeof text, "Matrix[%s] = ", tag);
    else
        std::snprintf(text, sizeof text, "Matrix = ");
    zq_PrintLine(text);
    for (int r = 0; r < 4; ++r) {
        const double* row = m + 4 * r;
        std::snprintf(text, sizeof text, "\t| %10.6f %10.6f %10.6f %10.6f |", row[0], row[1],
                      row[2], row[3]);
        zq_PrintLine(text);
    }
}

bool operator==(const zq_OrthoMatrix& a, const zq_OrthoMatrix& b) {
    for (int i = 0; i < 16; ++i) {
        if (!(std::fabs(a.m[i] - b.m[i]) < zq_MatrixTolerance))
            return false;
    }
    return true;
}

bool zq_Matrix::invert() {
    // A singular matrix stays as it was.
    LuRows lu;
    if (!decompose(m, lu))
        return false;
    solveForInverse(lu, m);
    return true;
}

bool zq_Matrix::isSingular() const {
    LuRows lu;
    return !decompose(m, lu);
}
