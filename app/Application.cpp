#include "app/Application.h"

#include "platform/Display.h"
#include "platform/ModulePath.h"
#include "window/Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

zqut_Application::zqut_Application() : frameRate(60, true) {
    platform::enterModuleFolder();

    mainWindow = std::make_unique<Fl_Window>(512, 512, "ZQUT Window");
    glWindow = std::make_unique<zq_Window>(0, 0, 512, 512, "ZQ Window");
    glWindow->end();
    mainWindow->end();
    // Closing hides the OpenGL window before its parent, so that no frame is swapped onto
    // a native window that is already gone.
    mainWindow->callback(
        [](Fl_Widget* window, void* data) {
            static_cast<zq_Window*>(data)->hide();
            window->hide();
        },
        glWindow.get());

    scene.setBlendMode(true);
    glWindow->attachScene(&scene);

    frameRateValue = 60;
    frameRate.setSkipping(true);
    frameRate.setRate(60);
}

zqut_Application::~zqut_Application() {
    glWindow->hide();
    mainWindow->hide();
    glWindow.reset();
    mainWindow.reset();
}

bool zqut_Application::canOpenWindows(std::string& problem) {
    _XDisplay* probe = platform::openDisplay(problem);
    if (!probe)
        return false;
    // FLTK opens its own connection (with its error handlers and locale) while the probe is
    // still connected: an idle X server resets when its last client leaves and refuses
    // connections meanwhile.
    fl_open_display();
    platform::closeDisplay(probe);
    if (!zq_Window::canDoOpenGL()) {
        problem = "the X display offers no OpenGL visual";
        return false;
    }
    return true;
}

void zqut_Application::resizeWindow(int width, int height) {
    mainWindow->resize(mainWindow->x(), mainWindow->y(), width, height);
    glWindow->resize(0, 0, width, height);
}

void zqut_Application::setBackgroundColor(double red, double green, double blue) {
    scene.setBackgroundColor(static_cast<float>(red), static_cast<float>(green),
                             static_cast<float>(blue));
}

void zqut_Application::show() {
    mainWindow->show();
    glWindow->show();
}

bool zqut_Application::nextFrame(bool forceDraw) {
    if (frameRateValue != 0)
        frameRate.waitFrame();

    if (!mainWindow->shown()) {
        // Closed by the user while another window (a message window) stays open: wait for
        // events without drawing. With nothing left to wait for, the game is over.
        if (!Fl::first_window())
            return false;
        return Fl::wait() != 0;
    }

    if (frameRate.shouldDraw() || frameRateValue == 0 || forceDraw)
        glWindow->renderFrame(true);

    if (Fl::check() == 0)
        return false;
    return true;
}
