#pragma once

class Fl_Window;
class zq_Window;

// Switches the application between its window and full screen. This platform changes no
// display mode: full screen is the top-level window covering the screen at the current
// resolution, black, with the OpenGL window centred at its windowed size.
class zqut_FullScreen {
public:
    // No windows bound, windowed.
    void clear();
    // Remembers both windows (not owned); windowed.
    void bind(Fl_Window* outer, zq_Window* inner);
    bool isActive() const { return active; }
    // Covers the screen; true also when already full screen. When the screen is smaller than
    // the drawing area, the window stays as it is and the result is false; the message box
    // that says so then waits for showPendingFailure.
    bool enter();
    // Whether a failed enter has a message box still to show.
    bool failurePending() const { return failureToShow; }
    // Shows that message box (modal: it returns when the player closes it), if one waits. The
    // application calls it once the key that asked for full screen is up again, since that
    // key or its auto-repeat would close the box before it could be read.
    void showPendingFailure();
    // Back to the saved position and size; nothing when windowed.
    void leave();
    // Mode 0 takes the screen size for a drawing area of width x height (false when it does
    // not fit); mode 1 forgets it; any other mode does nothing. True unless mode 0 fails.
    bool changeDisplay(int mode, int width, int height);

    int screenWidthInUse() const { return screenWidth; }
    int screenHeightInUse() const { return screenHeight; }

private:
    Fl_Window* outer = nullptr;
    zq_Window* inner = nullptr;
    int savedX = 0;
    int savedY = 0;
    int savedWidth = 0;
    int savedHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    bool active = false;
    bool failureToShow = false;
};
