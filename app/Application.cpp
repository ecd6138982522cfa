#include "app/Application.h"

#include "app/CameraController.h"
#include "platform/ModulePath.h"
#include "scene/PresetMaterials.h"
#include "window/DisplayConnection.h"
#include "window/Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

zqut_Application::zqut_Application() : frameRate(60, true) {
    fullScreen.clear();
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

    zq_SetupPresetMaterials();

    lightModel.setShape(&light);
    lightModel.setMaterial(zqMaterial::White());
    lightModel.getMaterial().setAmbientDiffuse(1.0, 1.0, 1.0);
    lightModel.glMoveTo(0, 0, 0);
    lightModel.glFocus(-1, -1, -1);

    scene.setBlendMode(true);
    scene.setCamera(&camera);
    scene.addModel(&lightModel);
    glWindow->attachScene(&scene);

    frameRateValue = 60;
    frameRate.setSkipping(true);
    frameRate.setRate(60);

    camera.glMoveTo(0, 0, 100);
    camera.glFocus(0, 0, 0);
    camera.glUpvec(0, 1, 0);

    cameraControl = std::make_unique<zqut_CameraController>(glWindow.get(), &camera);
    cameraControlEnabled = false;
    currentCamera = &camera;

    // Keys already down at start are Held, never Pressed: the look at construction stands for
    // both the previous and the current states until the first frame takes its own.
    recordInput();
    recordInput();
    padAvailable = false;
}

zqut_Application::~zqut_Application() {
    pad.close();
    glWindow->hide();
    mainWindow->hide();
    cameraControl.reset();
    glWindow.reset();
    mainWindow.reset();
}

bool zqut_Application::canOpenWindows(std::string& problem) {
    if (!zq_ConnectDisplay(problem))
        return false;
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

void zqut_Application::showAxesAndGrid(int flags) {
    guides.addTo(scene, flags);
}

void zqut_Application::useCamera(zq_Model* model) {
    currentCamera = model;
    scene.setCamera(model);
}

void zqut_Application::show() {
    mainWindow->show();
    glWindow->show();
    if (pad.open() == zqut_PadInput::success) {
        padAvailable = true;
        pad.poll(zqut_CurrentInput().scanCodes, hasFocus());
        padCurrent = pad.padState(0);
        padPrevious = padCurrent;
    }
    fullScreen.bind(mainWindow.get(), glWindow.get());
}

bool zqut_Application::hasFocus() const {
    // FLTK follows the X focus from its focus events, so this asks the X server nothing.
    const Fl_Widget* focus = Fl::focus();
    return focus && focus->top_window() == mainWindow.get();
}

void zqut_Application::recordInput() {
    zqut_InputSnapshot now;
    glWindow->readKeyStates(now.keys, now.namedKeys, now.scanCodes);
    for (int button = 0; button < 3; ++button)
        now.buttons[button] = glWindow->isMouseButtonDown(button, false) ? 1 : 0;
    zqut_RecordPreviousStates(now);
}

zqut_KeyPhase zqut_Application::keyState(unsigned char code) const {
    return zqut_KeyState(code);
}

zqut_KeyPhase zqut_Application::specialKeyState(int namedKey) const {
    return zqut_SpecialKeyState(namedKey);
}

zqut_KeyPhase zqut_Application::mouseButtonState(int button) const {
    return zqut_MouseButtonState(button);
}

bool zqut_Application::nextFrame(bool forceDraw) {
    recordInput();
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

    const bool alt = zqut_NamedKeyDown(AltLeft) || zqut_NamedKeyDown(AltRight);
    if (alt && specialKeyState(Enter) == Pressed) {
        if (fullScreen.isActive())
            fullScreen.leave();
        else
            fullScreen.enter();
    }
    // The box of a failed switch waits for Enter to be up: this frame's events have then
    // delivered every press of it, auto-repeats included, to the main window, not the box.
    if (fullScreen.failurePending() && !zqut_NamedKeyDown(Enter))
        fullScreen.showPendingFailure();
    // Losing the keyboard focus ends full screen.
    if (fullScreen.isActive() && Fl::focus() != mainWindow.get())
        fullScreen.leave();

    if (padAvailable) {
        pad.poll(zqut_CurrentInput().scanCodes, hasFocus());
        padPrevious = padCurrent;
        padCurrent = pad.padState(0);
    }

    if (cameraControlEnabled) {
        cameraControl->panStep();
        cameraControl->zoomStep();
        cameraControl->rotateStep();
    }
    return true;
}
