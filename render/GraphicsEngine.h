#pragma once

class zq_Scene;

// Turns a scene into OpenGL 1.x drawing calls. The window that embeds the engine calls it
// from its draw callback with the window's context current.
class zq_GraphicsEngine {
public:
    zq_GraphicsEngine() = default;
    virtual ~zq_GraphicsEngine() = default;

    // Called once by the window's constructor.
    void attach(int width, int height);
    void setDisplayLink(zq_Scene* scene) { displayLink = scene; }
    zq_Scene* getDisplayLink() const { return displayLink; }
    void resize(int width, int height);

    // Global state for a new context.
    void initGL();
    void drawFrame(bool selection);
    void drawEye(int eye);
    void releaseContext();

private:
    zq_Scene* displayLink = nullptr;
    int width = 0;
    int height = 0;
    bool resized = false;
};
