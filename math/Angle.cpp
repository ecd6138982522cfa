/*
 * Both Print forms write the three fields into a stack buffer and pass it to zq_ReportError;
 * snprintf cuts a long tag instead of overrunning.
 */
#include "math/Angle.h"

#include "window/Report.h"

#include <cstdio>

namespace {
// The facility's own formatting limit: 1023 characters and the terminator.
constexpr int textLimit = 1024;
} // namespace

void zq_Angle::Print() const {
    char text[textLimit];
    std::snprintf(text, sizeof text, "Angle = (%g, %g, %g)", heading, pitch, bank);
    zq_ReportError("zq_Angle", "Print", 1, text);
}

void zq_Angle::Print(const char* tag) const {
    char text[textLimit];
    // A null tag prints as empty parentheses.
    std::snprintf(text, sizeof text, "Angle(%s) = (%f, %f, %f)\n", tag ? tag : "", heading, pitch,
                  bank);
    zq_ReportError("zq_Angle", "Print", 2, text);
}
