#pragma once

#include "image/Image.h"
#include "math/Vector.h"
#include "render/GraphicsEngine.h"
#include "shape/BaseObject.h"
#include "window/NamedKey.h"

#include <FL/Fl_Gl_Window.H>

#include <cstdint>
#include <string>

class zq_DisplayLink;
class zq_PickList;
class zq_Plane;

// The toolkit's OpenGL window: an FLTK child window that owns a graphics engine, draws the
// attached scene from the draw callback and answers keyboard and mouse state queries.
class zq_Window : public Fl_Gl_Window, public zq_BaseObject {
public:
    zq_Window(int x, int y, int width, int height, const char* label);
    ~zq_Window() override;

    // What the window draws (not owned).
    void attachScene(zq_DisplayLink* scene);
    // Stores the rectangle, tells the engine the new size, then resizes the FLTK window.
    void resize(int x, int y, int width, int height) override;
    // Draws a requested frame (the toolkit calls it), unless the native window is gone: the
    // toolkit learns of a window another client destroyed only with its next events, and
    // until then its frames are dropped.
    void flush() override;

    // Requests a redraw (drawn when the toolkit next handles events). False when the window
    // has no parent; with draw false nothing is requested.
    bool renderFrame(bool draw);

    bool isKeyDown(char key, bool insideOnly) const;
    // Every character key (codes 0 ... 255) and every named key as isKeyDown and
    // isNamedKeyDown would answer them now, and every key by its PC scan code (see
    // platform::scanCodeOf), all from one look at the keyboard (one X round trip). Nothing is
    // down without a display.
    void readKeyStates(std::uint8_t (&keys)[256], std::uint8_t (&namedKeys)[zq_NamedKeyCount],
                       std::uint8_t (&scanCodes)[256]) const;
    bool isNamedKeyDown(int key, bool insideOnly) const;
    // Buttons 0 left, 1 middle, 2 right, as seen in the last handled event.
    bool isMouseButtonDown(int button, bool insideOnly) const;
    // The last handled event's position in window coordinates; (-1, -1) with insideOnly
    // while the cursor is outside.
    void mousePosition(int& x, int& y, bool insideOnly) const;
    // Vertical wheel notches of the last wheel event (positive towards the user), once.
    int takeWheelDelta();
    bool isMouseInside() const;

    // The last key pressed while this window's top-level window had the keyboard focus.
    char lastKey();

    // Pacing of renderFrame: 0 off, bit 1 waits for the frame time, bit 2 skips late frames.
    void setPacingMode(int mode);
    int pacingMode() const { return pacing; }
    // Milliseconds; negative values are ignored.
    void setPacingInterval(int milliseconds);
    int pacingInterval() const { return frameInterval; }
    int skippedFrames() const { return skipCount - 1; }

    // Handles events until a button goes down inside the window, or no window is left;
    // the position is the last one seen inside the window, (-1, -1) before any.
    void waitForClick(int& x, int& y);

    // The models under a square region of pixelSize pixels (see zq_PickList::pick), nearest
    // first: at the position of a click that this call waits for (waitForClick; false when it
    // ends without a position), at (x, y), or, with `wait`, at a click whose position then goes
    // to x and y. False before the first frame, without a scene, or for refused arguments.
    bool pick(zq_PickList& list, int pixelSize);
    bool pick(zq_PickList& list, int pixelSize, int x, int y);
    bool pick(bool wait, zq_PickList& list, int pixelSize, int& x, int& y);

    // Conversions between window coordinates (pixels from the top left, integers at pixel
    // centres, as mousePosition gives them) and the world, through the camera and projection
    // the window last drew with (see zq_View). False before the first frame.
    bool unprojectAtDistance(double x, double y, double distance, zq_Vector& point) const;
    bool unprojectToPlane(double x, double y, const zq_Plane& plane, zq_Vector& point) const;
    bool projectToWindow(const zq_Vector& point, zq_Vector& windowPoint) const;

    // The window's picture as it is drawn now: source 0 the frame drawn and shown (the front
    // buffer), 2 what the screen shows at the window's place (other windows over it included),
    // any other source the frame drawn into the back buffer but not shown. False for no image,
    // a window that is not shown, or a picture the image cannot take.
    bool captureImage(zq_Image* image, int source);
    // Captures into the window's capture buffer, then writes it: format 1 PNG, 2 JPEG of
    // quality 80, any other value BMP. False when either step fails (the writer reports).
    bool captureToFile(const std::string& name, int format, int source);
    const zq_Image& getCaptureBuffer() const { return captureBuffer; }

    void setArrayMode(bool on) { engine.setArrayMode(on); }
    bool getArrayMode() const { return engine.getArrayMode(); }
    // Quad-buffered stereo, when the display offers it; otherwise it stays off.
    void setStereo(bool on);
    bool getStereo() const { return stereo; }
    // Frees the engine's context resources (in its context, made current for it).
    void releaseContext();

    zq_GraphicsEngine& getEngine() { return engine; }
    bool hasDrawn() const { return drawn; }

    // The number of zq_Window objects alive in the process.
    static int windowCount();
    // Whether the display offers an OpenGL visual for this window's mode.
    static bool canDoOpenGL();

protected:
    void draw() override;

    virtual void beforeInit() {}
    virtual void afterInit() {}
    virtual void beforeDraw() {}
    virtual void afterDraw() {}
    virtual void beforeLeftEye() {}
    virtual void afterLeftEye() {}
    virtual void beforeRightEye() {}
    virtual void afterRightEye() {}

private:
    const Fl_Window* topLevel() const;

    zq_GraphicsEngine engine;
    zq_Image captureBuffer;
    bool drawn = false;
    // The rectangle inside the parent as last set; named apart from Fl_Widget::x() and kin.
    int posX;
    int posY;
    int width;
    int height;
    char lastKeyValue = 0;
    int pacing = 0;
    std::uint32_t frameCheckTime = 0;
    std::uint32_t lastFrameTime = 0;
    int frameInterval = 0;
    int skipCount = 0;
    bool stereo = false;
};
