#include "window/Window.h"

#include "scene/Scene.h"
#include "tests/support/FltkWindows.h"
#include "tests/support/Process.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

// Counts the hooks a derived window sees.
class CountingWindow : public zq_Window {
public:
    using zq_Window::zq_Window;
    int inits = 0;
    int afterInits = 0;
    int draws = 0;
    int afterDraws = 0;

protected:
    void beforeInit() override { ++inits; }
    void afterInit() override { ++afterInits; }
    void beforeDraw() override { ++draws; }
    void afterDraw() override { ++afterDraws; }
};

void xdotool(const std::string& arguments) {
    commandOutput("xdotool " + arguments);
}

// A top-level window at (100, 100) with an OpenGL window at (20, 10) inside it.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        top = std::make_unique<Fl_Window>(100, 100, 240, 180, "window test");
        gl = new CountingWindow(20, 10, 160, 120, "ZQ Window");
        gl->end();
        top->end();
        scene.setBackgroundColor(0.3f, 0.6f, 0.8f);
        gl->attachScene(&scene);
        top->show();
        gl->show();
        waitFor([&] { return gl->hasDrawn(); });
        ASSERT_TRUE(gl->hasDrawn());
        // Without a window manager the window lands where it asked to be.
        xdotool("mousemove 0 0");
        pumpEvents(0.05);
    }

    void TearDown() override {
        xdotool("keyup a keyup Shift_L keyup Up mouseup 1 mouseup 2 mouseup 3");
        pumpEvents(0.05);
        top.reset(); // deletes the OpenGL child too
    }

    template <class Condition> void waitFor(Condition condition) {
        for (int i = 0; i < 200 && !condition(); ++i)
            Fl::wait(0.01);
    }

    // Moves the pointer to a point of the OpenGL window.
    void pointAt(int x, int y) {
        xdotool("mousemove " + std::to_string(100 + 20 + x) + " " + std::to_string(100 + 10 + y));
        pumpEvents(0.05);
    }

    // The X window id of the top-level window, as xdotool names it.
    static std::string topId() {
        std::string id = commandOutput("xdotool search --onlyvisible --name '^window test$'");
        return id.substr(0, id.find('\n'));
    }

    zq_Scene scene;
    std::unique_ptr<Fl_Window> top;
    CountingWindow* gl = nullptr;
};

TEST_F(WindowTest, KeysHeldAnywhereAreSeenUnlessOnlyInsideCounts) {
    EXPECT_FALSE(gl->isKeyDown('a', false));
    xdotool("keydown a keydown Shift_L keydown Up");
    pumpEvents(0.05);
    EXPECT_TRUE(gl->isKeyDown('a', false));
    EXPECT_TRUE(gl->isNamedKeyDown(ShiftLeft, false));
    EXPECT_TRUE(gl->isNamedKeyDown(Up, false));
    EXPECT_FALSE(gl->isNamedKeyDown(Down, false));
    EXPECT_FALSE(gl->isNamedKeyDown(32, false));
    EXPECT_FALSE(gl->isNamedKeyDown(-1, false));
    EXPECT_FALSE(gl->isKeyDown('a', true)) << "the pointer is outside the window";
    pointAt(5, 5);
    EXPECT_TRUE(gl->isKeyDown('a', true));
    xdotool("keyup a keyup Shift_L keyup Up");
    pumpEvents(0.05);
    EXPECT_FALSE(gl->isKeyDown('a', false));
    EXPECT_FALSE(gl->isNamedKeyDown(ShiftLeft, false));
}

TEST_F(WindowTest, MouseButtonsAndPositionComeFromTheLastEvent) {
    pointAt(10, 20);
    int x = 0;
    int y = 0;
    gl->mousePosition(x, y, true);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    struct Button {
        const char* xdotoolButton;
        int number;
    };
    for (const Button button : {Button{"1", 0}, Button{"2", 1}, Button{"3", 2}}) {
        xdotool(std::string("mousedown ") + button.xdotoolButton);
        pumpEvents(0.05);
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(gl->isMouseButtonDown(other, false), other == button.number)
                << "xdotool button " << button.xdotoolButton << ", asked " << other;
        EXPECT_FALSE(gl->isMouseButtonDown(3, false));
        xdotool(std::string("mouseup ") + button.xdotoolButton);
        pumpEvents(0.05);
        EXPECT_FALSE(gl->isMouseButtonDown(button.number, false));
    }
}

TEST_F(WindowTest, OutsideTheWindowInsideOnlyQueriesAnswerNothing) {
    pointAt(5, 5);
    EXPECT_TRUE(gl->isMouseInside());
    xdotool("mousedown 1");
    pumpEvents(0.05);
    EXPECT_TRUE(gl->isMouseButtonDown(0, true));
    pointAt(-15, -5); // inside the top-level window, left of and above the OpenGL window
    EXPECT_FALSE(gl->isMouseInside());
    EXPECT_FALSE(gl->isMouseButtonDown(0, true));
    EXPECT_TRUE(gl->isMouseButtonDown(0, false));
    int x = 0;
    int y = 0;
    gl->mousePosition(x, y, true);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    gl->mousePosition(x, y, false);
    EXPECT_EQ(x, -15);
    EXPECT_EQ(y, -5);
}

TEST_F(WindowTest, EachWheelEventIsReportedOnce) {
    pointAt(30, 30);
    gl->takeWheelDelta();
    xdotool("click 5");
    pumpEvents(0.05);
    EXPECT_EQ(gl->takeWheelDelta(), 1) << "towards the user";
    EXPECT_EQ(gl->takeWheelDelta(), 0);
    xdotool("click 4 click 4");
    pumpEvents(0.05);
    EXPECT_EQ(gl->takeWheelDelta(), -1) << "two notches in one frame: the last event's amount";
}

TEST_F(WindowTest, RenderFrameRequestsADrawOnlyWithAParentAndWhenAsked) {
    Fl::flush();
    const int drawsBefore = gl->draws;
    EXPECT_TRUE(gl->renderFrame(false));
    Fl::flush();
    EXPECT_EQ(gl->draws, drawsBefore);
    EXPECT_TRUE(gl->renderFrame(true));
    Fl::flush();
    EXPECT_EQ(gl->draws, drawsBefore + 1);
    EXPECT_EQ(gl->afterDraws, gl->draws);

    zq_Window orphan(0, 0, 16, 16, "ZQ Window");
    EXPECT_FALSE(orphan.renderFrame(true));
    EXPECT_EQ(orphan.damage(), 0);
}

TEST_F(WindowTest, DrawAfterAResizeRunsTheInitHooksAgain) {
    EXPECT_EQ(gl->inits, 1);
    EXPECT_EQ(gl->afterInits, 1);
    gl->redraw();
    Fl::flush();
    EXPECT_EQ(gl->inits, 1);
    gl->resize(20, 10, 200, 150);
    gl->redraw();
    Fl::flush();
    pumpEvents(0.05);
    EXPECT_EQ(gl->inits, 2);
    EXPECT_EQ(gl->afterInits, 2);
    EXPECT_EQ(gl->w(), 200);
    EXPECT_EQ(gl->h(), 150);
}

TEST_F(WindowTest, TheSceneIsDrawnIntoTheWindow) {
    pumpEvents(0.1);
    // The OpenGL window's centre, at (20 + 80, 10 + 60) in the top-level window.
    const std::string pixel =
        commandOutput("xwd -silent -id " + topId() +
                      " | /usr/bin/convert xwd:- -format "
                      "'%[fx:int(255*p{100,70}.r+0.5)] %[fx:int(255*p{100,70}.g+0.5)] "
                      "%[fx:int(255*p{100,70}.b+0.5)]' info:");
    EXPECT_EQ(pixel, "76 153 204");
}

TEST_F(WindowTest, LastKeyIsTheKeyPressedWhileTheTopLevelWindowHadFocus) {
    xdotool("windowfocus --sync " + topId());
    pumpEvents(0.05);
    xdotool("keydown q");
    pumpEvents(0.05);
    xdotool("keyup q");
    pumpEvents(0.05);
    EXPECT_EQ(Fl::focus(), top.get());
    EXPECT_EQ(gl->lastKey(), 'q');
}

// At (7, 8) of the OpenGL window.
void clickInside(void*) {
    xdotool("mousemove 127 118 mousedown 1");
}

TEST_F(WindowTest, WaitForClickReturnsThePositionOfTheClick) {
    Fl::add_timeout(0.1, clickInside, nullptr);
    int x = 0;
    int y = 0;
    gl->waitForClick(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_TRUE(gl->isMouseButtonDown(0, true));
}

TEST_F(WindowTest, WaitForClickWithTheButtonAlreadyDownReturnsAtOnce) {
    pointAt(5, 5);
    xdotool("mousedown 1");
    pumpEvents(0.05);
    int x = 0;
    int y = 0;
    gl->waitForClick(x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

TEST_F(WindowTest, PacedRenderFrameWaitsForTheFrameTime) {
    gl->setPacingInterval(-5);
    EXPECT_EQ(gl->pacingInterval(), 0);
    gl->setPacingInterval(150);
    gl->setPacingMode(1);
    EXPECT_EQ(gl->pacingMode(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(gl->renderFrame(true));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The wait ends 25 ms before the frame time, leaving room for the drawing.
    EXPECT_GE(waited, std::chrono::milliseconds(110));
    EXPECT_LT(waited, std::chrono::milliseconds(400));
}

TEST_F(WindowTest, StereoStaysOffWhereTheDisplayHasNoStereoVisual) {
    gl->setStereo(true);
    EXPECT_FALSE(gl->getStereo());
    gl->redraw();
    Fl::flush();
    EXPECT_TRUE(gl->shown());
}

TEST(WindowCount, CountsLiveWindows) {
    const int before = zq_Window::windowCount();
    {
        zq_Window a(0, 0, 8, 8, "ZQ Window");
        zq_Window b(0, 0, 8, 8, "ZQ Window");
        EXPECT_EQ(zq_Window::windowCount(), before + 2);
        EXPECT_EQ(a.getObjectType(), ZQ_TYPE_WINDOW);
        EXPECT_STREQ(a.label(), "ZQ Window");
    }
    EXPECT_EQ(zq_Window::windowCount(), before);
}

} // namespace
