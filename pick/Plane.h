#pragma once

#include "math/Vector.h"
#include "shape/BaseObject.h"

// A plane in world coordinates: the points p with normal * p = distance, the normal of unit
// length. The setters refuse a zero or non-finite normal and non-finite numbers, report and
// keep the plane as it was.
class zq_Plane : public zq_BaseObject {
public:
    // The plane y = 0.
    zq_Plane();
    // Through the setters; a refused value leaves the plane y = 0.
    zq_Plane(const zq_Vector& normal, double distance);
    virtual ~zq_Plane() = default;

    // The normal is scaled to unit length, and the distance with it.
    bool set(const zq_Vector& normal, double distance);
    // The plane through a point, facing along the normal.
    bool setPointNormal(const zq_Vector& point, const zq_Vector& normal);

    const zq_Vector& getNormal() const { return normal; }
    double getDistance() const { return distance; }
    // Positive on the side the normal points to.
    double signedDistance(const zq_Vector& point) const { return normal * point - distance; }
    // Where origin + t * direction meets the plane: false, leaving t alone, when the line runs
    // parallel to it (or lies in it).
    bool intersect(const zq_Vector& origin, const zq_Vector& direction, double& t) const;

private:
    zq_Vector normal{0.0, 1.0, 0.0};
    double distance = 0.0;
};
