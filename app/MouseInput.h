#pragma once

class zq_Window;

// The mouse and Shift state the camera controller reads, so that it can be driven without a
// window. Buttons 0 left, 1 middle, 2 right; positions in window pixels, y downwards.
class zqut_MouseInput {
public:
    virtual ~zqut_MouseInput() = default;

    // With insideOnly, a cursor outside the window reads as no button down.
    virtual bool isMouseButtonDown(int button, bool insideOnly) const = 0;
    // With insideOnly, a cursor outside the window reads as (-1, -1).
    virtual void mousePosition(int& x, int& y, bool insideOnly) const = 0;
    // Wheel notches since the last call (positive towards the user); then 0 until the next.
    virtual int takeWheelDelta() = 0;
    // A zq_NamedKey.
    virtual bool isNamedKeyDown(int key, bool insideOnly) const = 0;
};

// Reads the mouse of an OpenGL window (not owned; it must outlive the reader), and the keys
// from the frame's keyboard snapshot (app/InputState.h), as the key phases do. Without a
// window: no button or key down, position (-1, -1), no wheel.
class zqut_WindowMouseInput : public zqut_MouseInput {
public:
    explicit zqut_WindowMouseInput(zq_Window* newWindow) : window(newWindow) {}

    bool isMouseButtonDown(int button, bool insideOnly) const override;
    void mousePosition(int& x, int& y, bool insideOnly) const override;
    int takeWheelDelta() override;
    bool isNamedKeyDown(int key, bool insideOnly) const override;

    zq_Window* window;
};
