/*
 * Drives a camera controller with a scripted mouse and checks where the camera ends up after pan,
 * zoom and orbit steps. A test sets the fake mouse's public fields, runs a whole frame or the zoom
 * step alone, then reads the camera position and the controller's state. A drag needs at least two
 * steps: the one that first sees the button down moves nothing, and later ones act on the mouse
 * movement since then. The expected numbers rest on the default divisors, by which 10 pixels pan
 * or zoom one unit and 200 pixels turn one radian.
 */
#include "app/CameraController.h"

#include "model/Model.h"
#include "tests/support/CaseName.h"
#include "tests/support/MathAssertions.h"
#include "window/NamedKey.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double tolerance = 1e-9;
// These numbers index FakeMouse::buttons and must agree with the controller's default button
// fields, which the first test pins down.
constexpr int left = 0;
constexpr int middle = 1;
constexpr int right = 2;

// The mouse as a test sets it; the wheel is taken once, like a window's.
class FakeMouse : public zqut_MouseInput {
public:
    bool isMouseButtonDown(int button, bool) const override {
        // Numbers outside 0 to 2 read as not pressed instead of indexing past the array.
        return button >= 0 && button < 3 && buttons[button];
    }
    void mousePosition(int& outX, int& outY, bool) const override {
        outX = x;
        outY = y;
    }
    int takeWheelDelta() override {
        // Reading clears the wheel, so a notch counts in one step only and a test must set it
        // again before each step that needs it.
        const int notches = wheel;
        wheel = 0;
        return notches;
    }
    bool isNamedKeyDown(int key, bool) const override {
        return shift && (key == ShiftLeft || key == ShiftRight);
    }

    bool buttons[3] = {false, false, false};
    int x = 0;
    int y = 0;
    int wheel = 0;
    bool shift = false;
};

// The application's default camera: 100 units in front of the origin, looking at it.
class CameraControl : public ::testing::Test {
protected:
    void SetUp() override { place(zq_Vector(0.0, 0.0, 100.0)); }

    void place(const zq_Vector& position) {
        // A failed ASSERT leaves only this helper, so a test body that calls it carries on. The
        // controller's focus is not reset here; the camera is aimed at the origin, which matches
        // as long as the test has not panned.
        ASSERT_TRUE(camera.glMoveTo(position));
        ASSERT_TRUE(camera.glFocus(0.0, 0.0, 0.0));
        ASSERT_TRUE(camera.glUpvec(0.0, 1.0, 0.0));
    }
    // One frame of the application: pan, zoom, rotate.
    void frame() {
        controller.panStep();
        controller.zoomStep();
        controller.rotateStep();
    }
    void moveMouse(int x, int y) {
        mouse.x = x;
        mouse.y = y;
    }
    // The camera still looks at the focus.
    ::testing::AssertionResult facesTheFocus() const {
        // Computed from the controller's own focus, so the check also holds after a pan has moved
        // that focus away from the origin.
        zq_Vector towards = controller.focus - camera.getPosition();
        towards.normalize();
        return sameVector(camera.getVec(), towards, tolerance);
    }

    // The mouse and camera must be declared before the controller, which is built from their
    // addresses and destroyed before them.
    FakeMouse mouse;
    zq_Model camera;
    zqut_CameraController controller{&mouse, &camera};
};

TEST_F(CameraControl, StartsWithTheDocumentedButtonsAndDivisors) {
    EXPECT_EQ(controller.window, nullptr);
    EXPECT_EQ(controller.camera, &camera);
    EXPECT_TRUE(sameVector(controller.focus, zq_Vector()));
    EXPECT_EQ(controller.rotateButton, right);
    EXPECT_EQ(controller.zoomButtonA, left);
    EXPECT_EQ(controller.zoomButtonB, right);
    EXPECT_EQ(controller.panButton, middle);
    EXPECT_FALSE(controller.insideOnly);
    EXPECT_EQ(controller.moveDivisor, 10.0);
    EXPECT_EQ(controller.rotateDivisor, 200.0);
    EXPECT_EQ(controller.minDistance, 1.0);
    EXPECT_FALSE(controller.inertia);
}

TEST_F(CameraControl, MiddleDragPansCameraAndFocusAgainstTheMouse) {
    moveMouse(100, 100);
    mouse.buttons[middle] = true;
    frame();
    EXPECT_TRUE(controller.panning);
    // The press only marks where the drag starts; the 100, 100 already on the mouse must not count
    // as movement.
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 100.0)));

    moveMouse(110, 100);
    frame();
    // Ten pixels to the right over a divisor of 10 shift the camera one unit to the left, so the
    // scene follows the mouse.
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(-1.0, 0.0, 100.0), tolerance));
    EXPECT_TRUE(sameVector(controller.focus, zq_Vector(-1.0, 0.0, 0.0), tolerance));
    EXPECT_NEAR((controller.focus - camera.getPosition()).length(), 100.0, tolerance);

    moveMouse(110, 120);
    frame();
    // Screen y grows downwards, so twenty pixels down raise the camera by two units.
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(-1.0, 2.0, 100.0), tolerance));
    EXPECT_TRUE(facesTheFocus());
}

TEST_F(CameraControl, ReleaseEndsTheDragAndTheNextOneStartsWhereItIsPressed) {
    moveMouse(100, 100);
    mouse.buttons[middle] = true;
    frame();
    mouse.buttons[middle] = false;
    frame();
    EXPECT_FALSE(controller.panning);

    // Moved while no button is down: if the old start at 100 were kept, the next press would pan
    // by 20 units.
    moveMouse(300, 300);
    mouse.buttons[middle] = true;
    frame();
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 100.0)));
    moveMouse(290, 300);
    frame();
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(1.0, 0.0, 100.0), tolerance));
}

struct OrbitCase {
    const char* name;
    int dx;
    int dy;
    zq_Vector position;
};

// The parameter comes in through WithParamInterface because CameraControl already derives from
// testing::Test, and TestWithParam would add a second such base.
class CameraOrbit : public CameraControl, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(CameraOrbit, RightDragTurnsTheCameraAboutTheFocus) {
    moveMouse(300, 300);
    mouse.buttons[right] = true;
    frame();
    moveMouse(300 + GetParam().dx, 300 + GetParam().dy);
    frame();
    EXPECT_TRUE(sameVector(camera.getPosition(), GetParam().position, tolerance));
    EXPECT_TRUE(facesTheFocus());
    // The spin is the last mouse step in pixels with its sign turned: 200 pixels left give a spin
    // of 200, which over the rotate divisor of 200 is one radian.
    EXPECT_EQ(controller.spinX, -GetParam().dx);
    EXPECT_EQ(controller.spinY, -GetParam().dy);
}

// One radian on the circle of radius 100, about 84.15 and 54.03. Both must stay above the table,
// as these values are initialised in the order they are written.
const double sine = 100.0 * std::sin(1.0);
const double cosine = 100.0 * std::cos(1.0);
const OrbitCase orbitCases[] = {
    {"TwoHundredPixelsLeftOrbitsOneRadian", -200, 0, {sine, 0.0, cosine}},
    {"TwoHundredPixelsRightOrbitsBack", 200, 0, {-sine, 0.0, cosine}},
    {"TwoHundredPixelsUpTiltsOneRadian", 0, -200, {0.0, -sine, cosine}},
};
INSTANTIATE_TEST_SUITE_P(Drags, CameraOrbit, ::testing::ValuesIn(orbitCases), CaseName());

TEST_F(CameraControl, InertiaKeepsTheLastStepTurningAfterTheRelease) {
    for (bool inertia : {false, true}) {
        SCOPED_TRACE(inertia ? "with inertia" : "without inertia");
        place(zq_Vector(0.0, 0.0, 100.0));
        controller.inertia = inertia;
        moveMouse(300, 300);
        mouse.buttons[right] = true;
        frame();
        moveMouse(100, 300);
        frame();
        mouse.buttons[right] = false;
        frame();
        frame();
        // The drag counts as over even while inertia goes on turning the camera.
        EXPECT_FALSE(controller.rotating);
        // The drag itself turns one radian; with inertia, each of the two frames after the release
        // adds another.
        const double turned = inertia ? 3.0 : 1.0;
        EXPECT_TRUE(sameVector(camera.getPosition(),
                               zq_Vector(100.0 * std::sin(turned), 0.0, 100.0 * std::cos(turned)),
                               1e-8));
    }
}

TEST_F(CameraControl, BothOuterButtonsStartAZoomAndAnOrbitInTheSameFrame) {
    moveMouse(100, 100);
    mouse.buttons[left] = true;
    mouse.buttons[right] = true;
    frame();
    // The right button belongs to the zoom pair and is also the rotate button, so one press starts
    // both.
    EXPECT_TRUE(controller.zooming);
    EXPECT_TRUE(controller.rotating);
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 100.0)));
}

TEST_F(CameraControl, WheelNotchMovesFiveUnitsButNotWithinFiveOfTheFocus) {
    mouse.wheel = 1;
    controller.zoomStep();
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 105.0), tolerance));
    mouse.wheel = -1;
    controller.zoomStep();
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 100.0), tolerance));

    place(zq_Vector(0.0, 0.0, 10.0));
    mouse.wheel = -1;
    controller.zoomStep();
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 5.0), tolerance));
    // Five more units would put the camera on the focus, so the whole notch is refused.
    mouse.wheel = -1;
    controller.zoomStep();
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 5.0), tolerance));
}

TEST_F(CameraControl, WheelBacksOutFromCloseButNeverCarriesTheCameraThroughTheFocus) {
    place(zq_Vector(0.0, 0.0, 3.0));
    // Two notches are ten units, which would end 7 units behind the focus. That is far enough away
    // by distance alone, so the side has to be checked as well.
    mouse.wheel = -2;
    controller.zoomStep();
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 3.0), tolerance));
    // Moving outwards is allowed even though the camera starts closer than five units.
    mouse.wheel = 1;
    controller.zoomStep();
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 8.0), tolerance));
}

// Zoom drags with both outer buttons, run through the zoom step alone so that the orbit the
// right button also starts does not move the camera.
class CameraZoomDrag : public CameraControl {
protected:
    void press(int x, int y) {
        moveMouse(x, y);
        mouse.buttons[left] = true;
        mouse.buttons[right] = true;
        controller.zoomStep();
    }
    void dragTo(int x, int y) {
        moveMouse(x, y);
        controller.zoomStep();
    }
    // A length does not tell on which side of the focus the camera is, so tests about passing
    // through it compare positions instead.
    double distance() const { return (controller.focus - camera.getPosition()).length(); }
};

TEST_F(CameraZoomDrag, UpOrRightMovesInAndDownOrLeftMovesBack) {
    press(100, 100);
    EXPECT_TRUE(controller.zooming);
    dragTo(110, 100);
    EXPECT_NEAR(distance(), 99.0, tolerance);
    dragTo(110, 80);
    EXPECT_NEAR(distance(), 97.0, tolerance);
    // Twenty pixels left give back 2 units and thirty pixels down give back 3, so 97 becomes 102.
    dragTo(90, 110);
    EXPECT_NEAR(distance(), 102.0, tolerance);
    EXPECT_TRUE(facesTheFocus());

    mouse.buttons[left] = false;
    dragTo(90, 110);
    EXPECT_FALSE(controller.zooming);
}

TEST_F(CameraZoomDrag, ShiftWithTheRightButtonZoomsToo) {
    moveMouse(100, 100);
    mouse.shift = true;
    mouse.buttons[right] = true;
    controller.zoomStep();
    EXPECT_TRUE(controller.zooming);
    dragTo(100, 90);
    EXPECT_NEAR(distance(), 99.0, tolerance);
    // Letting go of shift ends the zoom although the right button is still down, and the ten
    // pixels moved in that step are dropped.
    mouse.shift = false;
    dragTo(100, 80);
    EXPECT_FALSE(controller.zooming);
    EXPECT_NEAR(distance(), 99.0, tolerance);
}

TEST_F(CameraZoomDrag, StepThatWouldComeWithinTheMinimumIsUndoneWhole) {
    place(zq_Vector(0.0, 0.0, 3.0));
    press(100, 100);
    dragTo(110, 100);
    dragTo(120, 100);
    EXPECT_NEAR(distance(), 1.0, tolerance);
    // Distance 1 was still accepted; one more unit would reach 0, so this step has no effect.
    dragTo(130, 100);
    EXPECT_NEAR(distance(), 1.0, tolerance);

    place(zq_Vector(0.0, 0.0, 2.5));
    // Twenty pixels or more would leave at most half a unit. The camera keeps 2.5 rather than
    // being clamped to the minimum of 1.
    dragTo(150, 100);
    EXPECT_NEAR(distance(), 2.5, tolerance);
}

TEST_F(CameraZoomDrag, UndoingTheDragAlsoUndoesThatStepsWheelMove) {
    place(zq_Vector(0.0, 0.0, 20.0));
    press(100, 100);
    mouse.wheel = -1;
    // The notch takes 20 to 15 and the 145 pixels take a further 14.5, leaving 0.5. The camera
    // returns to 20, not to 15, though the drag alone would have stopped at an allowed 5.5.
    dragTo(245, 100);
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 20.0), tolerance));
}

TEST_F(CameraZoomDrag, FastDragDoesNotJumpThroughTheFocus) {
    place(zq_Vector(0.0, 0.0, 10.0));
    press(100, 100);
    // Fifteen units from a distance of 10 would land 5 behind the focus, beyond the minimum but on
    // the wrong side.
    dragTo(250, 100);
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 10.0), tolerance));
    EXPECT_TRUE(facesTheFocus());
}

TEST(CameraController, WithoutAWindowNothingMoves) {
    zq_Model camera;
    ASSERT_TRUE(camera.glMoveTo(0.0, 0.0, 100.0));
    // The cast picks the window constructor, since a bare nullptr would fit the mouse input
    // pointer just as well.
    zqut_CameraController controller(static_cast<zq_Window*>(nullptr), &camera);
    controller.panStep();
    controller.zoomStep();
    controller.rotateStep();
    EXPECT_FALSE(controller.panning || controller.zooming || controller.rotating);
    EXPECT_TRUE(sameVector(camera.getPosition(), zq_Vector(0.0, 0.0, 100.0)));
}

} // namespace
