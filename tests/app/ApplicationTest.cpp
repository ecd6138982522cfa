#include "app/Application.h"

#include "tests/support/FltkWindows.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/XClient.h"
#include "window/Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Reaches the members a test looks at.
class TestApplication : public zqut_Application {
public:
    Fl_Window& top() { return *mainWindow; }
    zq_Window& gl() { return *glWindow; }
    zq_Scene& theScene() { return scene; }
    zq_Model& defaultCamera() { return camera; }
    zq_Model& lightCarrier() { return lightModel; }
    void drawEveryFrame() { frameRateValue = 0; }
    const zqut_PadState& padZero() const { return padCurrent; }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.ok()) << "no X display"; }
    void TearDown() override {
        for (const char* key : {"z", "Return", "Alt_L", "Up", "KP_6"})
            display.keyUp(key);
        pumpEvents(0.02);
    }

    XClient display; // the test's own connection, for the keyboard
};

TEST_F(ApplicationTest, StartsWithALightAndADefaultCameraLookingAtTheOrigin) {
    TestApplication app;
    zq_Scene& scene = app.theScene();
    ASSERT_EQ(scene.getLightList().size(), 1u);
    EXPECT_EQ(scene.getLightList().front(), &app.lightCarrier());
    EXPECT_TRUE(scene.getModelList().empty());
    EXPECT_EQ(scene.getCamera(), &app.defaultCamera());
    EXPECT_TRUE(scene.getBlendMode());
    EXPECT_TRUE(sameVector(app.defaultCamera().getPosition(), {0, 0, 100}));
    EXPECT_TRUE(sameVector(app.defaultCamera().getVec(), {0, 0, -1}));
    zq_Vector shine = app.lightCarrier().getInhVec();
    shine.normalize();
    const double third = 1.0 / std::sqrt(3.0);
    EXPECT_TRUE(sameVector(shine, {-third, -third, -third}, 1e-12));
    const zq_Color& lightColour = app.lightCarrier().getInhMaterial().getDiffuse();
    EXPECT_EQ(lightColour, zq_Color(1, 1, 1, 1));
    EXPECT_EQ(app.top().label(), std::string("ZQUT Window"));
}

TEST_F(ApplicationTest, ResizedWindowIsFilledByTheOpenGLWindow) {
    TestApplication app;
    app.resizeWindow(800, 600);
    app.show();
    pumpEvents(0.1);
    EXPECT_EQ(app.top().w(), 800);
    EXPECT_EQ(app.top().h(), 600);
    EXPECT_EQ(app.gl().x(), 0);
    EXPECT_EQ(app.gl().y(), 0);
    EXPECT_EQ(app.gl().w(), 800);
    EXPECT_EQ(app.gl().h(), 600);
}

// Each frame's phases come from one look at the keyboard when the frame starts: a key that
// goes down after the game asked in one frame is Pressed in the next, once.
TEST_F(ApplicationTest, KeyPhasesGoPressedHeldReleasedIdleOnePhasePerFrame) {
    TestApplication app;
    app.show();
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.keyState('z'), Idle);
    display.keyDown("z");
    EXPECT_EQ(app.keyState('z'), Idle) << "a frame answers from its own look";
    std::string phases;
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(app.nextFrame(false));
        const zqut_KeyPhase first = app.keyState('z');
        EXPECT_EQ(app.keyState('z'), first) << "asking twice in a frame answers the same";
        phases += std::to_string(first);
    }
    EXPECT_EQ(phases, "2333") << "Pressed once, then Held";
    display.keyUp("z");
    EXPECT_EQ(app.keyState('z'), Held);
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.keyState('z'), Released);
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.keyState('z'), Idle);
    EXPECT_EQ(app.keyState(255), Idle);
}

TEST_F(ApplicationTest, KeyPressedAndReleasedBetweenTwoFramesIsNeverSeen) {
    TestApplication app;
    app.show();
    ASSERT_TRUE(app.nextFrame(false));
    display.keyDown("z");
    display.keyUp("z");
    EXPECT_EQ(app.keyState('z'), Idle);
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.keyState('z'), Idle);
}

// Asking the X server for every query was a round trip each, and the cause of lost presses.
TEST_F(ApplicationTest, KeyQueriesAskTheXServerNothing) {
    TestApplication app;
    app.show();
    ASSERT_TRUE(app.nextFrame(false));
    const unsigned long before = XNextRequest(fl_display);
    for (const unsigned char key : {'z', 'a', 's', ' '})
        app.keyState(key);
    for (const int key : {Up, Down, Left, Right, Enter, AltLeft})
        app.specialKeyState(key);
    EXPECT_EQ(XNextRequest(fl_display), before);
}

// Pad 0 comes from the frame's look at the keyboard, and only while the window has the focus.
TEST_F(ApplicationTest, PadZeroFollowsTheFramesKeysWhileTheWindowHasTheFocus) {
    TestApplication app;
    app.show();
    pumpEvents(0.1);
    ASSERT_TRUE(display.focus(fl_xid(&app.top())));
    display.keyDown("Up");
    display.keyDown("KP_6");
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.padZero().up, 1);
    EXPECT_EQ(app.padZero().vertical[0], -1000);
    EXPECT_EQ(app.padZero().hat, 9000);

    Fl_Window other(10, 10, 100, 100, "other window");
    other.show();
    pumpEvents(0.1);
    ASSERT_TRUE(display.focus(fl_xid(&other)));
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.padZero().up, 0) << "the keys are still down, but for another window";
    EXPECT_EQ(app.padZero().hat, -1);

    ASSERT_TRUE(display.focus(fl_xid(&app.top())));
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.padZero().up, 1);
    display.keyUp("Up");
    display.keyUp("KP_6");
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.padZero().up, 0);
    EXPECT_EQ(app.padZero().hat, -1);
}

TEST_F(ApplicationTest, KeyHeldBeforeStartIsHeldInTheFirstFrame) {
    display.keyDown("Return");
    TestApplication app;
    app.show();
    EXPECT_EQ(app.specialKeyState(Enter), Held);
    ASSERT_TRUE(app.nextFrame(false));
    EXPECT_EQ(app.specialKeyState(Enter), Held);
    display.keyUp("Return");
}

// A player holding Alt+Enter on a screen smaller than the drawing area: the failure box is
// modal, so the frames stop while it is shown; a timer running in every event loop plays the
// keys and watches the box meanwhile.
class FullScreenFailure {
public:
    explicit FullScreenFailure(XClient& keys)
        : keyboard(keys), start(std::chrono::steady_clock::now()) {
        Fl::add_timeout(tick, step, this);
    }
    ~FullScreenFailure() { Fl::remove_timeout(step, this); }

    static constexpr double tick = 0.02;
    bool done = false;
    double boxShown = -1;   // seconds from the start until the box appeared
    double boxGone = -1;    // until it closed
    double freshPress = -1; // until Enter was pressed again, after the first press ended

private:
    static void step(void* data) {
        auto* self = static_cast<FullScreenFailure*>(data);
        self->advance();
        if (!self->done)
            Fl::repeat_timeout(tick, step, data);
    }

    void advance() {
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool shown = findShownWindow("フルスクリーン化失敗") != nullptr;
        if (shown && boxShown < 0)
            boxShown = now;
        if (!shown && boxShown >= 0 && boxGone < 0)
            boxGone = now;
        if (phase == 0 && now > 0.1) {
            // Held past the keyboard's auto-repeat delay, as a slow hand does.
            keyboard.keyDown("Alt_L");
            keyboard.keyDown("Return");
            phase = 1;
        } else if (phase == 1 && now > 1.2) {
            keyboard.keyUp("Return");
            keyboard.keyUp("Alt_L");
            phase = 2;
        } else if (phase == 2 && now > 2.0) {
            if (shown) {
                freshPress = now;
                keyboard.tap("Return");
            }
            phase = 3;
        } else if (phase == 3 && now > 2.6) {
            done = true;
        }
    }

    XClient& keyboard;
    std::chrono::steady_clock::time_point start;
    int phase = 0;
};

TEST_F(ApplicationTest, FullScreenFailureBoxIsNotClosedByTheEnterThatOpenedIt) {
    TestApplication app;
    app.resizeWindow(Fl::w() + 100, Fl::h() + 100); // cannot fit the screen
    app.show();
    pumpEvents(0.1);
    ASSERT_TRUE(display.focus(fl_xid(&app.top())));
    FullScreenFailure player(display);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (!player.done && std::chrono::steady_clock::now() < end)
        ASSERT_TRUE(app.nextFrame(false));
    ASSERT_GE(player.boxShown, 0) << "no failure box appeared";
    ASSERT_GE(player.freshPress, 0)
        << "the box closed at " << player.boxGone << " s, before Enter was pressed again";
    EXPECT_GT(player.boxGone, player.freshPress) << "a new press of Enter closes it";
    EXPECT_EQ(app.top().w(), Fl::w() + 100) << "the window is as it was";
}

TEST_F(ApplicationTest, ClosingTheWindowEndsTheFrames) {
    TestApplication app;
    app.show();
    ASSERT_TRUE(app.nextFrame(false));
    app.top().do_callback(); // what the close box does
    EXPECT_FALSE(app.nextFrame(false));
}

TEST_F(ApplicationTest, WithoutPacingEveryFrameDraws) {
    TestApplication app;
    app.drawEveryFrame();
    app.show();
    pumpEvents(0.1);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(app.nextFrame(false));
        EXPECT_TRUE(app.gl().hasDrawn());
    }
}

} // namespace
