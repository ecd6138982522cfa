#pragma once

#include "shape/BaseObject.h"

#include <cstdint>

// Which projection a zq_ProjectBase is; the mode also decides the object type tag.
enum zq_ProjectionMode : std::int32_t {
    zq_ProjectionNone = 0,
    zq_ProjectionPerspective = 1,
    zq_ProjectionFrustum = 2,
    zq_ProjectionOrtho = 3,
};

// A projection of no kind; the kinds derive from it and set their mode.
class zq_ProjectBase : public zq_BaseObject {
public:
    zq_ProjectBase() : zq_BaseObject(ZQ_TYPE_PROJECTBASE) {}
    virtual ~zq_ProjectBase() = default;

    std::int32_t getMode() const { return mode; }

protected:
    // Only the kinds set their mode, so that a mode always names the object's real class.
    void setMode(std::int32_t newMode);

private:
    std::int32_t mode = zq_ProjectionNone;
};

// A symmetric perspective: vertical field of view (radians), near and far distances. The
// setters refuse values that make no picture, report and keep the old value.
class zq_Perspective : public zq_ProjectBase {
public:
    zq_Perspective(double fovy = 0.6981317007977318, double near = 1.0, double far = 6000.0);
    zq_Perspective(const zq_Perspective& other);
    zq_Perspective& operator=(const zq_Perspective& other);
    ~zq_Perspective() override = default;

    // 0 < fovy <= pi.
    bool setFovy(double fovy);
    // Positive and finite; near is not compared with far.
    bool setNear(double near);
    bool setFar(double far);
    // setFovy, setNear, setFar in that order; true when all three took.
    bool set(double fovy, double near, double far);

    double getFovy() const { return fovyValue; }
    double getNear() const { return nearValue; }
    double getFar() const { return farValue; }

private:
    double fovyValue = 0.6981317007977318;
    double nearValue = 1.0;
    double farValue = 6000.0;
};

// A view volume given by its clipping planes (glFrustum or glOrtho); nothing is checked but that
// each plane is finite: a NaN or infinite one keeps the plane as it was.
class zq_ViewVolume : public zq_ProjectBase {
public:
    void setLeft(double value);
    void setRight(double value);
    void setBottom(double value);
    void setTop(double value);
    void setNear(double value);
    void setFar(double value);
    void set(double left, double right, double bottom, double top, double near, double far);

    double getLeft() const { return leftValue; }
    double getRight() const { return rightValue; }
    double getBottom() const { return bottomValue; }
    double getTop() const { return topValue; }
    double getNear() const { return nearValue; }
    double getFar() const { return farValue; }

protected:
    zq_ViewVolume(std::int32_t kind, double left, double right, double bottom, double top,
                  double near, double far);

private:
    static void keepFinite(double& plane, double value);

    double leftValue = 0.0;
    double rightValue = 0.0;
    double bottomValue = 0.0;
    double topValue = 0.0;
    double nearValue = 0.0;
    double farValue = 0.0;
};

// An off-centre perspective volume (glFrustum).
class zq_Frustum : public zq_ViewVolume {
public:
    zq_Frustum(double left = -10.0, double right = 10.0, double bottom = -10.0, double top = 10.0,
               double near = 1.0, double far = 6000.0)
        : zq_ViewVolume(zq_ProjectionFrustum, left, right, bottom, top, near, far) {}
};

// A parallel projection volume (glOrtho).
class zq_Ortho : public zq_ViewVolume {
public:
    zq_Ortho(double left = -500.0, double right = 500.0, double bottom = -500.0, double top = 500.0,
             double near = 0.0, double far = 10000.0)
        : zq_ViewVolume(zq_ProjectionOrtho, left, right, bottom, top, near, far) {}
};
