/*
 * Drives an X server over its own Xlib connection: fakes input through XTest, searches the window
 * tree, and reads or closes windows. Xlib sends requests in batches and reports their errors
 * later, so methods that act on windows or fake input put an ErrorTrap around their requests and
 * call its failed() to wait for the server's verdict. The trap and its handler share one global
 * error code, so traps must not be nested or used from several threads at once. Without a
 * connection the public calls return their failure value.
 */
#include "tests/support/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <bit>
#include <chrono>
#include <thread>
#include <vector>

std::ostream& operator<<(std::ostream& out, const WindowGeometry& geometry) {
    return out << geometry.x << "," << geometry.y << " " << geometry.width << "x"
               << geometry.height;
}

namespace {

// A global because Xlib passes its error handler no user data; it holds the latest error code, 0
// for none since the current trap began.
int trappedError = 0;

int recordError(Display*, XErrorEvent* event) {
    trappedError = event->error_code;
    return 0;
}

// Keeps the X errors of the calls in its scope from ending the process, as Xlib's default
// handler would: a window may vanish between two calls.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* connection) : display(connection) {
        // Errors of earlier requests are delivered to the previous handler first, so they do not
        // count against this scope.
        XSync(display, False);
        trappedError = 0;
        previous = XSetErrorHandler(recordError);
    }
    ~ErrorTrap() {
        // Requests may still be on their way; their errors must arrive before the old handler is
        // back, or that handler would get them.
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether any call so far failed; waits for the server's answers first.
    bool failed() {
        XSync(display, False);
        return trappedError != 0;
    }

private:
    Display* display;
    XErrorHandler previous = nullptr;
};

// Reads at most 1024 units of 32 bits, so 4096 bytes, whatever the property's format. A missing
// property or one not made of 8-bit items gives an empty string.
std::string textProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

// Gives -1 when the property is missing, has another type or is not a 32-bit item.
long cardinalProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        // Xlib hands out format 32 items as longs, even where a long has 64 bits, hence the
        // pointer type.
        if (format == 32 && count == 1)
            value = *reinterpret_cast<const long*>(data);
        XFree(data);
    }
    return value;
}

// One channel of a pixel scaled to 8 bits, from a mask such as 0xff0000.
int channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no lowest bit to shift to and would lead to a division by zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    // Mask 0xff00 on pixel 0x4c99cc shifts by 8 and gives 0x99, 153. A 5-bit mask 0xf800 has
    // maximum 31, so a channel value of 16 becomes 16 * 255 / 31 = 131.
    return static_cast<int>(((pixel & mask) >> shift) * 255 / maximum);
}

} // namespace

XClient::XClient(const std::string& displayName) {
    display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
}

XClient::~XClient() {
    if (display)
        XCloseDisplay(display);
}

XWindowId XClient::root() const {
    return display ? DefaultRootWindow(display) : 0;
}

bool XClient::waitForWindowManager(double seconds) {
    if (!display)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        XWindowAttributes attributes;
        // all_event_masks joins the selections of all clients, so another client's redirection
        // shows up here.
        if (XGetWindowAttributes(display, DefaultRootWindow(display), &attributes) &&
            (attributes.all_event_masks & SubstructureRedirectMask))
            return true;
        // The time is checked after the look, so 0 seconds still means one look.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool XClient::fakeKey(const std::string& key, bool down) {
    if (!display)
        return false;
    const KeySym symbol = XStringToKeysym(key.c_str());
    // An unknown name gives NoSymbol, and a symbol on no key of the server's keymap gives code 0;
    // both are refused below.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0)
        return false;
    ErrorTrap trap(display);
    // XTest's own result only says that the request was made; failed() waits until the server has
    // handled it.
    return XTestFakeKeyEvent(display, code, down, CurrentTime) && !trap.failed();
}

bool XClient::keyDown(const std::string& key) {
    return fakeKey(key, true);
}

bool XClient::keyUp(const std::string& key) {
    return fakeKey(key, false);
}

bool XClient::tap(const std::string& key, double seconds) {
    const bool pressed = keyDown(key);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // The release is sent even when the press failed, so the key is not left down; the result
    // needs both.
    return keyUp(key) && pressed;
}

bool XClient::moveMouse(int x, int y) {
    if (!display)
        return false;
    ErrorTrap trap(display);
    return XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime) &&
           !trap.failed();
}

bool XClient::fakeButton(int button, bool down) {
    // The range check also keeps a negative number from becoming a huge unsigned button.
    if (!display || button < 1 || button > 9)
        return false;
    ErrorTrap trap(display);
    return XTestFakeButtonEvent(display, static_cast<unsigned>(button), down, CurrentTime) &&
           !trap.failed();
}

bool XClient::buttonDown(int button) {
    return fakeButton(button, true);
}

bool XClient::buttonUp(int button) {
    return fakeButton(button, false);
}

bool XClient::click(int button) {
    // No release is sent when the press failed.
    return buttonDown(button) && buttonUp(button);
}

XWindowId XClient::findWindow(const std::string& title, pid_t pid, double seconds) {
    if (!display)
        return 0;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom netPid = XInternAtom(display, "_NET_WM_PID", False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Windows can vanish while the tree is walked. Their calls then yield zero or empty
        // results and the walk goes on, so failed() is not asked here.
        ErrorTrap trap(display);
        // Depth first with a stack of our own: the tree may be deep under a window manager.
        std::vector<Window> pending{DefaultRootWindow(display)};
        while (!pending.empty()) {
            const Window window = pending.back();
            pending.pop_back();
            Window rootWindow = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, window, &rootWindow, &parent, &children, &count) && children) {
                // Reversed onto the stack, so that the bottom-most child is looked at first.
                for (unsigned int i = count; i > 0; --i)
                    pending.push_back(children[i - 1]);
                XFree(children);
            }
            XWindowAttributes attributes;
            // The children are already on the stack, so passing over this window does not pass
            // over them.
            if (!XGetWindowAttributes(display, window, &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            // The older WM_NAME counts only when _NET_WM_NAME is missing or empty.
            std::string name = textProperty(display, window, netName);
            if (name.empty())
                name = textProperty(display, window, XA_WM_NAME);
            // A window without _NET_WM_PID yields -1, which matches no real process id.
            if (name != title || (pid != 0 && cardinalProperty(display, window, netPid) != pid))
                continue;
            return window;
        }
        if (std::chrono::steady_clock::now() >= end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool XClient::focus(XWindowId window) {
    if (!display)
        return false;
    ErrorTrap trap(display);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Focusing a window that is gone or not viewable is an X error, which ends the loop at once
    // instead of after 5 seconds.
    while (!trap.failed() && std::chrono::steady_clock::now() < end) {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display, &focused, &revert);
        if (focused == window)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool XClient::askToClose(XWindowId window) {
    if (!display)
        return false;
    ErrorTrap trap(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // True means that the message was delivered, not that the window has closed: that is up to its
    // client.
    return XSendEvent(display, window, False, NoEventMask, &event) && !trap.failed();
}

bool XClient::destroy(XWindowId window) {
    if (!display)
        return false;
    ErrorTrap trap(display);
    XDestroyWindow(display, window);
    // XDestroyWindow's return value does not tell whether the window existed; the server's error
    // does.
    return !trap.failed();
}

WindowGeometry XClient::geometry(XWindowId window) {
    if (!display)
        return {};
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own origin is translated to root coordinates instead.
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) ||
        trap.failed())
        return {};
    return {x, y, attributes.width, attributes.height};
}

Image XClient::capture(XWindowId window) {
    if (!display)
        return {};
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    // XGetImage on a window that is not viewable is an X error, so the state is checked first.
    if (!XGetWindowAttributes(display, window, &attributes) || trap.failed() ||
        attributes.map_state != IsViewable)
        return {};
    XImage* grab = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // The grab can still fail, for example when the window has vanished since or reaches beyond
    // the screen.
    if (!grab)
        return {};
    Image image(grab->width, grab->height, Rgba{});
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(grab, x, y);
            // The masks come from the grabbed image, so the channel order and depth follow the
            // server's visual. Alpha is set to 255 to make the image opaque.
            image.set(x, y,
                      {channel(pixel, grab->red_mask), channel(pixel, grab->green_mask),
                       channel(pixel, grab->blue_mask), 255});
        }
    }
    XDestroyImage(grab);
    return image;
}
