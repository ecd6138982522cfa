/*
 * Turns a projection and a camera chain into matrices and uses them to convert points between
 * world and window. setProjection and setCamera may come in either order; each ends in update,
 * which refreshes the cached product and the valid flag that the queries test. The matrices are
 * computed at the call, so later changes to the camera or projection count only once they are set
 * again. Going back from the window, cameraPoint solves for a point in camera space and
 * cameraToWorld carries it into the world; lineOfSight joins two such points, and unprojectToPlane
 * intersects that line.
 */
#include "pick/View.h"

#include "model/Model.h"
#include "pick/Plane.h"
#include "scene/Projection.h"
#include "window/Report.h"

#include <cmath>
#include <numbers>

namespace {

bool finite(const zq_OrthoMatrix& matrix) {
    for (const double element : matrix.m)
        if (!std::isfinite(element))
            return false;
    return true;
}

bool finite(const zq_Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns false so that a query can report and fail in one statement.
bool reportCoordinates(const char* method) {
    zq_ReportError("zq_View", method, 1, "Coordinate Error.");
    return false;
}

// Elements come row by row, so a translation sits at indices 3, 7 and 11. cameraPoint indexes the
// projection in the same order.
zq_Matrix rows(const double (&elements)[16]) {
    zq_Matrix matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = elements[i];
    return matrix;
}

// gluPerspective's matrix; like it, nothing (the identity) for a flat or empty volume.
zq_Matrix perspective(double fovyDegrees, double aspect, double near, double far) {
    const double halfAngle = fovyDegrees / 2 * std::numbers::pi / 180;
    const double depth = far - near;
    const double sine = std::sin(halfAngle);
    if (depth == 0 || sine == 0 || aspect == 0)
        return {};
    const double cotangent = std::cos(halfAngle) / sine;
    // The last row makes w = -z, the distance in front of the eye. With near 1 and far 3 the third
    // row is -2z - 3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    return rows({cotangent / aspect, 0, 0, 0, 0, cotangent, 0, 0, 0, 0, -(far + near) / depth,
                 -2 * near * far / depth, 0, 0, -1, 0});
}

// glFrustum's matrix; OpenGL refuses (and keeps the identity) what would divide by zero or put
// the eye inside the volume.
zq_Matrix frustum(double left, double right, double bottom, double top, double near, double far) {
    if (near <= 0 || far <= 0 || left == right || bottom == top || near == far)
        return {};
    return rows({2 * near / (right - left), 0, (right + left) / (right - left), 0, 0,
                 2 * near / (top - bottom), (top + bottom) / (top - bottom), 0, 0, 0,
                 -(far + near) / (far - near), -2 * far * near / (far - near), 0, 0, -1, 0});
}

// The last row keeps w at 1, so size does not change with distance. Unlike frustum, it accepts a
// near or far value of zero or below; only equal opposite planes give the identity.
zq_Matrix ortho(double left, double right, double bottom, double top, double near, double far) {
    if (left == right || bottom == top || near == far)
        return {};
    return rows({2 / (right - left), 0, 0, -(right + left) / (right - left), 0, 2 / (top - bottom),
                 0, -(top + bottom) / (top - bottom), 0, 0, -2 / (far - near),
                 -(far + near) / (far - near), 0, 0, 0, 1});
}

} // namespace

void zq_View::setProjection(const zq_ProjectBase* projection, int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    // As the renderer computes it: a collapsed drawable counts one pixel high.
    const double aspect = static_cast<double>(width) / (height > 0 ? height : 1);
    const double degreesPerRadian = 180.0 / std::numbers::pi;
    if (!projection) {
        projectionMatrix = perspective(40.0, aspect, 1.0, 6000.0);
    } else {
        // The casts below are unchecked: getMode must name the object's real class.
        switch (projection->getMode()) {
        case zq_ProjectionPerspective: {
            const auto* p = static_cast<const zq_Perspective*>(projection);
            projectionMatrix =
                perspective(p->getFovy() * degreesPerRadian, aspect, p->getNear(), p->getFar());
            break;
        }
        case zq_ProjectionFrustum: {
            const auto* f = static_cast<const zq_Frustum*>(projection);
            projectionMatrix = frustum(f->getLeft(), f->getRight(), f->getBottom(), f->getTop(),
                                       f->getNear(), f->getFar());
            break;
        }
        case zq_ProjectionOrtho: {
            const auto* o = static_cast<const zq_Ortho*>(projection);
            projectionMatrix = ortho(o->getLeft(), o->getRight(), o->getBottom(), o->getTop(),
                                     o->getNear(), o->getFar());
            break;
        }
        default:
            projectionMatrix = zq_Matrix();
            break;
        }
    }
    projectionSet = true;
    update();
}

void zq_View::setCamera(const zq_Model* camera) {
    // The renderer multiplies the inverse base matrices from the camera up its chain; their
    // product is the inverse of the chain's base matrices taken root first.
    zq_Matrix toCamera;
    zq_Matrix toWorld;
    for (const zq_Model* link = camera; link; link = link->getParent()) {
        // The two products grow at opposite ends. For a camera C with parent P, toCamera becomes
        // inverse(C) * inverse(P) and toWorld becomes P * C, so each undoes the other.
        toCamera = toCamera * link->getInvBaseMatrix();
        toWorld = link->getBaseMatrix() * toWorld;
    }
    view = toCamera;
    cameraToWorld = toWorld;
    update();
}

void zq_View::update() {
    clip = projectionMatrix * view;
    // Must run after any change to the inputs, as the queries trust the stored flag. cameraToWorld
    // is checked as well because the unprojecting queries apply it without going through clip.
    valid = projectionSet && width > 0 && height > 0 && finite(clip) && finite(cameraToWorld);
}

bool zq_View::projectToWindow(const zq_Vector& point, zq_Vector& windowPoint) const {
    if (!finite(point))
        return reportCoordinates("projectToWindow");
    if (!valid)
        return false;
    const zq_HVector c = clip * zq_HVector(point, 1.0);
    // Written as a negation so that a NaN w is refused too, before the divisions by it.
    if (!(c.w > 0))
        return false;
    // Device coordinates -1 ... 1 are scaled to pixels with y flipped, and the half pixel puts
    // integers at pixel centres. In an 800 x 600 drawable, device (0, 0) lands on (399.5, 299.5).
    // Nothing is cut to the drawable, so a point left of it gets a negative x.
    const zq_Vector result((c.x / c.w + 1) * 0.5 * width - 0.5,
                           height - (c.y / c.w + 1) * 0.5 * height - 0.5, (c.z / c.w + 1) * 0.5);
    if (!finite(result))
        return false;
    windowPoint = result;
    return true;
}

bool zq_View::cameraPoint(double ndcX, double ndcY, double distance, zq_Vector& point) const {
    // Solve P * (x, y, -distance, 1) = w * (ndcX, ndcY, ., 1) for x and y: two linear equations,
    // whatever kind of projection P is.
    const double* p = projectionMatrix.m;
    const double z = -distance;
    // Each equation is a clip row minus the device coordinate times the w row, which removes the
    // unknown w. For a 90 degree perspective of aspect 1, ndcX = 0.5 and distance 5 give a11 = 1
    // and b1 = 2.5, so x = 2.5.
    const double a11 = p[0] - ndcX * p[12];
    const double a12 = p[1] - ndcX * p[13];
    const double b1 = -((p[2] - ndcX * p[14]) * z + (p[3] - ndcX * p[15]));
    const double a21 = p[4] - ndcY * p[12];
    const double a22 = p[5] - ndcY * p[13];
    const double b2 = -((p[6] - ndcY * p[14]) * z + (p[7] - ndcY * p[15]));
    const double determinant = a11 * a22 - a12 * a21;
    if (!(std::fabs(determinant) > 1e-300))
        return false;
    // Cramer's rule. The point is written before it is checked, so callers pass a local and use it
    // only on true.
    point = zq_Vector((b1 * a22 - a12 * b2) / determinant, (a11 * b2 - b1 * a21) / determinant, z);
    return finite(point);
}

bool zq_View::unprojectAtDistance(double x, double y, double distance, zq_Vector& point) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(distance))
        return reportCoordinates("unprojectAtDistance");
    zq_Vector inCamera;
    // valid goes first because deviceX and deviceY divide by the drawable's size.
    if (!valid || !cameraPoint(deviceX(x), deviceY(y), distance, inCamera))
        return false;
    zq_Vector world = inCamera;
    world *= cameraToWorld;
    if (!finite(world))
        return false;
    point = world;
    return true;
}

bool zq_View::lineOfSight(double x, double y, zq_Vector& origin, zq_Vector& direction) const {
    if (!std::isfinite(x) || !std::isfinite(y))
        return reportCoordinates("lineOfSight");
    zq_Vector start;
    zq_Vector ahead;
    // At distance 0 a perspective gives the eye itself for any window position, while an
    // orthographic volume gives a different start for each. The point at distance 1 then fixes the
    // direction in both cases.
    if (!valid || !cameraPoint(deviceX(x), deviceY(y), 0.0, start) ||
        !cameraPoint(deviceX(x), deviceY(y), 1.0, ahead))
        return false;
    start *= cameraToWorld;
    ahead *= cameraToWorld;
    zq_Vector along = ahead - start;
    if (!finite(start) || !finite(along) || !along.normalize())
        return false;
    origin = start;
    direction = along;
    return true;
}

bool zq_View::unprojectToPlane(double x, double y, const zq_Plane& plane, zq_Vector& point) const {
    // lineOfSight makes the same test, but checking here lets the report name this method.
    if (!std::isfinite(x) || !std::isfinite(y))
        return reportCoordinates("unprojectToPlane");
    zq_Vector origin;
    zq_Vector direction;
    double t = 0;
    // A plane through the start itself, t = 0, still counts as a hit.
    if (!lineOfSight(x, y, origin, direction) || !plane.intersect(origin, direction, t) || t < 0)
        return false;
    const zq_Vector hit = origin + t * direction;
    if (!finite(hit))
        return false;
    point = hit;
    return true;
}
