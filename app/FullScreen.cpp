/*
 * Full screen is handled purely as window geometry: enter saves the outer position and the inner
 * size, checks the screen through changeDisplay, then stretches the outer window and centres the
 * inner one, and leave puts the saved values back. Windows must be bound before enter, which
 * otherwise returns false without queuing a message. A screen that is too small sets a flag that
 * showPendingFailure later consumes.
 */
#include "app/FullScreen.h"

#include "window/Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

void zqut_FullScreen::clear() {
    outer = nullptr;
    inner = nullptr;
    screenWidth = 0;
    screenHeight = 0;
    active = false;
}

void zqut_FullScreen::bind(Fl_Window* newOuter, zq_Window* newInner) {
    outer = newOuter;
    inner = newInner;
    active = false;
}

bool zqut_FullScreen::changeDisplay(int mode, int width, int height) {
    if (mode == 0) {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        Fl::screen_xywh(x, y, w, h, outer ? outer->x() : 0, outer ? outer->y() : 0);
        if (w < width || h < height)
            return false;
        screenWidth = w;
        screenHeight = h;
        return true;
    }
    if (mode == 1) {
        screenWidth = 0;
        screenHeight = 0;
    }
    return true;
}

bool zqut_FullScreen::enter() {
    if (active)
        return true;
    if (!outer || !inner)
        return false;
    savedX = outer->x();
    savedY = outer->y();
    savedWidth = inner->w();
    savedHeight = inner->h();
    if (!changeDisplay(0, savedWidth, savedHeight)) {
        failureToShow = true;
        return false;
    }
    // The OpenGL window keeps its size while the screen-covering parent changes around it.
    outer->resizable(nullptr);
    outer->fullscreen();
    outer->color(FL_BLACK);
    outer->redraw();
    // Relies on the screen size changeDisplay has just stored: a 512 x 512 drawing area on a 1920
    // x 1080 screen lands at (704, 284).
    inner->resize((screenWidth - savedWidth) / 2, (screenHeight - savedHeight) / 2, savedWidth,
                  savedHeight);
    active = true;
    return true;
}

void zqut_FullScreen::showPendingFailure() {
    if (!failureToShow)
        return;
    failureToShow = false;
    fl_message_title("フルスクリーン化失敗");
    fl_message("%s", "この環境ではフルスクリーン化できませんでした。\n"
                     "画面のプロパティを確認するか、ウィンドウモードでプレイしてください。");
}

void zqut_FullScreen::leave() {
    if (!active)
        return;
    outer->fullscreen_off(savedX, savedY, savedWidth, savedHeight);
    inner->resize(0, 0, savedWidth, savedHeight);
    // Resizing is enabled again only after both windows have been given their old sizes, so that
    // FLTK does not scale the inner window along with its parent.
    outer->resizable(outer);
    changeDisplay(1, 0, 0);
    active = false;
}
