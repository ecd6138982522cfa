/*
 * Holds the vector operations kept out of line: tolerant ordering, the slow path of length,
 * projection and text output. length() in the header turns to the scaled path once the squared
 * length is no longer a finite number, and the perpendicular part is what projection leaves over.
 * The printing methods format into a local buffer and hand the text to zq_PrintLine.
 */
#include "math/Vector.h"

#include "window/Print.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// Vectors print at most 1023 characters.
constexpr int textLimit = 1024;

int compareComponent(double a, double b) {
    if (std::fabs(a - b) < zq_VectorTolerance)
        return 0;
    return a < b ? -1 : 1;
}
} // namespace

int zq_CompareVectors(const zq_Vector& a, const zq_Vector& b) {
    if (const int order = compareComponent(a.x, b.x))
        return order;
    if (const int order = compareComponent(a.y, b.y))
        return order;
    return compareComponent(a.z, b.z);
}

namespace {
// The largest absolute component, or NaN when a component is NaN.
double largestMagnitude(double x, double y, double z) {
    // std::fmax returns its other argument when one is NaN, so without this test a NaN component
    // would go unnoticed.
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
        return std::numeric_limits<double>::quiet_NaN();
    return std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
}
} // namespace

// Divided by its largest component the vector's squared length lies between 1 and 3.
double zq_Vector::scaledLength() const {
    const double largest = largestMagnitude(x, y, z);
    if (!std::isfinite(largest))
        return largest;
    // For (3e200, 4e200, 0) the largest is 4e200, the scaled vector (0.75, 1, 0) has length 1.25,
    // and the result is 5e200.
    const zq_Vector scaled(x / largest, y / largest, z / largest);
    return largest * std::sqrt(scaled.lengthSquared());
}

zq_Vector zq_Vector::projection(const zq_Vector& target) const {
    const double targetSquared = target.lengthSquared();
    // Keeps the division below away from targets shorter than 1e-4; perpendicular then returns its
    // vector unchanged.
    if (targetSquared < zq_ProjectionTolerance)
        return {};
    return ((*this * target) / targetSquared) * target;
}

zq_Vector zq_Vector::perpendicular(const zq_Vector& target) const {
    return *this - projection(target);
}

void zq_Vector::Print(const char* tag) const {
    char text[textLimit];
    std::snprintf(text, sizeof text, "Vector[%s] = (%g, %g, %g)", tag ? tag : "", x, y, z);
    zq_PrintLine(text);
}

void zq_Vector::Print() const {
    char text[textLimit];
    std::snprintf(text, sizeof text, "Vector = (%g, %g, %g)", x, y, z);
    zq_PrintLine(text);
}

void zq_HVector::Print(const char* tag) const {
    char text[textLimit];
    std::snprintf(text, sizeof text, "HVector(%s) = (%g, %g, %g, %g)", tag ? tag : "", x, y, z, w);
    zq_PrintLine(text);
}

void zq_HVector::Print() const {
    char text[textLimit];
    std::snprintf(text, sizeof text, "HVector = (%g, %g, %g, %g)", x, y, z, w);
    zq_PrintLine(text);
}
