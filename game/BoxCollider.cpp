#include "game/BoxCollider.h"

#include "model/Model.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this half size an axis does not bound the box; below this motion nothing moves. The
// same amount enlarges every push, so that a pushed-back sphere ends just clear of the box.
constexpr double tolerance = 1e-8;
// Runs of candidate steps longer than this are searched instead of stepped through.
constexpr std::int64_t linearLimit = 64;
// 2^52: more steps than this are no longer distinct positions along the motion.
constexpr double maximumSteps = 4503599627370496.0;

bool isFinite(const zq_Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void zqut_BoxCollider::setSize(double width, double height, double depth) {
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(depth))
        return;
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
    ++offsetQueries;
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
    if (!isFinite(sphereCenter) || !std::isfinite(radius)) {
        push = zq_Vector(0.0, 0.0, 0.0);
        return false;
    }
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

bool zqut_BoxCollider::reachableSpan(const zq_Vector& start, const zq_Vector& direction,
                                     double radius, double& from, double& to) const {
    bool orthogonal = true;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            orthogonal = orthogonal &&
                         std::fabs(axes[i] * axes[j]) <= 1e-9 * axes[i].length() * axes[j].length();
    // The offset combines its components along the axes. Along orthogonal axes it is at least
    // as long as each component times its axis's length; otherwise at least as long as the
    // whole times the axes' smallest singular value, which |det| / |axes|^2 bounds from below.
    double skewed = 0.0;
    if (!orthogonal) {
        const double squares = axes[0] * axes[0] + axes[1] * axes[1] + axes[2] * axes[2];
        skewed = std::fabs(axes[0] * (axes[1] ^ axes[2])) / squares;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double half = halfSize[axis];
        const double stretch = orthogonal ? axes[axis].length() : skewed;
        if (!(half >= tolerance) || !(stretch > 0.0))
            continue; // this axis does not bound where the sphere can touch
        // Outside this slab, widened by the radius in the axis's own units, nothing touches.
        const double reach = half + radius / stretch;
        const double offset = (start - center) * axes[axis];
        const double rate = direction * axes[axis];
        if (rate == 0.0) {
            if (!(std::fabs(offset) < reach))
                to = -1.0;
            continue;
        }
        const double enter = (-reach - offset) / rate;
        const double leave = (reach - offset) / rate;
        from = std::max(from, std::min(enter, leave));
        to = std::min(to, std::max(enter, leave));
    }
    return orthogonal;
}

std::int64_t zqut_BoxCollider::firstTouchingStep(const zq_Vector& position,
                                                 const zq_Vector& direction, double radius,
                                                 std::int64_t first, std::int64_t last,
                                                 bool convex) {
    const auto distance = [&](std::int64_t index) {
        return offsetToBox(position + direction * (static_cast<double>(index) * step)).length();
    };
    if (!convex || last - first < linearLimit) {
        for (std::int64_t index = first; index <= last; ++index)
            if (distance(index) < radius)
                return index;
        return last + 1;
    }
    // With the distance convex the touching steps form one run, which starts at or before the
    // nearest step: find that step, then where the distance first falls below the radius.
    std::int64_t low = first;
    std::int64_t high = last;
    while (high - low > 2) {
        const std::int64_t third = (high - low) / 3;
        const double lower = distance(low + third);
        const double upper = distance(high - third);
        if (lower < upper) {
            high = high - third - 1;
        } else if (lower > upper) {
            low = low + third + 1;
        } else {
            low = low + third;
            high = high - third;
        }
    }
    std::int64_t nearest = low;
    double nearestDistance = distance(low);
    for (std::int64_t index = low + 1; index <= high; ++index) {
        const double d = distance(index);
        if (d < nearestDistance) {
            nearest = index;
            nearestDistance = d;
        }
    }
    if (!(nearestDistance < radius))
        return last + 1;
    low = first;
    high = nearest;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (distance(middle) < radius)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

bool zqut_BoxCollider::sweptSphereTest(const zq_Vector& position, double radius,
                                       const zq_Vector& motion, zq_Vector& push) {
    if (!refresh())
        return false;
    if (!isFinite(position) || !isFinite(motion) || !std::isfinite(radius) || !(step > 0.0))
        return false;
    const double length = motion.length();
    if (length < tolerance)
        return sphereTest(position, radius, push);
    if (length < step)
        return sphereTest(position + motion, radius, push);
    // Beyond this many steps neighbouring steps are no longer distinct positions; an
    // overflowing length ends here too.
    const double steps = std::floor(length / step);
    if (!(steps <= maximumSteps))
        return false;

    // Steps of one `step` keep a sphere faster than the box is thick from passing through it;
    // only those near the box are tested, so that the cost does not grow with the speed.
    const zq_Vector direction = motion / length;
    std::int64_t first = 1;
    std::int64_t last = static_cast<std::int64_t>(steps);
    double from = 0.0;
    double to = length;
    const bool convex = reachableSpan(position, direction, radius, from, to);
    if (!(from <= to)) {
        first = last + 1;
    } else {
        // One step either side absorbs the rounding of the span.
        first = std::max(first, static_cast<std::int64_t>(std::floor(from / step)) - 1);
        last = std::min(last, static_cast<std::int64_t>(std::ceil(to / step)) + 1);
    }
    const std::int64_t touching =
        firstTouchingStep(position, direction, radius, first, last, convex);
    if (touching <= last) {
        const double travelled = static_cast<double>(touching) * step;
        sphereTest(position + direction * travelled, radius, push);
        push += direction * (length - travelled);
        return true;
    }
    return sphereTest(position + motion, radius, push);
}
