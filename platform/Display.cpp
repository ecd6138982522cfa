#include "platform/Display.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform {

_XDisplay* openDisplay(std::string& problem) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        problem = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
    }
    return display;
}

void closeDisplay(_XDisplay* display) {
    if (display)
        XCloseDisplay(display);
}

} // namespace platform
