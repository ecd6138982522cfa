#include "window/Window.h"

#include "pick/PickList.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "platform/ScreenCapture.h"
#include "platform/Time.h"
#include "window/DisplayConnection.h"
#include "window/Print.h"
#include "window/internal/ReportWindows.h"

#include <FL/Fl.H>
#include <FL/gl.h>
#include <FL/x.H>

#include <algorithm>
#include <iterator>

namespace {
int liveWindows = 0;

// The key code of every keysym that readKeyStates asks about. Each lookup scans Xlib's whole
// keyboard mapping (the 336 of a frame took 0.6 ms), so they are made once, and again after a
// MappingNotify, on which FLTK has Xlib refresh its copy of the mapping.
struct KeyCodeTable {
    int keys[256] = {};
    int namedKeys[zq_NamedKeyCount] = {};
    const void* display = nullptr; // a new connection may be to another server
    bool stale = true;
    bool watching = false;
};
KeyCodeTable keyCodeTable;

int noteMappingChange(void* event, void*) {
    if (static_cast<const XEvent*>(event)->type == MappingNotify)
        keyCodeTable.stale = true;
    return 0; // FLTK handles the event as before
}

const KeyCodeTable& currentKeyCodes() {
    if (!keyCodeTable.watching) {
        Fl::add_system_handler(noteMappingChange, nullptr);
        keyCodeTable.watching = true;
    }
    if (keyCodeTable.stale || keyCodeTable.display != fl_display) {
        // As Fl::get_key answers on X: FLTK's key numbers are keysyms.
        const auto codeOf = [](int keysym) {
            return platform::keyCodeOf(fl_display, static_cast<unsigned long>(keysym));
        };
        for (int code = 0; code < 256; ++code)
            keyCodeTable.keys[code] = codeOf(code);
        for (int key = 0; key < zq_NamedKeyCount; ++key)
            keyCodeTable.namedKeys[key] = codeOf(zq_NamedKeyCode(key));
        keyCodeTable.display = fl_display;
        keyCodeTable.stale = false;
    }
    return keyCodeTable;
}

constexpr int glMode = FL_RGB | FL_DOUBLE | FL_DEPTH;
} // namespace

zq_Window::zq_Window(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h), zq_BaseObject(ZQ_TYPE_WINDOW), posX(x), posY(y), width(w),
      height(h) {
    copy_label(label);
    mode(glMode);
    engine.attach(w, h);
    // The facility's windows belong with the OpenGL window; they stay plugged in after the
    // last one goes, so that a later message opens the message window again.
    zq_PlugInReportWindows();
    ++liveWindows;
}

zq_Window::~zq_Window() {
    captureBuffer.setSize(0, 0);
    releaseContext();
    if (--liveWindows == 0)
        zq_ReleasePrintOutput();
}

int zq_Window::windowCount() {
    return liveWindows;
}

bool zq_Window::canDoOpenGL() {
    return Fl_Gl_Window::can_do(glMode) != 0;
}

void zq_Window::attachScene(zq_DisplayLink* scene) {
    engine.setDisplayLink(scene);
}

void zq_Window::resize(int x, int y, int w, int h) {
    posX = x;
    posY = y;
    width = w;
    height = h;
    engine.resize(w, h);
    Fl_Gl_Window::resize(x, y, w, h);
}

void zq_Window::flush() {
    // Mesa's software rasteriser sizes its buffers from a geometry query of the window and
    // takes garbage for the size when the window is gone, which corrupts the heap. The first
    // frame makes the context before binding it, which takes llvmpipe 10 to 20 ms: the server
    // is held from the check to the bind, so that no destroy falls in between.
    const bool binding = context() == nullptr;
    if (binding)
        platform::holdServer(fl_display);
    const bool present = platform::windowExists(fl_display, fl_xid(this));
    if (present && binding)
        make_current();
    if (binding)
        platform::releaseServer(fl_display);
    if (present)
        Fl_Gl_Window::flush();
}

void zq_Window::releaseContext() {
    // Texture objects can only be deleted in their own context; without one they are gone.
    if (context()) {
        make_current();
        engine.releaseContext();
    } else {
        engine.forgetContext();
    }
}

void zq_Window::draw() {
    // A context made anew after the first frame (the window was hidden and shown again) has
    // none of the textures of the old one.
    if (!context_valid() && drawn)
        engine.releaseContext();
    if (!valid()) {
        beforeInit();
        engine.initGL();
        afterInit();
    }
    beforeDraw();
    if (stereo) {
        glDrawBuffer(GL_BACK_LEFT);
        beforeLeftEye();
        engine.drawEye(0);
        afterLeftEye();
        glDrawBuffer(GL_BACK_RIGHT);
        beforeRightEye();
        engine.drawEye(1);
        afterRightEye();
    } else {
        engine.drawFrame(false);
    }
    afterDraw();
    drawn = true;
}

bool zq_Window::renderFrame(bool draw) {
    if (!parent())
        return false;
    if (!draw)
        return true;
    if (pacing != 0) {
        frameCheckTime = platform::timeGetTime();
        if (pacing & 2) {
            if (static_cast<std::uint32_t>(skipCount) * static_cast<std::uint32_t>(frameInterval) +
                    lastFrameTime <
                frameCheckTime) {
                ++skipCount;
                return true;
            }
            skipCount = 1;
        }
        if (pacing & 1) {
            while (frameCheckTime + 25u <
                   lastFrameTime + static_cast<std::uint32_t>(frameInterval)) {
                Fl::wait((lastFrameTime + static_cast<std::uint32_t>(frameInterval) -
                          frameCheckTime - 25u) /
                         1000.0);
                frameCheckTime = platform::timeGetTime();
            }
        }
    }
    redraw();
    if (pacing != 0)
        lastFrameTime = frameCheckTime;
    return true;
}

const Fl_Window* zq_Window::topLevel() const {
    const Fl_Window* top = this;
    while (top->window())
        top = top->window();
    return top;
}

bool zq_Window::isMouseInside() const {
    int screenX = 0;
    int screenY = 0;
    Fl::get_mouse(screenX, screenY);
    const Fl_Window* top = topLevel();
    const int px = screenX - top->x();
    const int py = screenY - top->y();
    return posX <= px && px < posX + width && posY <= py && py < posY + height;
}

bool zq_Window::isKeyDown(char key, bool insideOnly) const {
    if (insideOnly && !isMouseInside())
        return false;
    return Fl::get_key(static_cast<unsigned char>(key)) != 0;
}

void zq_Window::readKeyStates(std::uint8_t (&keys)[256],
                              std::uint8_t (&namedKeys)[zq_NamedKeyCount],
                              std::uint8_t (&scanCodes)[256]) const {
    std::fill(std::begin(keys), std::end(keys), 0);
    std::fill(std::begin(namedKeys), std::end(namedKeys), 0);
    std::fill(std::begin(scanCodes), std::end(scanCodes), 0);
    if (!zq_ConnectDisplay())
        return;
    std::uint8_t keyCodes[256] = {};
    platform::queryKeymap(fl_display, keyCodes);
    const KeyCodeTable& table = currentKeyCodes();
    const auto isDown = [&](int keyCode) {
        return keyCode > 0 && keyCode < 256 && keyCodes[keyCode] != 0;
    };
    for (int code = 0; code < 256; ++code)
        keys[code] = isDown(table.keys[code]) ? 1 : 0;
    for (int key = 0; key < zq_NamedKeyCount; ++key)
        namedKeys[key] = isDown(table.namedKeys[key]) ? 1 : 0;
    for (int keyCode = 0; keyCode < 256; ++keyCode)
        if (keyCodes[keyCode])
            if (const std::uint8_t scan = platform::scanCodeOf(keyCode))
                scanCodes[scan] = 1;
}

bool zq_Window::isNamedKeyDown(int key, bool insideOnly) const {
    const int code = zq_NamedKeyCode(key);
    if (code == 0)
        return false;
    if (insideOnly && !isMouseInside())
        return false;
    return Fl::get_key(code) != 0;
}

bool zq_Window::isMouseButtonDown(int button, bool insideOnly) const {
    if (button < 0 || button > 2)
        return false;
    if (insideOnly && !isMouseInside())
        return false;
    return (Fl::event_state() & (FL_BUTTON1 << button)) != 0;
}

void zq_Window::mousePosition(int& x, int& y, bool insideOnly) const {
    if (insideOnly && !isMouseInside()) {
        x = -1;
        y = -1;
        return;
    }
    const Fl_Window* top = topLevel();
    x = Fl::event_x_root() - top->x() - posX;
    y = Fl::event_y_root() - top->y() - posY;
}

int zq_Window::takeWheelDelta() {
    const int delta = Fl::e_dy;
    Fl::e_dy = 0;
    return delta;
}

char zq_Window::lastKey() {
    if (Fl::focus() && Fl::focus() == topLevel())
        lastKeyValue = static_cast<char>(Fl::event_key() & 0xff);
    return lastKeyValue;
}

void zq_Window::setPacingMode(int mode) {
    pacing = mode;
    if (mode != 0)
        lastFrameTime = platform::timeGetTime();
}

void zq_Window::setPacingInterval(int milliseconds) {
    if (milliseconds >= 0)
        frameInterval = milliseconds;
}

void zq_Window::waitForClick(int& x, int& y) {
    x = -1;
    y = -1;
    for (;;) {
        if (isMouseButtonDown(0, true))
            return;
        if (isMouseButtonDown(1, true) || isMouseButtonDown(2, true))
            return;
        // Events are handled as they come; the short wait keeps the loop from spinning.
        Fl::wait(0.01);
        if (!Fl::first_window())
            return;
        if (drawn) {
            int px;
            int py;
            mousePosition(px, py, true);
            x = px;
            y = py;
        }
    }
}

bool zq_Window::pick(zq_PickList& list, int pixelSize) {
    int x = -1;
    int y = -1;
    return pick(true, list, pixelSize, x, y);
}

bool zq_Window::pick(zq_PickList& list, int pixelSize, int x, int y) {
    return engine.pick(list, x, y, pixelSize);
}

bool zq_Window::pick(bool wait, zq_PickList& list, int pixelSize, int& x, int& y) {
    if (wait) {
        waitForClick(x, y);
        if (x < 0 || y < 0) {
            list.clear();
            return false;
        }
    }
    return engine.pick(list, x, y, pixelSize);
}

bool zq_Window::unprojectAtDistance(double x, double y, double distance, zq_Vector& point) const {
    return engine.getView().unprojectAtDistance(x, y, distance, point);
}

bool zq_Window::unprojectToPlane(double x, double y, const zq_Plane& plane,
                                 zq_Vector& point) const {
    return engine.getView().unprojectToPlane(x, y, plane, point);
}

bool zq_Window::projectToWindow(const zq_Vector& point, zq_Vector& windowPoint) const {
    return engine.getView().projectToWindow(point, windowPoint);
}

bool zq_Window::captureImage(zq_Image* image, int source) {
    // Mesa sizes its buffers from a geometry query of the window: for a window another client
    // destroyed, a capture would draw at a garbage size and answer with a picture of nothing.
    if (!image || !shown() || !platform::windowExists(fl_display, fl_xid(this)))
        return false;
    redraw();
    if (source == 2 || !valid()) {
        // Drawn and swapped now rather than at the next event loop: the screen shows the frame,
        // and FLTK has set the context up.
        flush();
    }
    if (source == 2) {
        XSync(fl_display, False);
        if (!image->setSize(w(), h()))
            return false;
        return platform::captureWindowArea(fl_display, fl_xid(this), w(), h(), image->editPixels());
    }
    // Mesa's software windows keep no front buffer to read back (it reads black after a swap),
    // so the frame is drawn into the back buffer and read there; for the front it is then
    // swapped to the front, where it is what the window shows.
    make_current();
    draw();
    glFinish();
    const bool read = engine.readBuffer(*image, 1, w(), h());
    if (source == 0)
        swap_buffers();
    return read;
}

bool zq_Window::captureToFile(const std::string& name, int format, int source) {
    if (!captureImage(&captureBuffer, source))
        return false;
    return captureBuffer.writeFile(name, format, 80);
}

void zq_Window::setStereo(bool on) {
    releaseContext();
    if (!on || !Fl_Gl_Window::can_do(mode() | FL_STEREO)) {
        // A display without a stereo visual keeps the window as it is.
        if (mode() & FL_STEREO)
            mode(mode() & ~FL_STEREO);
        Fl::check();
        stereo = false;
        return;
    }
    Fl_Window* top = const_cast<Fl_Window*>(topLevel());
    top->show();
    mode(mode() | FL_STEREO);
    Fl::check();
    GLboolean hasStereo = GL_FALSE;
    if (shown()) {
        make_current();
        glGetBooleanv(GL_STEREO, &hasStereo);
    }
    if (hasStereo)
        stereo = true;
    else
        setStereo(false);
}
