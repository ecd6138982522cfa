#pragma once

#include "tests/support/Image.h"

#include <ostream>
#include <string>

#include <sys/types.h>

struct _XDisplay;

// An X window id.
using XWindowId = unsigned long;

// Where a window is on the screen, in root-window pixels.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowGeometry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const WindowGeometry& geometry);

// A test's own connection to an X server: input as a person's keyboard and mouse make it
// (XTest, so that the server's keymap sees it too), window search, capture and closing.
// Every call waits until the server has handled it; failures answer false, 0 or empty and
// never end the process, even when the window is gone meanwhile.
class XClient {
public:
    // Connects to this display, or to $DISPLAY when the name is empty.
    explicit XClient(const std::string& displayName = "");
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return display != nullptr; }

    // Keys by their keysym names: "a", "Left", "Return", "Alt_L", "space"...
    bool keyDown(const std::string& key);
    bool keyUp(const std::string& key);
    // Presses the key, holds it for `seconds` (long enough for a 60 Hz poll) and releases it.
    bool tap(const std::string& key, double seconds = 0.1);
    // The pointer to this point of the screen.
    bool moveMouse(int x, int y);
    // Buttons 1 left, 2 middle, 3 right, 4 and 5 the wheel.
    bool buttonDown(int button);
    bool buttonUp(int button);
    bool click(int button);

    // The first viewable window with exactly this title, of this process when `pid` is not
    // 0, once it appears; 0 when none does within `seconds`.
    XWindowId findWindow(const std::string& title, pid_t pid = 0, double seconds = 20);
    // Gives the window the keyboard focus and waits until it has it.
    bool focus(XWindowId window);
    // Asks the window's client to close it, as a window manager's close box does (a
    // WM_DELETE_WINDOW message).
    bool askToClose(XWindowId window);
    // Destroys the window from this connection, behind its client's back.
    bool destroy(XWindowId window);
    // Position on the screen and size; all 0 when the window does not exist.
    WindowGeometry geometry(XWindowId window);
    // The window's pixels as the screen shows them, opaque; empty on failure.
    Image capture(XWindowId window);
    XWindowId root() const;
    // Waits until a window manager runs here (it has taken the root window's substructure
    // redirection); false when none does within `seconds`.
    bool waitForWindowManager(double seconds);

private:
    bool fakeKey(const std::string& key, bool down);
    bool fakeButton(int button, bool down);

    _XDisplay* display = nullptr;
};
