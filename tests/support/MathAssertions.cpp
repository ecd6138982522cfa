/*
 * Compares vectors and angles for tests, either within a tolerance or bit for bit, and prints both
 * values when they differ.
 */
#include "tests/support/MathAssertions.h"

#include <cmath>
#include <cstring>

::testing::AssertionResult sameVector(const zq_Vector& actual, const zq_Vector& expected,
                                      double tolerance) {
    // Asks for differences that are small enough rather than for none too large, so a NaN in any
    // component fails. Equal infinities fail too, since their difference is NaN.
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult sameAngle(const zq_Angle& actual, const zq_Angle& expected,
                                     double tolerance) {
    // Angles are compared as plain numbers: two headings a full turn apart point the same way but
    // fail here.
    if (std::fabs(actual.heading - expected.heading) <= tolerance &&
        std::fabs(actual.pitch - expected.pitch) <= tolerance &&
        std::fabs(actual.bank - expected.bank) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.heading << ", " << actual.pitch << ", "
                                         << actual.bank << ") instead of (" << expected.heading
                                         << ", " << expected.pitch << ", " << expected.bank << ")";
}

::testing::AssertionResult identicalVector(const zq_Vector& actual, const zq_Vector& expected) {
    // Copying the components into arrays keeps padding or other members of the type out of the
    // comparison.
    const double a[3] = {actual.x, actual.y, actual.z};
    const double e[3] = {expected.x, expected.y, expected.z};
    // Bit for bit on purpose: -0 and 0, or two NaNs, must not pass as the same.
    if (std::memcmp(a, e, sizeof a) == 0) // NOLINT(bugprone-suspicious-memory-comparison)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") is not bit for bit (" << e[0]
           << ", " << e[1] << ", " << e[2] << ")";
}
