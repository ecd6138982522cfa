#pragma once

#include "math/Angle.h"
#include "math/Vector.h"

#include <cstring>

// Names a coordinate axis. Other values are accepted where an axis is expected and
// select no axis.
enum zq_Axis : int {
    zq_X = 0,
    zq_Y = 1,
    zq_Z = 2,
};

// Element equality tolerance of the matrix comparisons.
inline constexpr double zq_MatrixTolerance = 1e-12;

namespace zq_detail {

// Two doubles handled as one value (SSE2 on x86-64, plain scalars where there is no such
// register). Writing hot paths in pairs keeps the compiler from vectorising callers' loops
// over matrices its own way, which interleaves two matrices and spills.
typedef double Pair __attribute__((vector_size(16)));

inline Pair loadPair(const double* from) {
    Pair pair;
    std::memcpy(&pair, from, sizeof pair);
    return pair;
}
inline void storePair(double* to, Pair pair) {
    std::memcpy(to, &pair, sizeof pair);
}

// r = rigid inverse of m: the rotation block transposed, translation i
// -(m[3] m[i] + m[7] m[4 + i] + m[11] m[8 + i]), bottom row kept. r must not overlap m.
inline void rigidInverse(const double* m, double* r) {
    const Pair tx = {m[3], m[3]};
    const Pair ty = {m[7], m[7]};
    const Pair tz = {m[11], m[11]};
    const Pair t01 = -(tx * loadPair(m) + ty * loadPair(m + 4) + tz * loadPair(m + 8));
    const double t2 = -(m[3] * m[2] + m[7] * m[6] + m[11] * m[10]);
    storePair(r, Pair{m[0], m[4]});
    storePair(r + 2, Pair{m[8], t01[0]});
    storePair(r + 4, Pair{m[1], m[5]});
    storePair(r + 6, Pair{m[9], t01[1]});
    storePair(r + 8, Pair{m[2], m[6]});
    storePair(r + 10, Pair{m[10], t2});
    std::memcpy(r + 12, m + 12, 4 * sizeof(double));
}

// out = a * b; out must not overlap a or b.
inline void multiply(const double* a, const double* b, double* out) {
    // Row r of the product is the sum of the rows of b weighted by row r of a: four
    // independent row updates that the compiler turns into packed operations.
    for (int r = 0; r < 4; ++r) {
        const double a0 = a[4 * r];
        const double a1 = a[4 * r + 1];
        const double a2 = a[4 * r + 2];
        const double a3 = a[4 * r + 3];
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = a0 * b[c] + a1 * b[4 + c] + a2 * b[8 + c] + a3 * b[12 + c];
    }
}
} // namespace zq_detail

// A 4x4 double matrix for rigid transforms, row-major (element (r, c) at m[4 * r + c]),
// applied to column vectors on the right; translation in column 3. Starts as the identity.
class zq_OrthoMatrix {
public:
    double m[16];

    zq_OrthoMatrix() { init(); }

    // Identity.
    void init() {
        setZero();
        m[0] = m[5] = m[10] = m[15] = 1.0;
    }
    void setZero() { std::memset(m, 0, sizeof m); }

    // Identity with the elementary rotation by angle (radians) about axis; an axis outside
    // zq_X..zq_Z leaves the identity.
    void setRotation(double angle, zq_Axis axis);
    // Identity with the translation in column 3.
    void setTranslation(double x, double y, double z) {
        init();
        m[3] = x;
        m[7] = y;
        m[11] = z;
    }
    void setTranslation(const zq_Vector& translation) {
        setTranslation(translation.x, translation.y, translation.z);
    }
    // RotY(-heading) * RotX(pitch) * RotZ(-bank), no translation: the toolkit's meaning of
    // an zq_Angle. The line of sight (0, 0, -1) becomes (sin h cos p, sin p, -cos h cos p).
    void setEulerRotation(double heading, double pitch, double bank);
    void setEulerRotation(const zq_Angle& angle) {
        setEulerRotation(angle.heading, angle.pitch, angle.bank);
    }

    // Writes one element. Row or column outside 0..3: reports "ID Error" (zq_OrthoMatrix::set, 1),
    // changes nothing and returns false.
    bool set(unsigned row, unsigned column, double value);
    // Writes the first three elements of a row (error number 1), or all four from an
    // zq_HVector (number 2). Index outside 0..3: reports "ID Error", changes nothing, false.
    bool setRow(unsigned row, const zq_Vector& values);
    bool setRow(unsigned row, const zq_HVector& values);
    // As setRow, for rows 0..2 of a column, or all four rows from an zq_HVector.
    bool setCol(unsigned column, const zq_Vector& values);
    bool setCol(unsigned column, const zq_HVector& values);
    // A row or column as a vector; index outside 0..3 reports "ID Error" and gives (0, 0, 0, 1).
    zq_HVector getRow(unsigned row) const;
    zq_HVector getCol(unsigned column) const;

    // The four elements of a row; the index is not checked.
    double* operator[](unsigned row) { return m + 4 * row; }
    const double* operator[](unsigned row) const { return m + 4 * row; }

    // Rigid inverse in place: transposes the rotation block and turns the translation into
    // -R^T t; the bottom row is kept. Always true.
    bool invert() {
        double inverse[16];
        zq_detail::rigidInverse(m, inverse);
        std::memcpy(m, inverse, sizeof m);
        return true;
    }
    // The rigid inverse as a new matrix.
    zq_OrthoMatrix inverted() const;

    // Writes "Matrix = " or "Matrix[tag] = ", then one line per row, through the message output.
    void Print(const char* tag = "") const;

    zq_OrthoMatrix& operator+=(const zq_OrthoMatrix& other) {
        for (int i = 0; i < 16; ++i)
            m[i] += other.m[i];
        return *this;
    }
    zq_OrthoMatrix& operator-=(const zq_OrthoMatrix& other) {
        for (int i = 0; i < 16; ++i)
            m[i] -= other.m[i];
        return *this;
    }
    // This matrix becomes this * other; other may be this matrix.
    zq_OrthoMatrix& operator*=(const zq_OrthoMatrix& other);

protected:
    struct Uninitialised {};
    // For results that are written in full right after.
    explicit zq_OrthoMatrix(Uninitialised) {}

    friend zq_OrthoMatrix operator*(const zq_OrthoMatrix& a, const zq_OrthoMatrix& b);
};

// A general 4x4 matrix: adds scaling and the true inverse. Starts as the identity.
class zq_Matrix : public zq_OrthoMatrix {
public:
    zq_Matrix() = default;
    zq_Matrix(const zq_Matrix&) = default;
    zq_Matrix(const zq_OrthoMatrix& other) : zq_OrthoMatrix(other) {}
    zq_Matrix& operator=(const zq_Matrix&) = default;
    zq_Matrix& operator=(const zq_OrthoMatrix& other) {
        zq_OrthoMatrix::operator=(other);
        return *this;
    }

    // Identity with the scales on the diagonal.
    void setScaling(double x, double y, double z) {
        init();
        m[0] = x;
        m[5] = y;
        m[10] = z;
    }
    void setScaling(const zq_Vector& scale) { setScaling(scale.x, scale.y, scale.z); }

    // General inverse in place (Crout LU with implicit pivoting). A singular matrix gives
    // false and is left unchanged.
    bool invert();
    // The general inverse; a copy of this matrix when it is singular.
    zq_Matrix inverted() const {
        zq_Matrix result(*this);
        result.invert();
        return result;
    }
    // True when the LU decomposition fails or leaves a diagonal element below 1e-12.
    // Does not change the matrix.
    bool isSingular() const;
    bool isRegular() const { return !isSingular(); }

    zq_Matrix& operator+=(const zq_OrthoMatrix& other) {
        zq_OrthoMatrix::operator+=(other);
        return *this;
    }
    zq_Matrix& operator-=(const zq_OrthoMatrix& other) {
        zq_OrthoMatrix::operator-=(other);
        return *this;
    }
    zq_Matrix& operator*=(const zq_OrthoMatrix& other) {
        zq_OrthoMatrix::operator*=(other);
        return *this;
    }

private:
    explicit zq_Matrix(Uninitialised tag) : zq_OrthoMatrix(tag) {}

    friend zq_Matrix operator*(const zq_Matrix& a, const zq_OrthoMatrix& b);
    friend zq_Matrix operator*(const zq_OrthoMatrix& a, const zq_Matrix& b);
    friend zq_Matrix operator*(const zq_Matrix& a, const zq_Matrix& b);
};

inline zq_OrthoMatrix& zq_OrthoMatrix::operator*=(const zq_OrthoMatrix& other) {
    double product[16];
    zq_detail::multiply(m, other.m, product);
    std::memcpy(m, product, sizeof m);
    return *this;
}

inline zq_OrthoMatrix zq_OrthoMatrix::inverted() const {
    zq_OrthoMatrix result{Uninitialised{}};
    zq_detail::rigidInverse(m, result.m);
    return result;
}

inline zq_OrthoMatrix operator*(const zq_OrthoMatrix& a, const zq_OrthoMatrix& b) {
    double product[16];
    zq_detail::multiply(a.m, b.m, product);
    zq_OrthoMatrix result(zq_OrthoMatrix::Uninitialised{});
    std::memcpy(result.m, product, sizeof product);
    return result;
}
inline zq_Matrix operator*(const zq_Matrix& a, const zq_OrthoMatrix& b) {
    double product[16];
    zq_detail::multiply(a.m, b.m, product);
    zq_Matrix result(zq_Matrix::Uninitialised{});
    std::memcpy(result.m, product, sizeof product);
    return result;
}
inline zq_Matrix operator*(const zq_OrthoMatrix& a, const zq_Matrix& b) {
    double product[16];
    zq_detail::multiply(a.m, b.m, product);
    zq_Matrix result(zq_Matrix::Uninitialised{});
    std::memcpy(result.m, product, sizeof product);
    return result;
}
inline zq_Matrix operator*(const zq_Matrix& a, const zq_Matrix& b) {
    return static_cast<const zq_OrthoMatrix&>(a) * b;
}

inline zq_OrthoMatrix operator+(const zq_OrthoMatrix& a, const zq_OrthoMatrix& b) {
    zq_OrthoMatrix result(a);
    result += b;
    return result;
}
inline zq_Matrix operator+(const zq_Matrix& a, const zq_OrthoMatrix& b) {
    zq_Matrix result(a);
    result += b;
    return result;
}
inline zq_Matrix operator+(const zq_OrthoMatrix& a, const zq_Matrix& b) {
    zq_Matrix result(a);
    result += b;
    return result;
}
inline zq_Matrix operator+(const zq_Matrix& a, const zq_Matrix& b) {
    zq_Matrix result(a);
    result += b;
    return result;
}
inline zq_OrthoMatrix operator-(const zq_OrthoMatrix& a, const zq_OrthoMatrix& b) {
    zq_OrthoMatrix result(a);
    result -= b;
    return result;
}
inline zq_Matrix operator-(const zq_Matrix& a, const zq_OrthoMatrix& b) {
    zq_Matrix result(a);
    result -= b;
    return result;
}
inline zq_Matrix operator-(const zq_OrthoMatrix& a, const zq_Matrix& b) {
    zq_Matrix result(a);
    result -= b;
    return result;
}
inline zq_Matrix operator-(const zq_Matrix& a, const zq_Matrix& b) {
    zq_Matrix result(a);
    result -= b;
    return result;
}

// Every element pair differs by less than zq_MatrixTolerance.
bool operator==(const zq_OrthoMatrix& a, const zq_OrthoMatrix& b);
inline bool operator!=(const zq_OrthoMatrix& a, const zq_OrthoMatrix& b) {
    return !(a == b);
}

// M * h with all four components.
inline zq_HVector operator*(const zq_OrthoMatrix& matrix, const zq_HVector& h) {
    const double* m = matrix.m;
    return {m[0] * h.x + m[1] * h.y + m[2] * h.z + m[3] * h.w,
            m[4] * h.x + m[5] * h.y + m[6] * h.z + m[7] * h.w,
            m[8] * h.x + m[9] * h.y + m[10] * h.z + m[11] * h.w,
            m[12] * h.x + m[13] * h.y + m[14] * h.z + m[15] * h.w};
}
// h becomes M * h.
inline zq_HVector& operator*=(zq_HVector& h, const zq_OrthoMatrix& matrix) {
    h = matrix * h;
    return h;
}
// v is taken as a position (w = 1); x, y, z of the product become v, without division by w.
inline zq_Vector& operator*=(zq_Vector& v, const zq_OrthoMatrix& matrix) {
    const double* m = matrix.m;
    const double x = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3];
    const double y = m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7];
    const double z = m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11];
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}
