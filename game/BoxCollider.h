#pragma once

#include "math/Vector.h"

class zq_Model;

// An oriented box that follows a model's global placement and tells how far a sphere must be
// pushed back so that it does not enter the box. The box takes the model's position and
// directions, not its scale: the size is given separately. Without a model nothing touches it.
class zqut_BoxCollider {
public:
    zqut_BoxCollider() = default;

    // Half of each extent along the box's axes (x, y, z for an unrotated model). An extent
    // below 2e-8 leaves the box unbounded along that axis.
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
    // zero.
    bool sphereTest(const zq_Vector& center, double radius, zq_Vector& push);
    // Whether the sphere touches the box on its way from position by motion, tested at steps of
    // `step` units. On contact before the end, position + motion - push is the first touching
    // step pushed out of the box; at the end, push is the push-back there. Without a model:
    // false and push unchanged.
    bool sweptSphereTest(const zq_Vector& position, double radius, const zq_Vector& motion,
                         zq_Vector& push);

    zq_Vector center{0.0, 0.0, 0.0};
    // upvec x vec, upvec, vec of the model, in global coordinates.
    zq_Vector axes[3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    double halfSize[3] = {0.0, 0.0, 0.0};
    double boundingRadius = 0.0;
    zq_Model* model = nullptr;
    double step = 1.0;
};
