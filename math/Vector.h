#pragma once

#include "math/Angle.h"
#include "math/SquareRoot.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

class zq_Vector;

// Squared length or squared distance below which a vector counts as zero, or two as equal;
// also the per-component tolerance of the orderings and of the w comparison.
inline constexpr double zq_VectorTolerance = 1e-12;
// Squared length of a projection target below which the projection is the zero vector.
inline constexpr double zq_ProjectionTolerance = 1e-8;

// Three floats: the storage form of vertex arrays, half the size of zq_Vector.
struct zq_FVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    zq_FVector() = default;
    zq_FVector(float newX, float newY, float newZ) : x(newX), y(newY), z(newZ) {}
    // Narrows each coordinate to float.
    zq_FVector(const zq_Vector& vector);
    zq_FVector& operator=(const zq_Vector& vector);

    void init() { x = y = z = 0.0f; }
};
static_assert(sizeof(zq_FVector) == 12 && std::is_trivially_copyable_v<zq_FVector>,
              "vertex arrays rely on 12-byte plain float triples");

// A point or direction in 3D.
class zq_Vector {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    zq_Vector() = default;
    zq_Vector(double newX, double newY, double newZ) : x(newX), y(newY), z(newZ) {}
    zq_Vector(const zq_Vector&) = default;
    zq_Vector(const zq_FVector& vector) : x(vector.x), y(vector.y), z(vector.z) {}
    virtual ~zq_Vector() = default;

    // Copies x, y and z only: on the zq_Vector part of an zq_HVector, w keeps its value.
    zq_Vector& operator=(const zq_Vector&) = default;
    zq_Vector& operator=(const zq_FVector& vector) {
        x = vector.x;
        y = vector.y;
        z = vector.z;
        return *this;
    }

    virtual void set(double newX, double newY, double newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    virtual void init() { x = y = z = 0.0; }
    // Writes "Vector[tag] = (x, y, z)" through the message output, cut at 1023 characters.
    virtual void Print(const char* tag) const;
    // Writes "Vector = (x, y, z)" through the message output.
    virtual void Print() const;

    zq_Vector& operator+=(const zq_Vector& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    zq_Vector& operator-=(const zq_Vector& other) {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    zq_Vector& operator*=(double factor) {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }
    // No check for zero: the result follows IEEE arithmetic.
    zq_Vector& operator/=(double divisor) {
        x /= divisor;
        y /= divisor;
        z /= divisor;
        return *this;
    }

    double lengthSquared() const { return x * x + y * y + z * z; }
    // Also for vectors longer than about 1e154, whose squared length overflows.
    double length() const {
        const double squared = lengthSquared();
        if (squared <= std::numeric_limits<double>::max())
            return std::sqrt(squared);
        return scaledLength();
    }
    bool isZero() const { return lengthSquared() < zq_VectorTolerance; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    // Scales to unit length; false, and no change, when the vector counts as zero or has a
    // component that is not finite.
    bool normalize() {
        const double squared = lengthSquared();
        // One unsigned comparison of the bits: squares from the tolerance up to the largest
        // double are in range; zero, tiny, overflowed and NaN ones are not (none is negative).
        // Two floating-point comparisons would take the pipe that square root and division
        // need, which is what limits a loop of normalizations.
        if (std::bit_cast<std::uint64_t>(squared) - toleranceBits <= largestBits - toleranceBits)
            [[likely]] {
            // One division instead of three; each component is within an ulp of x / length.
            const double inverseLength = 1.0 / zq_SquareRoot(squared);
            x *= inverseLength;
            y *= inverseLength;
            z *= inverseLength;
            return true;
        }
        if (squared < zq_VectorTolerance)
            return false;
        // The squared length overflowed, or a component is NaN or infinite. Divided by its
        // largest component the squared length lies between 1 and 3. Written out here, without
        // calls: a call in a caller's loop would make the compiler reload and spill around it.
        const double ax = std::fabs(x);
        const double ay = std::fabs(y);
        const double az = std::fabs(z);
        const double largest = ax > ay ? (ax > az ? ax : az) : (ay > az ? ay : az);
        if (std::isnan(squared) || !(largest <= std::numeric_limits<double>::max()))
            return false;
        const zq_Vector scaled(x / largest, y / largest, z / largest);
        const double scaledInverse = 1.0 / std::sqrt(scaled.lengthSquared());
        x = scaled.x * scaledInverse;
        y = scaled.y * scaledInverse;
        z = scaled.z * scaledInverse;
        return true;
    }

    // The part of this vector along target; the zero vector when target is (nearly) zero.
    zq_Vector projection(const zq_Vector& target) const;
    // This vector minus its projection on target.
    zq_Vector perpendicular(const zq_Vector& target) const;

private:
    static constexpr std::uint64_t toleranceBits = std::bit_cast<std::uint64_t>(zq_VectorTolerance);
    static constexpr std::uint64_t largestBits =
        std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max());

    // The slow path of length(), for a squared length that overflowed or is not a number.
    double scaledLength() const;
};

inline zq_FVector::zq_FVector(const zq_Vector& vector)
    : x(static_cast<float>(vector.x)), y(static_cast<float>(vector.y)),
      z(static_cast<float>(vector.z)) {}

inline zq_FVector& zq_FVector::operator=(const zq_Vector& vector) {
    x = static_cast<float>(vector.x);
    y = static_cast<float>(vector.y);
    z = static_cast<float>(vector.z);
    return *this;
}

inline zq_Vector operator+(const zq_Vector& a, const zq_Vector& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline zq_Vector operator-(const zq_Vector& a, const zq_Vector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline zq_Vector operator-(const zq_Vector& v) {
    return {-v.x, -v.y, -v.z};
}
inline zq_Vector operator*(const zq_Vector& v, double factor) {
    return {v.x * factor, v.y * factor, v.z * factor};
}
inline zq_Vector operator*(double factor, const zq_Vector& v) {
    return {factor * v.x, factor * v.y, factor * v.z};
}
inline zq_Vector operator/(const zq_Vector& v, double divisor) {
    return {v.x / divisor, v.y / divisor, v.z / divisor};
}
// Dot product.
inline double operator*(const zq_Vector& a, const zq_Vector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Cross product.
inline zq_Vector operator^(const zq_Vector& a, const zq_Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Equal when the squared distance is below zq_VectorTolerance.
inline bool operator==(const zq_Vector& a, const zq_Vector& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < zq_VectorTolerance;
}
inline bool operator!=(const zq_Vector& a, const zq_Vector& b) {
    return !(a == b);
}

// Lexicographic three-way comparison on (x, y, z); components closer than
// zq_VectorTolerance count as equal. Negative, zero or positive.
int zq_CompareVectors(const zq_Vector& a, const zq_Vector& b);

inline bool operator<(const zq_Vector& a, const zq_Vector& b) {
    return zq_CompareVectors(a, b) < 0;
}
inline bool operator>(const zq_Vector& a, const zq_Vector& b) {
    return zq_CompareVectors(a, b) > 0;
}
inline bool operator<=(const zq_Vector& a, const zq_Vector& b) {
    return zq_CompareVectors(a, b) <= 0;
}
inline bool operator>=(const zq_Vector& a, const zq_Vector& b) {
    return zq_CompareVectors(a, b) >= 0;
}

// A vector with a homogeneous coordinate: w 1 for a position, 0 for a direction.
class zq_HVector : public zq_Vector {
public:
    double w = 1.0;

    zq_HVector() = default;
    zq_HVector(const zq_HVector&) = default;
    zq_HVector(const zq_Vector& vector, double newW) : zq_Vector(vector), w(newW) {}
    zq_HVector(double newX, double newY, double newZ, double newW)
        : zq_Vector(newX, newY, newZ), w(newW) {}
    ~zq_HVector() override = default;

    zq_HVector& operator=(const zq_HVector&) = default;
    // Takes x, y and z and makes the result a position (w = 1).
    zq_HVector& operator=(const zq_Vector& vector) {
        x = vector.x;
        y = vector.y;
        z = vector.z;
        w = 1.0;
        return *this;
    }

    // Sets the coordinates and makes the vector a position (w = 1).
    void set(double newX, double newY, double newZ) override {
        zq_Vector::set(newX, newY, newZ);
        w = 1.0;
    }
    void set(double newX, double newY, double newZ, double newW) {
        zq_Vector::set(newX, newY, newZ);
        w = newW;
    }
    // (0, 0, 0, 1).
    void init() override {
        zq_Vector::init();
        w = 1.0;
    }
    // Writes "HVector(tag) = (x, y, z, w)" through the message output.
    void Print(const char* tag) const override;
    // Writes "HVector = (x, y, z, w)" through the message output.
    void Print() const override;

    zq_Vector getVector() const { return {x, y, z}; }
    void setW(double newW) { w = newW; }
    double getW() const { return w; }
    void setAsPosition() { w = 1.0; }
    // Matrices then leave out their translation.
    void setAsDirection() { w = 0.0; }
};

// Equal when x, y, z are equal as zq_Vector and the w differ by less than zq_VectorTolerance.
inline bool operator==(const zq_HVector& a, const zq_HVector& b) {
    return static_cast<const zq_Vector&>(a) == static_cast<const zq_Vector&>(b) &&
           std::fabs(a.w - b.w) < zq_VectorTolerance;
}
inline bool operator!=(const zq_HVector& a, const zq_HVector& b) {
    return !(a == b);
}
// Four-component dot product.
inline double operator*(const zq_HVector& a, const zq_HVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
