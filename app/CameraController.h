#pragma once

#include "app/MouseInput.h"
#include "math/Vector.h"

#include <cstdint>

class zq_Model;
class zq_Window;

// Turns mouse drags and the wheel into camera motion about a focus point: the middle button
// pans, the right button orbits, the wheel, left and right together or Shift with the right
// button dolly towards or away from the focus. Each drag starts in the step its buttons are
// first seen down, which only records the position, and ends when they are no longer down.
class zqut_CameraController {
public:
    // Reads the mouse of the window; neither the window nor the camera is owned.
    zqut_CameraController(zq_Window* window, zq_Model* camera);
    // Reads the mouse through `input` instead (not owned).
    zqut_CameraController(zqut_MouseInput* input, zq_Model* camera);
    zqut_CameraController(const zqut_CameraController&) = delete;
    zqut_CameraController& operator=(const zqut_CameraController&) = delete;

    // Middle-button drag: moves camera and focus in the camera's plane against the drag, one
    // unit per moveDivisor pixels, so that the scene follows the mouse.
    void panStep();
    // Wheel: 5 units along the line of sight per notch, refused within 5 units of the focus.
    // Drag: one unit per moveDivisor pixels, down or left backwards; a step that would come
    // within minDistance of the focus is undone together with this step's wheel move. A zoom
    // move that would carry the camera through the focus is undone as well.
    void zoomStep();
    // Right-button drag: orbits about the vertical through the focus by one radian per
    // rotateDivisor pixels across, and tilts about the camera's horizontal through it by those
    // up or down. With inertia, the last drag step repeats every step after the release.
    void rotateStep();

    zq_Window* window;
    zq_Model* camera;
    zq_Vector focus{0.0, 0.0, 0.0};
    std::int32_t currentX = 0;
    std::int32_t currentY = 0;
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    std::int32_t spinX = 0;
    std::int32_t spinY = 0;
    bool rotating = false;
    bool zooming = false;
    bool panning = false;
    std::int32_t rotateButton = 2;
    std::int32_t zoomButtonA = 0;
    std::int32_t zoomButtonB = 2;
    std::int32_t panButton = 1;
    bool insideOnly = false;
    double moveDivisor = 10.0;
    double rotateDivisor = 200.0;
    double minDistance = 1.0;
    bool inertia = false;

private:
    bool isDown(std::int32_t button) const;
    void readPosition(std::int32_t& x, std::int32_t& y) const;
    // Orbits by across and tilts by up, in pixels.
    void turn(std::int32_t across, std::int32_t up);
    // Moves the camera back to `restore` when the move from `from` to where it now is came
    // within `limit` of the focus; true when it did.
    bool undoIfTooClose(const zq_Vector& from, const zq_Vector& restore, double limit);

    zqut_WindowMouseInput windowInput;
    zqut_MouseInput* input;
};
