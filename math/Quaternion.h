#pragma once

#include "math/Angle.h"
#include "math/Matrix.h"
#include "math/SquareRoot.h"
#include "math/Vector.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Squared norm below which a quaternion counts as zero; also the slerp's degenerate sine.
inline constexpr double zq_QuaternionTolerance = 1e-12;

// A quaternion s + v; unit ones hold rotations for interpolation. The default is the zero
// quaternion, init() gives the identity.
class zq_Quaternion {
public:
    double s = 0.0;
    zq_Vector v;

    zq_Quaternion() = default;
    zq_Quaternion(double scalar, double x, double y, double z) : s(scalar), v(x, y, z) {}
    zq_Quaternion(double scalar, const zq_Vector& vector) : s(scalar), v(vector) {}

    void set(double scalar, double x, double y, double z) {
        s = scalar;
        v.x = x;
        v.y = y;
        v.z = z;
    }
    void set(double scalar, const zq_Vector& vector) {
        s = scalar;
        v.x = vector.x;
        v.y = vector.y;
        v.z = vector.z;
    }
    // The identity (1; 0, 0, 0).
    void init() { set(1.0, 0.0, 0.0, 0.0); }

    // The rotation by angle (radians, right-handed) about axis; an axis shorter than 1e-12,
    // or an axis or angle that is not finite, changes nothing.
    void setRotation(double angle, const zq_Vector& axis);
    void setRotation(double angle, double x, double y, double z) {
        setRotation(angle, zq_Vector(x, y, z));
    }
    // qY(-heading) * qX(pitch) * qZ(-bank): the rotation of zq_OrthoMatrix::setEulerRotation.
    void setEuler(double heading, double pitch, double bank);
    void setEuler(const zq_Angle& angle) { setEuler(angle.heading, angle.pitch, angle.bank); }
    // Heading, pitch and bank of the rotation of the normalized quaternion, recovered from
    // where it turns the line of sight (0, 0, -1) and the up direction (0, 1, 0).
    zq_Angle getEuler() const;
    // setEulerRotation(getEuler()).
    zq_OrthoMatrix toMatrix() const;

    double normSquared() const { return s * s + v.lengthSquared(); }
    // Also for quaternions whose squared norm overflows.
    double norm() const;
    // Scales to unit norm; false, and no change, when the quaternion counts as zero or has a
    // component that is not finite.
    bool normalize() {
        const double squared = normSquared();
        if (squared < zq_QuaternionTolerance)
            return false;
        const double length =
            squared <= std::numeric_limits<double>::max() ? std::sqrt(squared) : norm();
        if (!std::isfinite(length))
            return false;
        s /= length;
        v /= length;
        return true;
    }

    void conjugate() {
        v.x = -v.x;
        v.y = -v.y;
        v.z = -v.z;
    }
    zq_Quaternion conjugated() const { return {s, -v.x, -v.y, -v.z}; }
    // The multiplicative inverse (s; -v) / |q|^2; false, and no change, when q counts as zero.
    bool invert() {
        const double squared = normSquared();
        if (squared < zq_QuaternionTolerance)
            return false;
        s /= squared;
        v /= -squared;
        return true;
    }
    // The inverse, or this quaternion unchanged when it counts as zero.
    zq_Quaternion inverted() const {
        zq_Quaternion result(*this);
        result.invert();
        return result;
    }

    zq_Quaternion& operator+=(const zq_Quaternion& other) {
        s += other.s;
        v += other.v;
        return *this;
    }
    zq_Quaternion& operator-=(const zq_Quaternion& other) {
        s -= other.s;
        v -= other.v;
        return *this;
    }
    zq_Quaternion& operator*=(double factor) {
        s *= factor;
        v *= factor;
        return *this;
    }
    zq_Quaternion& operator/=(double divisor) {
        s /= divisor;
        v /= divisor;
        return *this;
    }
    // This quaternion becomes this * other (Hamilton product); other may be this quaternion.
    zq_Quaternion& operator*=(const zq_Quaternion& other);
};

inline zq_Quaternion operator-(const zq_Quaternion& q) {
    return {-q.s, -q.v.x, -q.v.y, -q.v.z};
}
inline zq_Quaternion operator+(const zq_Quaternion& p, const zq_Quaternion& q) {
    return {p.s + q.s, p.v.x + q.v.x, p.v.y + q.v.y, p.v.z + q.v.z};
}
inline zq_Quaternion operator-(const zq_Quaternion& p, const zq_Quaternion& q) {
    return {p.s - q.s, p.v.x - q.v.x, p.v.y - q.v.y, p.v.z - q.v.z};
}
inline zq_Quaternion operator*(const zq_Quaternion& q, double factor) {
    return {q.s * factor, q.v.x * factor, q.v.y * factor, q.v.z * factor};
}
inline zq_Quaternion operator*(double factor, const zq_Quaternion& q) {
    return {factor * q.s, factor * q.v.x, factor * q.v.y, factor * q.v.z};
}
inline zq_Quaternion operator/(const zq_Quaternion& q, double divisor) {
    return {q.s / divisor, q.v.x / divisor, q.v.y / divisor, q.v.z / divisor};
}

// Hamilton product: (a; u)(b; t) = (ab - u.t; at + bu + u x t).
inline zq_Quaternion operator*(const zq_Quaternion& p, const zq_Quaternion& q) {
    const zq_Vector& u = p.v;
    const zq_Vector& t = q.v;
    return {p.s * q.s - (u.x * t.x + u.y * t.y + u.z * t.z),
            p.s * t.x + q.s * u.x + (u.y * t.z - u.z * t.y),
            p.s * t.y + q.s * u.y + (u.z * t.x - u.x * t.z),
            p.s * t.z + q.s * u.z + (u.x * t.y - u.y * t.x)};
}
inline zq_Quaternion& zq_Quaternion::operator*=(const zq_Quaternion& other) {
    *this = *this * other;
    return *this;
}

// Rotates u: (s^2 - |v|^2) u + 2s (v x u) + 2 (v . u) v, which is q u q* for a unit q.
inline zq_Vector operator*(const zq_Quaternion& q, const zq_Vector& u) {
    const double keep = q.s * q.s - q.v.lengthSquared();
    const double twiceS = 2.0 * q.s;
    const double twiceDot = 2.0 * (q.v * u);
    const zq_Vector cross = q.v ^ u;
    return {keep * u.x + twiceS * cross.x + twiceDot * q.v.x,
            keep * u.y + twiceS * cross.y + twiceDot * q.v.y,
            keep * u.z + twiceS * cross.z + twiceDot * q.v.z};
}

inline double dot(const zq_Quaternion& p, const zq_Quaternion& q) {
    return p.s * q.s + p.v * q.v;
}

// Equal when the scalars differ by less than 1e-12 and the vector parts are equal as zq_Vector.
inline bool operator==(const zq_Quaternion& p, const zq_Quaternion& q) {
    return std::fabs(p.s - q.s) < zq_VectorTolerance && p.v == q.v;
}
inline bool operator!=(const zq_Quaternion& p, const zq_Quaternion& q) {
    return !(p == q);
}

// normalize((1 - t) q1 + t q2); the unnormalized sum when that counts as zero.
zq_Quaternion lerp(const zq_Quaternion& q1, const zq_Quaternion& q2, double t);

namespace zq_detail {
// Within this of 1 a squared norm gives the inverse norm as 1.5 - squared / 2, within an ulp of
// 1 / sqrt(squared), as close as a square root and a division get: the next term of the
// series, 3/8 (squared - 1)^2, is below 4e-17.
inline constexpr double nearUnitTolerance = 1e-8;
// Unit ends whose angle has at least this squared sine are more than 1e-4 apart, from each
// other and from each other's negation, where == allows 1e-6: neither can count as equal.
inline constexpr double apartSineSquared = 1e-8;

// (sin((1 - t) theta) a + sin(t theta) b) / sin theta for the unit ends a = scale1 q1 and
// b = scale2 q2 with cos theta = cosine, not parallel.
inline zq_Quaternion interpolate(const zq_Quaternion& q1, double scale1, const zq_Quaternion& q2,
                                 double scale2, double cosine, double sineSquared, double t) {
    // sin^2(acos(c)) = 1 - c^2; theta lies in [0, pi], so the sine is not negative.
    const double inverseSine = 1.0 / zq_SquareRoot(sineSquared); // under way with the angle
    const double theta = std::acos(cosine);
    // sin((1 - t) theta) = sin theta cos(t theta) - cos theta sin(t theta): one sine and
    // cosine of the same angle instead of two sines, with the same absolute accuracy.
    const double endWeight = std::sin(t * theta) * inverseSine;
    const double startWeight = std::cos(t * theta) - cosine * endWeight;
    return (startWeight * scale1) * q1 + (endWeight * scale2) * q2;
}

// slerp for any ends: equal or opposite ones, ends far from unit norm, parallel ones, and
// ends that are not finite.
zq_Quaternion slerpInGeneral(const zq_Quaternion& q1, const zq_Quaternion& q2, double t);
} // namespace zq_detail

// Spherical interpolation along the shorter arc between the normalized q1 and q2; q1 itself
// when q2 equals q1 or -q1.
inline zq_Quaternion slerp(const zq_Quaternion& q1, const zq_Quaternion& q2, double t) {
    // Inline, as glm's is, only for what nearly every call has: unit ends apart. A caller's loop
    // then overlaps one interpolation's arithmetic with the next one's calls into the C library,
    // and the tests that cannot be true for such ends are left to the rest.
    const double squared1 = q1.normSquared();
    const double squared2 = q2.normSquared();
    if (std::fabs(squared1 - 1.0) < zq_detail::nearUnitTolerance &&
        std::fabs(squared2 - 1.0) < zq_detail::nearUnitTolerance) [[likely]] {
        const double product = dot(q1, q2);
        const double sign = product >= 0.0 ? 1.0 : -1.0;
        // The ends are normalized by folding 1 / norm into the weights instead of dividing
        // copies.
        const double scale1 = 1.5 - 0.5 * squared1;
        const double scale2 = sign * (1.5 - 0.5 * squared2);
        // Not negative: the sign turns the end to q1's side.
        const double cosine = std::min(product * scale1 * scale2, 1.0);
        const double sineSquared = (1.0 - cosine) * (1.0 + cosine);
        if (sineSquared >= zq_detail::apartSineSquared) [[likely]]
            return zq_detail::interpolate(q1, scale1, q2, scale2, cosine, sineSquared, t);
    }
    return zq_detail::slerpInGeneral(q1, q2, t);
}

// Heading and pitch (bank 0) that turn the line of sight (0, 0, -1) towards direction.
// A zero direction reports "Zero Vector Error." (zq_Quaternion::VectorToHeadPitch, 1) and
// gives (0, 0, 0).
zq_Angle VectorToHeadPitch(const zq_Vector& direction);
