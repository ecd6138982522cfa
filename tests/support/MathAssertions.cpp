#include "tests/support/MathAssertions.h"

#include <cmath>

::testing::AssertionResult sameVector(const zq_Vector& actual, const zq_Vector& expected,
                                      double tolerance) {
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
    if (std::fabs(actual.heading - expected.heading) <= tolerance &&
        std::fabs(actual.pitch - expected.pitch) <= tolerance &&
        std::fabs(actual.bank - expected.bank) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.heading << ", " << actual.pitch << ", "
                                         << actual.bank << ") instead of (" << expected.heading
                                         << ", " << expected.pitch << ", " << expected.bank << ")";
}
