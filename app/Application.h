#pragma once

#include "app/FrameRate.h"
#include "scene/Scene.h"

#include <memory>
#include <string>

class Fl_Window;
class zq_Window;

// The framework object a game is built on: it owns the top-level window "ZQUT Window" with
// the OpenGL window inside, the scene that window shows and the frame-rate controller. A game
// derives from it, configures it once, then calls nextFrame once per frame.
class zqut_Application {
public:
    zqut_Application();
    ~zqut_Application();
    zqut_Application(const zqut_Application&) = delete;
    zqut_Application& operator=(const zqut_Application&) = delete;

    // Connects to the X display and checks that it offers OpenGL; `problem` says why not.
    static bool canOpenWindows(std::string& problem);

    // Resizes the top-level window keeping its position, and the OpenGL window to fill it.
    void resizeWindow(int width, int height);
    void setBackgroundColor(double red, double green, double blue);
    void show();

    // One frame: paces, draws when due (or when forced), handles pending events.
    // False once no window of the process is shown any more.
    bool nextFrame(bool forceDraw);

protected:
    std::unique_ptr<Fl_Window> mainWindow;
    std::unique_ptr<zq_Window> glWindow;
    zqut_FrameRate frameRate;
    zq_Scene scene;
    int frameRateValue = 60;
};
