/*
 * Keeps a plane as a unit normal and a distance along it, and finds where a line crosses it. Both
 * setters work on local values and write the two members only after the checks have passed, so a
 * refused call changes nothing.
 */
#include "pick/Plane.h"

#include "window/Report.h"

#include <cmath>

namespace {

bool finite(const zq_Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

zq_Plane::zq_Plane() : zq_BaseObject(ZQ_TYPE_PLANE) {}

zq_Plane::zq_Plane(const zq_Vector& newNormal, double newDistance) : zq_Plane() {
    set(newNormal, newDistance);
}

bool zq_Plane::set(const zq_Vector& newNormal, double newDistance) {
    // The squared length of a finite but enormous normal overflows; so would its distance.
    const double length = finite(newNormal) ? std::hypot(newNormal.x, newNormal.y, newNormal.z) : 0;
    if (!std::isfinite(length) || length * length < zq_VectorTolerance) {
        zq_ReportError("zq_Plane", "set", 1, "Plane Normal Error.");
        return false;
    }
    if (!std::isfinite(newDistance / length)) {
        zq_ReportError("zq_Plane", "set", 2, "Plane Distance Error.");
        return false;
    }
    normal = newNormal / length;
    // The distance shrinks with the normal, or the plane would move: normal (0, 2, 0) with
    // distance 6 is stored as (0, 1, 0) with 3.
    distance = newDistance / length;
    return true;
}

bool zq_Plane::setPointNormal(const zq_Vector& point, const zq_Vector& newNormal) {
    const double length = finite(newNormal) ? std::hypot(newNormal.x, newNormal.y, newNormal.z) : 0;
    if (!std::isfinite(length) || length * length < zq_VectorTolerance) {
        zq_ReportError("zq_Plane", "setPointNormal", 1, "Plane Normal Error.");
        return false;
    }
    const zq_Vector unit = newNormal / length;
    const double newDistance = unit * point;
    if (!finite(point) || !std::isfinite(newDistance)) {
        zq_ReportError("zq_Plane", "setPointNormal", 2, "Plane Distance Error.");
        return false;
    }
    normal = unit;
    distance = newDistance;
    return true;
}

bool zq_Plane::intersect(const zq_Vector& origin, const zq_Vector& direction, double& t) const {
    const double along = normal * direction;
    const double directionLength = direction.length();
    // Relative to the direction's length, so that the answer does not depend on its units.
    if (!(std::fabs(along) > 1e-12 * directionLength))
        return false;
    // For the plane y = 0, origin (0, 10, 0) and direction (0, -2, 0), t is -10 / -2 = 5. It
    // counts in lengths of direction and is negative when the plane lies behind the origin.
    const double hit = (distance - normal * origin) / along;
    if (!std::isfinite(hit))
        return false;
    t = hit;
    return true;
}
