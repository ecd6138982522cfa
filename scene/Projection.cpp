#include "scene/Projection.h"

#include "window/Report.h"

#include <numbers>

void zq_ProjectBase::setMode(std::int32_t newMode) {
    mode = newMode;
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

zq_Perspective& zq_Perspective::operator=(const zq_Perspective& other) {
    set(other.fovyValue, other.nearValue, other.farValue);
    return *this;
}

bool zq_Perspective::setFovy(double fovy) {
    if (!(fovy > 0.0 && fovy <= std::numbers::pi)) {
        zq_ReportError("zq_Perspective", "setFovy", 1, "Fovy Angle Error.");
        return false;
    }
    fovyValue = fovy;
    return true;
}

bool zq_Perspective::setNear(double near) {
    if (!(near > 0.0)) {
        zq_ReportError("zq_Perspective", "setNear", 1, "Near Plane Distance Error.");
        return false;
    }
    nearValue = near;
    return true;
}

bool zq_Perspective::setFar(double far) {
    if (!(far > 0.0)) {
        zq_ReportError("zq_Perspective", "setFar", 1, "Far Plane Distance Error.");
        return false;
    }
    farValue = far;
    return true;
}

bool zq_Perspective::set(double fovy, double near, double far) {
    const bool fovyTaken = setFovy(fovy);
    const bool nearTaken = setNear(near);
    const bool farTaken = setFar(far);
    return fovyTaken && nearTaken && farTaken;
}

zq_ViewVolume::zq_ViewVolume(std::int32_t kind, double left, double right, double bottom,
                             double top, double near, double far)
    : leftValue(left), rightValue(right), bottomValue(bottom), topValue(top), nearValue(near),
      farValue(far) {
    setMode(kind);
}

void zq_ViewVolume::set(double left, double right, double bottom, double top, double near,
                        double far) {
    leftValue = left;
    rightValue = right;
    bottomValue = bottom;
    topValue = top;
    nearValue = near;
    farValue = far;
}
