#include "math/Matrix.h"

#include "window/Print.h"
#include "window/Report.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// A row maximum, a pivot or a diagonal element below this makes the matrix singular.
constexpr double singularTolerance = 1e-12;
// What a vanishing pivot becomes, so that the elimination can go on without dividing by zero.
constexpr double vanishingPivot = 1e-16;

// Crout LU decomposition in place with implicit (row-scaled) partial pivoting. Records
// the row swapped into each position. False when a row has no element of 1e-12 or more,
// or when a pivot ends below 1e-12.
bool decompose(double a[16], int pivotRows[4]) {
    double rowScale[4];
    for (int i = 0; i < 4; ++i) {
        const double* row = a + 4 * i;
        double largest = 0.0;
        for (int j = 0; j < 4; ++j) {
            const double magnitude = std::fabs(row[j]);
            if (magnitude > largest)
                largest = magnitude;
        }
        if (largest < singularTolerance)
            return false;
        rowScale[i] = 1.0 / largest;
    }

    bool regular = true;
    for (int j = 0; j < 4; ++j) {
        for (int i = 1; i < j; ++i) {
            double sum = a[4 * i + j];
            for (int k = 0; k < i; ++k)
                sum -= a[4 * i + k] * a[4 * k + j];
            a[4 * i + j] = sum;
        }
        double best = 0.0;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            double sum = a[4 * i + j];
            for (int k = 0; k < j; ++k)
                sum -= a[4 * i + k] * a[4 * k + j];
            a[4 * i + j] = sum;
            // Not smaller than the best so far replaces it: on a tie the lower row wins.
            const double weight = rowScale[i] * std::fabs(sum);
            if (weight >= best) {
                best = weight;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; ++k)
                std::swap(a[4 * pivot + k], a[4 * j + k]);
            rowScale[pivot] = rowScale[j];
        }
        pivotRows[j] = pivot;
        double& diagonal = a[4 * j + j];
        if (std::fabs(diagonal) < singularTolerance) {
            diagonal = vanishingPivot;
            regular = false;
        }
        for (int i = j + 1; i < 4; ++i)
            a[4 * i + j] /= diagonal;
    }
    return regular;
}

// Solves L U x = P e_k for the four unit columns at once, a row of all four right-hand
// sides at a time, in the same order of operations as one column at a time.
void solveForInverse(const double lu[16], const int pivotRows[4], double inverse[16]) {
    int permutation[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        std::swap(permutation[i], permutation[pivotRows[i]]);

    double* x = inverse;
    for (int i = 0; i < 4; ++i) {
        double* row = x + 4 * i;
        for (int c = 0; c < 4; ++c)
            row[c] = c == permutation[i] ? 1.0 : 0.0;
        for (int k = 0; k < i; ++k) {
            const double factor = lu[4 * i + k];
            for (int c = 0; c < 4; ++c)
                row[c] -= factor * x[4 * k + c];
        }
    }
    for (int i = 3; i >= 0; --i) {
        double* row = x + 4 * i;
        for (int k = i + 1; k < 4; ++k) {
            const double factor = lu[4 * i + k];
            for (int c = 0; c < 4; ++c)
                row[c] -= factor * x[4 * k + c];
        }
        const double diagonal = lu[4 * i + i];
        for (int c = 0; c < 4; ++c)
            row[c] /= diagonal;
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
    // Decompose a copy so that a singular matrix stays as it was.
    double lu[16];
    std::memcpy(lu, m, sizeof lu);
    int pivotRows[4];
    if (!decompose(lu, pivotRows))
        return false;
    solveForInverse(lu, pivotRows, m);
    return true;
}

bool zq_Matrix::isSingular() const {
    double lu[16];
    std::memcpy(lu, m, sizeof lu);
    int pivotRows[4];
    return !decompose(lu, pivotRows);
}
