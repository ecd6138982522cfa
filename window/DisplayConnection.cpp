#include "window/DisplayConnection.h"

#include "platform/Display.h"

#include <FL/x.H>

namespace {
bool failed = false;
std::string failure;
} // namespace

bool zq_ConnectDisplay(std::string& problem) {
    if (fl_display)
        return true;
    if (failed) {
        problem = failure;
        return false;
    }
    _XDisplay* probe = platform::openDisplay(problem);
    if (!probe) {
        failed = true;
        failure = problem;
        return false;
    }
    // FLTK opens its own connection (with its error handlers and locale) while the probe is
    // still connected: an idle X server resets when its last client leaves and refuses
    // connections meanwhile.
    fl_open_display();
    platform::closeDisplay(probe);
    return true;
}

bool zq_ConnectDisplay() {
    std::string problem;
    return zq_ConnectDisplay(problem);
}
