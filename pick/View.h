#pragma once

#include "math/Matrix.h"
#include "math/Vector.h"

class zq_Model;
class zq_Plane;
class zq_ProjectBase;

// The camera, projection and drawable size of a frame, as matrices that equal the ones the
// renderer hands to OpenGL, and the conversions between world and window coordinates through
// them. Window coordinates are pixels from the top left, x to the right and y downwards, with
// integer values at pixel centres (as the window's mouse position gives them); the window depth
// runs from 0 at the near plane to 1 at the far plane.
//
// Until a projection has been set, and while its matrices hold a non-finite number, every query
// answers false. Queries given non-finite numbers report (class "zq_View", error 1,
// "Coordinate Error.") and answer false; no query produces a non-finite result.
class zq_View {
public:
    // The drawable and the projection applied to it: a perspective by its field of view and
    // the drawable's aspect, a frustum or an orthographic volume by its planes; none (null) is
    // the renderer's default perspective of 40 degrees, 1 to 6000. Values that OpenGL refuses
    // leave the identity, as they do there.
    void setProjection(const zq_ProjectBase* projection, int width, int height);
    // The camera and its chain of parents (their scales ignored); none: the identity view.
    void setCamera(const zq_Model* camera);

    bool isValid() const { return valid; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // World to the camera's coordinates, and the camera's to OpenGL's clip coordinates.
    const zq_Matrix& getViewMatrix() const { return view; }
    const zq_Matrix& getProjectionMatrix() const { return projectionMatrix; }
    // Projection times view: world to clip coordinates.
    const zq_Matrix& getClipMatrix() const { return clip; }

    // The window position (x, y) and depth (z) of a world point; false for a point at or
    // behind the camera's eye plane, which has none.
    bool projectToWindow(const zq_Vector& point, zq_Vector& windowPoint) const;
    // The world point under a window position whose distance in front of the camera, along its
    // line of sight, is `distance`.
    bool unprojectAtDistance(double x, double y, double distance, zq_Vector& point) const;
    // Where the line of sight through a window position meets the plane; false when it runs
    // parallel to the plane or meets it behind the camera.
    bool unprojectToPlane(double x, double y, const zq_Plane& plane, zq_Vector& point) const;
    // The line of sight through a window position: it starts at the camera (for an
    // orthographic volume, in the camera's plane) and has unit length.
    bool lineOfSight(double x, double y, zq_Vector& origin, zq_Vector& direction) const;

    // Normalised device coordinates of a window position (-1 ... 1 across the drawable).
    double deviceX(double x) const { return (2.0 * (x + 0.5)) / width - 1.0; }
    double deviceY(double y) const { return 1.0 - (2.0 * (y + 0.5)) / height; }

private:
    // The camera-space point at depth -z == distance under device coordinates.
    bool cameraPoint(double ndcX, double ndcY, double distance, zq_Vector& point) const;
    void update();

    zq_Matrix view;
    zq_Matrix cameraToWorld;
    zq_Matrix projectionMatrix;
    zq_Matrix clip;
    int width = 0;
    int height = 0;
    bool projectionSet = false;
    bool valid = false;
};
