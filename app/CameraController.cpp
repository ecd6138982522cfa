/*
 * Each step method moves the camera by the mouse's travel since the last recorded position, using
 * a flag to tell a new drag from a running one. All three share lastX, lastY and the focus, so
 * their order matters. zoomStep must run before rotateStep: in a left-and-right drag it updates
 * the last position first, leaving rotateStep a zero difference unless the mouse moves between the
 * two reads.
 */
#include "app/CameraController.h"

#include "math/Matrix.h"
#include "model/Model.h"
#include "window/NamedKey.h"

namespace {

// One wheel notch moves the camera this far, and never closer than this to the focus.
constexpr double wheelStep = 5.0;
constexpr double wheelMinimumDistance = 5.0;

} // namespace

// The input pointer refers to this object's own windowInput, so a copied controller would read
// through the other object's member.
zqut_CameraController::zqut_CameraController(zq_Window* newWindow, zq_Model* newCamera)
    : window(newWindow), camera(newCamera), windowInput(newWindow), input(&windowInput) {}

zqut_CameraController::zqut_CameraController(zqut_MouseInput* newInput, zq_Model* newCamera)
    : window(nullptr), camera(newCamera), windowInput(nullptr), input(newInput) {}

bool zqut_CameraController::isDown(std::int32_t button) const {
    return input->isMouseButtonDown(button, insideOnly);
}

void zqut_CameraController::readPosition(std::int32_t& x, std::int32_t& y) const {
    input->mousePosition(x, y, insideOnly);
}

void zqut_CameraController::panStep() {
    if (camera == nullptr)
        return;
    const bool down = isDown(panButton);
    if (!panning && down) {
        readPosition(lastX, lastY);
        panning = true;
        return;
    }
    if (!(panning && down)) {
        panning = false;
        return;
    }
    const zq_Vector start = camera->getPosition();
    readPosition(currentX, currentY);
    camera->loTranslate(-static_cast<double>(currentX - lastX) / moveDivisor,
                        static_cast<double>(currentY - lastY) / moveDivisor, 0.0);
    // Adding the camera's actual displacement keeps its offset from the focus, and so the orbit
    // radius, unchanged. Dragging 40 pixels right shifts both by 4 units at the default divisor.
    focus += camera->getPosition() - start;
    lastX = currentX;
    lastY = currentY;
}

void zqut_CameraController::zoomStep() {
    if (camera == nullptr)
        return;
    const zq_Vector start = camera->getPosition();
    const bool shift =
        input->isNamedKeyDown(ShiftLeft, false) || input->isNamedKeyDown(ShiftRight, false);

    const int wheel = input->takeWheelDelta();
    if (wheel != 0) {
        camera->loTranslate(0.0, 0.0, wheel * wheelStep);
        undoIfTooClose(start, start, wheelMinimumDistance);
    }

    const bool dragging =
        (isDown(zoomButtonA) && isDown(zoomButtonB)) || (shift && isDown(rotateButton));
    if (!zooming && dragging) {
        readPosition(lastX, lastY);
        zooming = true;
        return;
    }
    if (zooming && dragging) {
        readPosition(currentX, currentY);
        const zq_Vector beforeDrag = camera->getPosition();
        camera->loTranslate(0.0, 0.0,
                            static_cast<double>(currentY - lastY) / moveDivisor +
                                static_cast<double>(lastX - currentX) / moveDivisor);
        // The path is measured from beforeDrag because the wheel move already passed its own
        // limit, but start is restored, so a refused drag cancels the wheel move too.
        undoIfTooClose(beforeDrag, start, minDistance);
        // This advances even after an undone move, so refused pixels do not pile up and reversing
        // the drag acts at once.
        lastX = currentX;
        lastY = currentY;
        return;
    }
    zooming = false;
}

void zqut_CameraController::rotateStep() {
    if (camera == nullptr)
        return;
    const bool down = isDown(rotateButton);
    if (!rotating && down) {
        readPosition(lastX, lastY);
        rotating = true;
        spinX = 0;
        spinY = 0;
        return;
    }
    if (rotating && down) {
        readPosition(currentX, currentY);
        turn(lastX - currentX, lastY - currentY);
        spinX = lastX - currentX;
        spinY = lastY - currentY;
        lastX = currentX;
        lastY = currentY;
        return;
    }
    rotating = false;
    if (inertia && (spinX != 0 || spinY != 0))
        turn(spinX, spinY);
}

void zqut_CameraController::turn(std::int32_t across, std::int32_t up) {
    camera->glRotateWithVec(focus, zq_Y, across / rotateDivisor);
    // Taken after the first turn, because that turn changes the view direction the tilt axis
    // depends on.
    const zq_Vector right = camera->getVec() ^ camera->getUpvec();
    camera->glRotateWithVec(focus, focus + right, up / rotateDivisor);
}

bool zqut_CameraController::undoIfTooClose(const zq_Vector& from, const zq_Vector& restore,
                                           double limit) {
    const zq_Vector to = camera->getPosition();
    bool tooClose = (focus - to).length() < limit;
    // A long step can pass through the focus and end far enough beyond it; the closest point
    // of the move counts, unless that is where it started (moving away from the focus).
    const zq_Vector move = to - from;
    const double moveSquared = move.lengthSquared();
    if (!tooClose && moveSquared > 0.0) {
        // The fraction of the move at which it passes nearest the focus; the test above keeps the
        // divisor from being zero. Four wheel notches from distance 10 straight through the focus
        // cover 20 units and end 10 away again, but along is 10 * 20 / 400 = 0.5, where the
        // distance is 0, so the move is undone.
        const double along = ((focus - from) * move) / moveSquared;
        if (along > 0.0 && along < 1.0)
            tooClose = (focus - (from + move * along)).length() < limit;
    }
    if (tooClose)
        camera->glMoveTo(restore);
    return tooClose;
}
