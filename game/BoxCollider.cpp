#include "game/BoxCollider.h"

#include "model/Model.h"

#include <cmath>

namespace {

// Below this half size an axis does not bound the box; below this motion nothing moves. The
// same amount enlarges every push, so that a pushed-back sphere ends just clear of the box.
constexpr double tolerance = 1e-8;

} // namespace

void zqut_BoxCollider::setSize(double width, double height, double depth) {
    halfSize[0] = width * 0.5;
    halfSize[1] = height * 0.5;
    halfSize[2] = depth * 0.5;
    boundingRadius = std::sqrt(halfSize[0] * halfSize[0] + halfSize[1] * halfSize[1] +
                               halfSize[2] * halfSize[2]);
}

bool zqut_BoxCollider::refresh() {
    if (model == nullptr)
        return false;
    center = model->getInhPosition();
    axes[2] = model->getInhVec();
    axes[1] = model->getInhUpvec();
    axes[0] = axes[1] ^ axes[2];
    return true;
}

zq_Vector zqut_BoxCollider::offsetToBox(const zq_Vector& point) {
    zq_Vector result(0.0, 0.0, 0.0);
    if (!refresh())
        return result;
    for (int axis = 0; axis < 3; ++axis) {
        const double half = halfSize[axis];
        if (half < tolerance)
            continue;
        const double ratio = ((point - center) * axes[axis]) / half;
        const double magnitude = std::fabs(ratio);
        if (magnitude > 1.0)
            result += axes[axis] * ((half + tolerance) * (magnitude / ratio) * (1.0 - magnitude));
    }
    return result;
}

bool zqut_BoxCollider::sphereTest(const zq_Vector& sphereCenter, double radius, zq_Vector& push) {
    push = offsetToBox(sphereCenter);
    const double length = push.length();
    if (length < radius) {
        // A centre inside the box gives no direction: the push stays zero.
        push.normalize();
        push *= radius - length + tolerance;
        return true;
    }
    push = zq_Vector(0.0, 0.0, 0.0);
    return false;
}

bool zqut_BoxCollider::sweptSphereTest(const zq_Vector& position, double radius,
                                       const zq_Vector& motion, zq_Vector& push) {
    if (!refresh())
        return false;
    const double length = motion.length();
    if (length < tolerance)
        return sphereTest(position, radius, push);
    if (length < step)
        return sphereTest(position + motion, radius, push);

    // Steps of one `step` keep a sphere faster than the box is thick from passing through it.
    const zq_Vector direction = motion / length;
    zq_Vector probe = position + direction * step;
    double remaining = length - step;
    for (;;) {
        if (sphereTest(probe, radius, push)) {
            push += direction * remaining;
            return true;
        }
        if (remaining < step)
            break;
        remaining -= step;
        probe += direction * step;
    }
    return sphereTest(probe + direction * remaining, radius, push);
}
