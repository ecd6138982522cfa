/*
 * Reduces two spheres to a single point and a fixed sphere whose radius is the sum of both radii.
 * The setters store radius and centres, which the queries only read. Distances are compared
 * squared, so only the touch time needs a square root.
 */
#include "model/SphereBoundary.h"

#include <cmath>
#include <limits>

namespace {
// Relative motion below this squared length counts as none.
constexpr double stillMotion = 1e-8;
} // namespace

void zq_SphereBoundary::setRadius(double r) {
    radius = r < -1e-8 || !std::isfinite(r) ? 0.0 : r;
}

void zq_SphereBoundary::setStartPosition(const zq_Vector& p) {
    if (p.isFinite())
        startCentre = p;
}

void zq_SphereBoundary::setEndPosition(const zq_Vector& p) {
    if (p.isFinite())
        endCentre = p;
}

bool zq_SphereBoundary::isInter(const zq_SphereBoundary& other) const {
    const double reach = radius + other.radius;
    return (other.startCentre - startCentre).lengthSquared() <= reach * reach;
}

bool zq_SphereBoundary::isCollision(const zq_SphereBoundary& other) const {
    const double reach = radius + other.radius;
    const zq_Vector p = other.startCentre - startCentre;
    const zq_Vector v = (other.endCentre - endCentre) - p;
    const double pp = p.lengthSquared();
    if (pp <= reach * reach)
        return true;
    const double vv = v.lengthSquared();
    if (vv < stillMotion)
        return false;
    const double vp = v * p;
    // Subtracting the squared part of p along v leaves the squared distance from the origin to the
    // line.
    return reach * reach >= pp - vp * vp / vv;
}

double zq_SphereBoundary::collisionTime(const zq_SphereBoundary& other) const {
    const double reach = radius + other.radius;
    const zq_Vector p = other.startCentre - startCentre;
    const zq_Vector v = (other.endCentre - endCentre) - p;
    const double vv = v.lengthSquared();
    if (vv < stillMotion)
        return 0.0;
    const double b = v * p;
    const double discriminant = b * b - (p.lengthSquared() - reach * reach) * vv;
    if (discriminant < 0.0)
        return std::numeric_limits<double>::infinity();
    // The smaller root is the first contact: p = (10,0,0), v = (-20,0,0), reach 2 give b = -200,
    // discriminant 1600 and time (200 - 40) / 400 = 0.4.
    return (-b - std::sqrt(discriminant)) / vv;
}
