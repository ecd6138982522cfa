#include "math/Quaternion.h"

#include "window/Report.h"

#include <limits>
#include <numbers>

namespace {

// Below this a direction component counts as zero when an angle is recovered from it.
constexpr double degenerateTolerance = 1e-8;

zq_Quaternion axisRotation(double angle, double x, double y, double z) {
    const double halfSine = std::sin(0.5 * angle);
    return {std::cos(0.5 * angle), x * halfSine, y * halfSine, z * halfSine};
}

} // namespace

double zq_Quaternion::norm() const {
    const double squared = normSquared();
    if (squared <= std::numeric_limits<double>::max() || std::isnan(squared))
        return std::sqrt(squared);
    // Overflowed: divided by its largest component the squared norm lies between 1 and 4.
    const double largest = std::fmax(std::fmax(std::fabs(s), std::fabs(v.x)),
                                     std::fmax(std::fabs(v.y), std::fabs(v.z)));
    if (std::isinf(largest))
        return largest;
    const zq_Quaternion scaled(s / largest, v.x / largest, v.y / largest, v.z / largest);
    return largest * std::sqrt(scaled.normSquared());
}

void zq_Quaternion::setRotation(double angle, const zq_Vector& axis) {
    const double length = axis.length();
    // A NaN length or angle is refused like a zero axis: the rotation would be undefined.
    if (!(length >= zq_QuaternionTolerance) || !std::isfinite(length) || !std::isfinite(angle))
        return;
    const double halfSine = std::sin(0.5 * angle);
    s = std::cos(0.5 * angle);
    v.x = axis.x * halfSine / length;
    v.y = axis.y * halfSine / length;
    v.z = axis.z * halfSine / length;
}

void zq_Quaternion::setEuler(double heading, double pitch, double bank) {
    *this = axisRotation(-heading, 0.0, 1.0, 0.0) * axisRotation(pitch, 1.0, 0.0, 0.0) *
            axisRotation(-bank, 0.0, 0.0, 1.0);
}

zq_Angle zq_Quaternion::getEuler() const {
    zq_Quaternion unit(*this);
    unit.normalize();
    const zq_Vector sight = unit * zq_Vector(0.0, 0.0, -1.0);
    const zq_Vector up = unit * zq_Vector(0.0, 1.0, 0.0);
    zq_Angle angle = VectorToHeadPitch(sight);

    // Undo heading and pitch: what is left of the up direction is the bank's roll alone.
    const zq_Vector rolled =
        (axisRotation(-angle.pitch, 1.0, 0.0, 0.0) * axisRotation(angle.heading, 0.0, 1.0, 0.0)) *
        up;
    if (std::fabs(rolled.y) < zq_QuaternionTolerance) {
        if (std::fabs(rolled.x) < zq_QuaternionTolerance)
            angle.bank = 0.0;
        else
            angle.bank = rolled.x > 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    } else {
        angle.bank = std::atan2(rolled.x, rolled.y);
    }
    return angle;
}

zq_OrthoMatrix zq_Quaternion::toMatrix() const {
    zq_OrthoMatrix rotation;
    rotation.setEulerRotation(getEuler());
    return rotation;
}

zq_Quaternion lerp(const zq_Quaternion& q1, const zq_Quaternion& q2, double t) {
    zq_Quaternion result = (1.0 - t) * q1 + t * q2;
    result.normalize();
    return result;
}

namespace {

// 1 / sqrt(squared), or 1 when squared counts as zero (normalize() then leaves the
// quaternion as it is).
double inverseNorm(double squared) {
    if (squared < zq_QuaternionTolerance)
        return 1.0;
    if (std::fabs(squared - 1.0) < zq_detail::nearUnitTolerance)
        return 1.5 - 0.5 * squared;
    return 1.0 / zq_SquareRoot(squared);
}

// slerp of q1 and q2 for ends whose squared norms overflowed or are not numbers: the same
// interpolation of their unit copies, or NaN in every part when an end is not finite.
zq_Quaternion slerpOfLargeEnds(const zq_Quaternion& q1, const zq_Quaternion& q2, double t) {
    // normalize() scales an overflowing quaternion down first and leaves a zero one as it
    // is, as the ordinary way treats it; a NaN or infinite component stays.
    zq_Quaternion start(q1);
    zq_Quaternion end(q2);
    start.normalize();
    end.normalize();
    const double largest = std::numeric_limits<double>::max();
    if (!(start.normSquared() <= largest && end.normSquared() <= largest)) {
        const double notANumber = std::numeric_limits<double>::quiet_NaN();
        return {notANumber, notANumber, notANumber, notANumber};
    }
    // Both squares are now at most 1: this does not come back here.
    return zq_detail::slerpInGeneral(start, end, t);
}

} // namespace

zq_Quaternion zq_detail::slerpInGeneral(const zq_Quaternion& q1, const zq_Quaternion& q2,
                                        double t) {
    if (q1 == q2 || q1 == -q2)
        return q1;
    const double squared1 = q1.normSquared();
    const double squared2 = q2.normSquared();
    // Components beyond about 1e154 overflow the squares and the dot product.
    if (!(squared1 <= std::numeric_limits<double>::max() &&
          squared2 <= std::numeric_limits<double>::max()))
        return slerpOfLargeEnds(q1, q2, t);
    const double product = dot(q1, q2);
    const double sign = product >= 0.0 ? 1.0 : -1.0;
    const double scale1 = inverseNorm(squared1);
    const double scale2 = sign * inverseNorm(squared2);
    const double cosine = std::clamp(product * scale1 * scale2, -1.0, 1.0);
    const double sineSquared = (1.0 - cosine) * (1.0 + cosine);
    // Parallel ends: interpolate linearly towards the end on q1's side. Mixing q1 with the
    // opposite sign of the same rotation could cancel to zero. The test on the square keeps
    // the square root off the way to the angle.
    if (sineSquared < zq_QuaternionTolerance * zq_QuaternionTolerance)
        return lerp(q1, sign * q2, t);
    return interpolate(q1, scale1, q2, scale2, cosine, sineSquared, t);
}

zq_Angle VectorToHeadPitch(const zq_Vector& direction) {
    zq_Vector unit(direction);
    if (!unit.normalize()) {
        zq_ReportError("zq_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error.");
        return {};
    }
    zq_Angle angle;
    angle.pitch = std::asin(unit.y);
    if (std::fabs(unit.z) < degenerateTolerance) {
        if (std::fabs(unit.x) < degenerateTolerance)
            angle.heading = 0.0;
        else
            angle.heading = unit.x > 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    } else {
        angle.heading = std::atan2(unit.x, -unit.z);
    }
    return angle;
}
