/*
 * Tags projection objects with their kind and screens the numbers put into them. Constructors
 * first set the mode, which also picks the type tag, then pass their arguments through the same
 * setters that callers use. A perspective value out of range is reported and refused, while a view
 * volume drops a non-finite plane silently. Either way the old value stands, so a refused
 * constructor argument leaves the member's initial value.
 */
#include "scene/Projection.h"

#include "window/Report.h"

#include <cmath>
#include <numbers>

void zq_ProjectBase::setMode(std::int32_t newMode) {
    mode = newMode;
    // A number outside the three kinds is still stored as the mode, but gets the plain base tag.
    switch (newMode) {
    case zq_ProjectionPerspective:
        setObjectType(ZQ_TYPE_PERSPECTIVE);
        break;
    case zq_ProjectionFrustum:
        setObjectType(ZQ_TYPE_FRUSTUM);
        break;
    case zq_ProjectionOrtho:
        setObjectType(ZQ_TYPE_ORTHO);
        break;
    default:
        setObjectType(ZQ_TYPE_PROJECTBASE);
        break;
    }
}

zq_Perspective::zq_Perspective(double fovy, double near, double far) {
    setMode(zq_ProjectionPerspective);
    set(fovy, near, far);
}

zq_Perspective::zq_Perspective(const zq_Perspective& other) : zq_ProjectBase(other) {
    set(other.fovyValue, other.nearValue, other.farValue);
}

// Copies just the three values: the mode was fixed when this object was constructed.
zq_Perspective& zq_Perspective::operator=(const zq_Perspective& other) {
    set(other.fovyValue, other.nearValue, other.farValue);
    return *this;
}

bool zq_Perspective::setFovy(double fovy) {
    // The range test is negated so that a NaN, which fails every comparison, is refused too.
    if (!(fovy > 0.0 && fovy <= std::numbers::pi)) {
        zq_ReportError("zq_Perspective", "setFovy", 1, "Fovy Angle Error.");
        return false;
    }
    fovyValue = fovy;
    return true;
}

bool zq_Perspective::setNear(double near) {
    // An infinite plane would make NaN of the projection matrix.
    if (!(near > 0.0 && std::isfinite(near))) {
        zq_ReportError("zq_Perspective", "setNear", 1, "Near Plane Distance Error.");
        return false;
    }
    nearValue = near;
    return true;
}

bool zq_Perspective::setFar(double far) {
    if (!(far > 0.0 && std::isfinite(far))) {
        zq_ReportError("zq_Perspective", "setFar", 1, "Far Plane Distance Error.");
        return false;
    }
    farValue = far;
    return true;
}

bool zq_Perspective::set(double fovy, double near, double far) {
    // All three setters run before the results are combined; chaining the calls with && would skip
    // the rest after a refusal. set(4.0, 2.0, 50.0) reports the angle, takes both distances and
    // returns false.
    const bool fovyTaken = setFovy(fovy);
    const bool nearTaken = setNear(near);
    const bool farTaken = setFar(far);
    return fovyTaken && nearTaken && farTaken;
}

zq_ViewVolume::zq_ViewVolume(std::int32_t kind, double left, double right, double bottom,
                             double top, double near, double far) {
    setMode(kind);
    set(left, right, bottom, top, near, far);
}

void zq_ViewVolume::setLeft(double value) {
    keepFinite(leftValue, value);
}
void zq_ViewVolume::setRight(double value) {
    keepFinite(rightValue, value);
}
void zq_ViewVolume::setBottom(double value) {
    keepFinite(bottomValue, value);
}
void zq_ViewVolume::setTop(double value) {
    keepFinite(topValue, value);
}
void zq_ViewVolume::setNear(double value) {
    keepFinite(nearValue, value);
}
void zq_ViewVolume::setFar(double value) {
    keepFinite(farValue, value);
}

void zq_ViewVolume::set(double left, double right, double bottom, double top, double near,
                        double far) {
    // Each plane is judged alone, so one bad argument does not hold back the other five.
    setLeft(left);
    setRight(right);
    setBottom(bottom);
    setTop(top);
    setNear(near);
    setFar(far);
}

void zq_ViewVolume::keepFinite(double& plane, double value) {
    if (std::isfinite(value))
        plane = value;
}
