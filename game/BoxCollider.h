#pragma once

#include "math/Vector.h"

#include <cstdint>

class zq_Model;

// An oriented box that follows a model's global placement and tells how far a sphere must be
// pushed back so that it does not enter the box. The box takes the model's position and
// directions, not its scale: the size is given separately. Without a model nothing touches it.
class zqut_BoxCollider {
public:
    zqut_BoxCollider() = default;

    // Half of each extent along the box's axes (x, y, z for an unrotated model). An extent
    // below 2e-8 leaves the box unbounded along that axis. Sizes that are not finite numbers
    // change nothing.
    void setSize(double width, double height, double depth);
    // The model whose global placement the box follows (not owned); null detaches.
    void setModel(zq_Model* newModel) { model = newModel; }

    // Takes centre and axes from the model; false, changing nothing, without a model.
    bool refresh();
    // From p to the nearest point of the box, slightly enlarged; zero when p is inside or
    // there is no model.
    zq_Vector offsetToBox(const zq_Vector& point);
    // True when the sphere overlaps the box strictly; push then points from the centre towards
    // the box with the penetration depth (zero for a centre inside the box). Otherwise push is
    // zero, also for a centre or radius that is not finite.
    bool sphereTest(const zq_Vector& center, double radius, zq_Vector& push);
    // Whether the sphere touches the box on its way from position by motion, tested at steps of
    // `step` units. On contact before the end, position + motion - push is the first touching
    // step pushed out of the box; at the end, push is the push-back there. Only the steps near
    // the box are looked at, so the cost does not grow with the length of the motion. Without
    // a model, with input that is not finite, a step that is not positive or more than 2^52
    // steps: false and push unchanged.
    bool sweptSphereTest(const zq_Vector& position, double radius, const zq_Vector& motion,
                         zq_Vector& push);

    zq_Vector center{0.0, 0.0, 0.0};
    // upvec x vec, upvec, vec of the model, in global coordinates.
    zq_Vector axes[3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    double halfSize[3] = {0.0, 0.0, 0.0};
    double boundingRadius = 0.0;
    zq_Model* model = nullptr;
    double step = 1.0;
    // offsetToBox calls made so far, each refreshing the box from its model: what tests cost.
    std::int64_t offsetQueries = 0;

private:
    // Narrows [from, to], distances along the motion, to where a sphere of this radius can
    // touch the box. True when the box's axes are orthogonal: the distance to the box is then
    // convex along the motion (not so under a parent scaled unevenly).
    bool reachableSpan(const zq_Vector& start, const zq_Vector& direction, double radius,
                       double& from, double& to) const;
    // The first step in first ... last whose sphere touches the box; last + 1 for none. A long
    // run of steps is searched when the distance is convex, and stepped through otherwise.
    std::int64_t firstTouchingStep(const zq_Vector& position, const zq_Vector& direction,
                                   double radius, std::int64_t first, std::int64_t last,
                                   bool convex);
};
