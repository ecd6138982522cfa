#pragma once

#include "math/Vector.h"

// A sphere at a start and an end position: do two of them overlap now, do they meet while
// both move in a straight line from start to end, and when do they first touch.
class zq_SphereBoundary {
public:
    zq_SphereBoundary() = default;
    virtual ~zq_SphereBoundary() = default;

    // A radius below -1e-8, NaN or infinite, is stored as 0.
    void setRadius(double r);
    double getRadius() const { return radius; }
    // A position that is not finite keeps the previous one.
    void setStartPosition(const zq_Vector& p);
    void setEndPosition(const zq_Vector& p);
    zq_Vector getStartPosition() const { return startCentre; }
    zq_Vector getEndPosition() const { return endCentre; }

    // The spheres at their start positions overlap or touch.
    bool isInter(const zq_SphereBoundary& other) const;
    // They overlap at the start, or the other's relative centre line (taken as infinite)
    // passes within the sum of the radii.
    bool isCollision(const zq_SphereBoundary& other) const;
    // When they first touch, in units of the step (0 at the start, 1 at the end); 0 without
    // relative motion, and +infinity when their paths never bring them that close.
    double collisionTime(const zq_SphereBoundary& other) const;

private:
    double radius = 0.0;
    zq_Vector startCentre;
    zq_Vector endCentre;
};
