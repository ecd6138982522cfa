#pragma once

#include "app/FrameRate.h"
#include "app/FullScreen.h"
#include "app/Guides.h"
#include "app/InputState.h"
#include "app/PadInput.h"
#include "model/Model.h"
#include "scene/Light.h"
#include "scene/Scene.h"

#include <memory>
#include <string>

class Fl_Window;
class zq_Window;
class zqut_CameraController;

// The framework object a game is built on. It owns the top-level window "ZQUT Window" with
// the OpenGL window inside, the scene that window shows with a default camera and a light,
// and what makes a frame: frame pacing, key phases, game pads, mouse camera control,
// full-screen switching and the axis and grid guides. A game derives from it, configures it
// once, then calls nextFrame once per frame.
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
    // Whether the mouse moves the default camera.
    void setCameraControl(bool on) { cameraControlEnabled = on; }
    // Adds the guides selected by the flag bits (1, 2, 4 the X, Y, Z axes; 8, 16, 32 the XZ,
    // XY, YZ grids) to the scene.
    void showAxesAndGrid(int flags);
    // The model the scene is seen through; the mouse keeps moving the default camera.
    void useCamera(zq_Model* model);
    void addModel(zq_Model* model) { scene.addModel(model); }
    void removeModel(zq_Model* model) { scene.removeModel(model); }
    // Shows the windows and opens the pad input.
    void show();

    // One frame: records the key phases' previous states, paces, draws when due (or when
    // forced), handles pending events, full-screen switching, pads and camera control.
    // False once no window of the process is shown any more.
    bool nextFrame(bool forceDraw);

    // Phases from the keyboard as the frame's start saw it, the same for every query of a frame.
    zqut_KeyPhase keyState(unsigned char code) const;
    zqut_KeyPhase specialKeyState(int namedKey) const;
    zqut_KeyPhase mouseButtonState(int button) const;

protected:
    // Takes this frame's look at the keyboard and mouse buttons for the phase queries.
    void recordInput();
    // Whether the keyboard focus is in the top-level window, as of the last handled events.
    bool hasFocus() const;

    std::unique_ptr<Fl_Window> mainWindow;
    std::unique_ptr<zq_Window> glWindow;
    zqut_FrameRate frameRate;
    zqut_Guides guides;
    std::unique_ptr<zqut_CameraController> cameraControl;
    zqut_FullScreen fullScreen;
    zq_Scene scene;
    zq_Light light{zq_ParallelLight};
    zq_Model camera;
    zq_Model lightModel;
    zq_Model* currentCamera = &camera;
    int frameRateValue = 60;
    bool cameraControlEnabled = false;
    zqut_PadInput pad;
    zqut_PadState padPrevious;
    zqut_PadState padCurrent;
    bool padAvailable = false;
};
