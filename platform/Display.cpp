#include "platform/Display.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <new>

namespace platform {

namespace {

// The one query in flight: errors are told apart by connection and request number.
Display* queryDisplay = nullptr;
unsigned long querySerial = 0;
bool queryFailed = false;
XErrorHandler passOn = nullptr;

int noteQueryError(Display* display, XErrorEvent* error) {
    if (display == queryDisplay && error->serial == querySerial) {
        queryFailed = true;
        return 0;
    }
    return passOn ? passOn(display, error) : 0;
}

} // namespace

_XDisplay* openDisplay(std::string& problem) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        try {
            problem = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        } catch (const std::bad_alloc&) {
            problem.clear(); // the failure is the answer; its explanation needs memory
        }
    }
    return display;
}

void closeDisplay(_XDisplay* display) {
    if (display)
        XCloseDisplay(display);
}

bool windowExists(_XDisplay* display, unsigned long window) {
    if (!display || window == 0)
        return false;
    queryDisplay = display;
    querySerial = NextRequest(display);
    queryFailed = false;
    passOn = XSetErrorHandler(noteQueryError);
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // The reply (or the error) comes after every earlier request has been carried out.
    const Status found =
        XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    XSetErrorHandler(passOn);
    queryDisplay = nullptr;
    return found != 0 && !queryFailed;
}

void holdServer(_XDisplay* display) {
    if (display)
        XGrabServer(display);
}

void releaseServer(_XDisplay* display) {
    if (!display)
        return;
    XUngrabServer(display);
    // Sent now, not with the next request, which may be a frame away.
    XFlush(display);
}

} // namespace platform
