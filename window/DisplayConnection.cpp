#include "window/DisplayConnection.h"

#include "platform/Display.h"

#include <FL/x.H>

#include <new>

namespace {
bool failed = false;
std::string failure;

// Only the explanation needs memory: without it, it stays as it was.
void copyExplanation(std::string& to, const std::string& from) {
    try {
        to = from;
    } catch (const std::bad_alloc&) {
    }
}
} // namespace

bool zq_ConnectDisplay(std::string& problem) {
    if (fl_display)
        return true;
    if (failed) {
        copyExplanation(problem, failure);
        return false;
    }
    _XDisplay* probe = platform::openDisplay(problem);
    if (!probe) {
        failed = true;
        copyExplanation(failure, problem);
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
