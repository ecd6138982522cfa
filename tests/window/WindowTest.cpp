/*
 * Drives a live window on an X display with input sent over a second X connection, and checks what
 * the window reports, draws and counts. Input travels from the XClient through the X server to
 * FLTK, so a test pumps events between sending input and asserting on it. Drawing is deferred in
 * the same way: a redraw request marks damage, Fl::flush carries it out, and the hook counters
 * record it. SetUp hands each fixture test a window that has already drawn, with the pointer
 * outside it, and TearDown releases keys and buttons because their state lives in the server and
 * would reach the next test.
 */
#include "window/Window.h"

#include "scene/Scene.h"
#include "tests/support/CaseName.h"
#include "tests/support/FltkWindows.h"
#include "tests/support/ImageComparison.h"
#include "tests/support/XClient.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Counts the hooks a derived window sees.
class CountingWindow : public zq_Window {
public:
    using zq_Window::zq_Window;
    // Running totals since construction. The first draw in SetUp already counts, so tests compare
    // draws with an earlier reading, while the init counts start a test at 1.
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

// A top-level window at (100, 100) with an OpenGL window at (20, 10) inside it.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new FLTK group becomes the current one, so gl, built next, turns into a child of top
        // without an add call. Ending gl and then top leaves no current group, which is what lets
        // a later test build a window without a parent.
        top = std::make_unique<Fl_Window>(100, 100, 240, 180, "window test");
        gl = new CountingWindow(20, 10, 160, 120, "ZQ Window");
        gl->end();
        top->end();
        scene.setBackgroundColor(0.3f, 0.6f, 0.8f);
        // The scene is attached before the window is shown, so that the first draw already has it.
        gl->attachScene(&scene);
        top->show();
        gl->show();
        // waitFor also returns when its time is up, hence the assertion that follows.
        waitFor([&] { return gl->hasDrawn(); });
        ASSERT_TRUE(gl->hasDrawn());
        // Without a window manager the window lands where it asked to be.
        ASSERT_TRUE(display.ok()) << "no X display";
        // The screen corner lies outside the top-level window at (100, 100), so queries limited to
        // the inside start from a known state.
        display.moveMouse(0, 0);
        pumpEvents(0.05);
    }

    void TearDown() override {
        // These are the keys pressed by the tests. A failed ASSERT leaves a test before its own
        // keyUp calls, so a key newly used in a test belongs in this list too.
        for (const char* key : {"a", "Shift_L", "Up", "q", "KP_6", "F5"})
            display.keyUp(key);
        for (int button = 1; button <= 3; ++button)
            display.buttonUp(button);
        pumpEvents(0.05);
        top.reset(); // deletes the OpenGL child too
    }

    // Tests the condition before each wait, so one that already holds returns without handling
    // events. Otherwise it makes at most 200 waits of up to 10 ms, about two seconds, and then
    // gives up silently.
    template <class Condition> void waitFor(Condition condition) {
        for (int i = 0; i < 200 && !condition(); ++i)
            Fl::wait(0.01);
    }

    // Moves the pointer to a point of the OpenGL window.
    void pointAt(int x, int y) {
        // Adds both origins to get screen coordinates: (5, 5) becomes (125, 115), and (-15, -5)
        // becomes (105, 105), still within the top-level window.
        display.moveMouse(100 + 20 + x, 100 + 10 + y);
        pumpEvents(0.05);
    }

    // Members are destroyed from the last to the first, so the windows go before the scene they
    // draw.
    XClient display; // the test's own connection, for input and capture
    zq_Scene scene;
    std::unique_ptr<Fl_Window> top;
    // Owned by top, which deletes it as its child.
    CountingWindow* gl = nullptr;
};

TEST_F(WindowTest, KeysHeldAnywhereAreSeenUnlessOnlyInsideCounts) {
    EXPECT_FALSE(gl->isKeyDown('a', false));
    for (const char* key : {"a", "Shift_L", "Up"})
        display.keyDown(key);
    pumpEvents(0.05);
    EXPECT_TRUE(gl->isKeyDown('a', false));
    EXPECT_TRUE(gl->isNamedKeyDown(ShiftLeft, false));
    EXPECT_TRUE(gl->isNamedKeyDown(Up, false));
    EXPECT_FALSE(gl->isNamedKeyDown(Down, false));
    EXPECT_FALSE(gl->isNamedKeyDown(32, false));
    EXPECT_FALSE(gl->isNamedKeyDown(-1, false));
    // The same key is still held; just the pointer's place decides between this answer and the one
    // after pointAt.
    EXPECT_FALSE(gl->isKeyDown('a', true)) << "the pointer is outside the window";
    pointAt(5, 5);
    EXPECT_TRUE(gl->isKeyDown('a', true));
    for (const char* key : {"a", "Shift_L", "Up"})
        display.keyUp(key);
    pumpEvents(0.05);
    EXPECT_FALSE(gl->isKeyDown('a', false));
    EXPECT_FALSE(gl->isNamedKeyDown(ShiftLeft, false));
}

// The frame's look at the keyboard must answer as the live queries do, for every key.
TEST_F(WindowTest, OneLookAtTheKeyboardAgreesWithTheLiveQueriesAndGivesScanCodes) {
    for (const char* key : {"a", "Shift_L", "Up", "KP_6", "F5"})
        display.keyDown(key);
    pumpEvents(0.05);
    std::uint8_t keys[256];
    std::uint8_t namedKeys[zq_NamedKeyCount];
    std::uint8_t scanCodes[256];
    // No events are pumped between this snapshot and the live queries below, so both describe the
    // same keyboard state.
    gl->readKeyStates(keys, namedKeys, scanCodes);
    // Codes above 127 turn negative in the cast where char is signed, so the live query is also
    // tried with negative characters.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(keys[code] != 0, gl->isKeyDown(static_cast<char>(code), false)) << code;
    for (int key = 0; key < zq_NamedKeyCount; ++key)
        EXPECT_EQ(namedKeys[key] != 0, gl->isNamedKeyDown(key, false)) << key;
    EXPECT_EQ(keys[static_cast<unsigned char>('a')], 1);
    EXPECT_EQ(namedKeys[F5], 1);
    EXPECT_EQ(scanCodes[30], 1);  // A
    EXPECT_EQ(scanCodes[42], 1);  // left Shift
    EXPECT_EQ(scanCodes[200], 1); // Up
    EXPECT_EQ(scanCodes[77], 1);  // keypad 6
    EXPECT_EQ(scanCodes[63], 1);  // F5
    EXPECT_EQ(scanCodes[208], 0); // Down
    EXPECT_EQ(scanCodes[31], 0);  // S
    for (const char* key : {"a", "Shift_L", "Up", "KP_6", "F5"})
        display.keyUp(key);
    pumpEvents(0.05);
    gl->readKeyStates(keys, namedKeys, scanCodes);
    // The bytes are unsigned and add up as int, so the sum is 0 only when all three are 0.
    EXPECT_EQ(keys[static_cast<unsigned char>('a')] + namedKeys[Up] + scanCodes[200], 0);
}

TEST_F(WindowTest, MouseButtonsAndPositionComeFromTheLastEvent) {
    pointAt(10, 20);
    int mouseX = 0;
    int mouseY = 0;
    gl->mousePosition(mouseX, mouseY, true);
    EXPECT_EQ(mouseX, 10);
    EXPECT_EQ(mouseY, 20);
    struct Button {
        int xButton;
        int number;
    };
    // X numbers its buttons from 1 and the window from 0, so X button 3 must show up as 2, and as
    // no other number.
    for (const Button button : {Button{1, 0}, Button{2, 1}, Button{3, 2}}) {
        display.buttonDown(button.xButton);
        pumpEvents(0.05);
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(gl->isMouseButtonDown(other, false), other == button.number)
                << "X button " << button.xButton << ", asked " << other;
        EXPECT_FALSE(gl->isMouseButtonDown(3, false));
        display.buttonUp(button.xButton);
        pumpEvents(0.05);
        EXPECT_FALSE(gl->isMouseButtonDown(button.number, false));
    }
}

TEST_F(WindowTest, OutsideTheWindowInsideOnlyQueriesAnswerNothing) {
    pointAt(5, 5);
    EXPECT_TRUE(gl->isMouseInside());
    display.buttonDown(1);
    pumpEvents(0.05);
    EXPECT_TRUE(gl->isMouseButtonDown(0, true));
    pointAt(-15, -5); // inside the top-level window, left of and above the OpenGL window
    EXPECT_FALSE(gl->isMouseInside());
    EXPECT_FALSE(gl->isMouseButtonDown(0, true));
    // The button is still held after the pointer left, so the unrestricted query sees it while the
    // inside-only one does not.
    EXPECT_TRUE(gl->isMouseButtonDown(0, false));
    int mouseX = 0;
    int mouseY = 0;
    // With true, a pointer outside gives -1 for both coordinates. With false, the real offset
    // comes back: screen (105, 105) minus the window's origin (120, 110) is (-15, -5).
    gl->mousePosition(mouseX, mouseY, true);
    EXPECT_EQ(mouseX, -1);
    EXPECT_EQ(mouseY, -1);
    gl->mousePosition(mouseX, mouseY, false);
    EXPECT_EQ(mouseX, -15);
    EXPECT_EQ(mouseY, -5);
}

TEST_F(WindowTest, EachWheelEventIsReportedOnce) {
    pointAt(30, 30);
    // Discards any movement reported earlier, so that the next reading holds this test's clicks
    // alone.
    gl->takeWheelDelta();
    // X delivers the wheel as button clicks, 5 for a notch down and 4 for a notch up.
    display.click(5);
    pumpEvents(0.05);
    EXPECT_EQ(gl->takeWheelDelta(), 1) << "towards the user";
    EXPECT_EQ(gl->takeWheelDelta(), 0);
    display.click(4);
    display.click(4);
    pumpEvents(0.05);
    EXPECT_EQ(gl->takeWheelDelta(), -1) << "two notches in one frame: the last event's amount";
}

TEST_F(WindowTest, RenderFrameRequestsADrawOnlyWithAParentAndWhenAsked) {
    // Carries out any draw still pending, which would otherwise be counted after drawsBefore is
    // read.
    Fl::flush();
    const int drawsBefore = gl->draws;
    EXPECT_TRUE(gl->renderFrame(false));
    Fl::flush();
    EXPECT_EQ(gl->draws, drawsBefore);
    EXPECT_TRUE(gl->renderFrame(true));
    Fl::flush();
    EXPECT_EQ(gl->draws, drawsBefore + 1);
    EXPECT_EQ(gl->afterDraws, gl->draws);

    // Built while no group is current, so it has no parent: renderFrame must refuse and leave no
    // damage behind.
    zq_Window orphan(0, 0, 16, 16, "ZQ Window");
    EXPECT_FALSE(orphan.renderFrame(true));
    EXPECT_EQ(orphan.damage(), 0);
}

TEST_F(WindowTest, DrawAfterAResizeRunsTheInitHooksAgain) {
    EXPECT_EQ(gl->inits, 1);
    EXPECT_EQ(gl->afterInits, 1);
    // A plain redraw comes first to show that drawing alone does not run the init hooks; the
    // change of size does.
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
    // The OpenGL window, at (20, 10) in the top-level window, all in the background colour.
    const Image shot = display.capture(fl_xid(top.get()));
    // Stops here on a capture of another width, before the crop below relies on it.
    ASSERT_EQ(shot.width, 240);
    // The background (0.3, 0.6, 0.8) times 255 is (76.5, 153, 204), so red may come out as 76 or
    // 77.
    EXPECT_TRUE(
        compareImages(Image(160, 120, {76, 153, 204}), shot.cropped(20, 10, 160, 120), 1, 0));
    EXPECT_FALSE(near(shot.at(10, 5), {76, 153, 204}, 10)) << "the top-level window around it";
}

TEST_F(WindowTest, LastKeyIsTheKeyPressedWhileTheTopLevelWindowHadFocus) {
    ASSERT_TRUE(display.focus(fl_xid(top.get())));
    pumpEvents(0.05);
    display.keyDown("q");
    pumpEvents(0.05);
    display.keyUp("q");
    pumpEvents(0.05);
    // FLTK's focus is on the parent, so the OpenGL window learnt of the key without having the
    // focus itself.
    EXPECT_EQ(Fl::focus(), top.get());
    EXPECT_EQ(gl->lastKey(), 'q');
}

// At (7, 8) of the OpenGL window.
void clickInside(void* client) {
    // Screen position 127 is 100 + 20 + 7 and 118 is 100 + 10 + 8. The button stays down, which
    // the test checks afterwards.
    static_cast<XClient*>(client)->moveMouse(127, 118);
    static_cast<XClient*>(client)->buttonDown(1);
}

TEST_F(WindowTest, WaitForClickReturnsThePositionOfTheClick) {
    // waitForClick blocks, so the click has to come from a timeout that fires while it is waiting.
    Fl::add_timeout(0.1, clickInside, &display);
    int clickX = 0;
    int clickY = 0;
    gl->waitForClick(clickX, clickY);
    EXPECT_EQ(clickX, 7);
    EXPECT_EQ(clickY, 8);
    EXPECT_TRUE(gl->isMouseButtonDown(0, true));
}

TEST_F(WindowTest, WaitForClickWithTheButtonAlreadyDownReturnsAtOnce) {
    pointAt(5, 5);
    display.buttonDown(1);
    pumpEvents(0.05);
    int clickX = 0;
    int clickY = 0;
    gl->waitForClick(clickX, clickY);
    // The pointer is at (5, 5), yet a button held from before is no new click, and both
    // coordinates become -1.
    EXPECT_EQ(clickX, -1);
    EXPECT_EQ(clickY, -1);
}

TEST_F(WindowTest, PacedRenderFrameWaitsForTheFrameTime) {
    // A negative interval is stored as 0.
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
    // The refused request must also leave the window open after a further draw.
    EXPECT_TRUE(gl->shown());
}

// Another client destroys the top-level window (as xdotool windowclose does), and the toolkit
// flushes a frame before it has read the destroy's events: with the context of the frames
// before, or with a new one that the frame has to make and bind first.
struct DestroyCase {
    const char* name;
    bool newContext;
};

class DestroyedWindowTest : public WindowTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyedWindowTest, FramesAreDroppedUntilTheDestroyClosesTheWindow) {
    // Dropping the context makes the next frame create and bind another.
    if (GetParam().newContext)
        gl->context(nullptr, 1);
    // Settles pending drawing, so that a later change in the count can only come from a frame
    // after the destroy.
    Fl::flush();
    const int draws = gl->draws;
    ASSERT_TRUE(display.destroy(fl_xid(top.get())));
    // Events must not be pumped between the destroy and this flush: FLTK would close the window
    // first and the frame under test would never be tried.
    gl->redraw();
    Fl::flush();
    zq_Image image;
    for (int source = 0; source <= 2; ++source)
        EXPECT_FALSE(gl->captureImage(&image, source)) << "source " << source;
    EXPECT_EQ(gl->draws, draws) << "drawn into a window the server no longer has";
    waitFor([&] { return !top->shown(); });
    EXPECT_FALSE(top->shown()) << "the destroy's events close the window";
}

const DestroyCase destroyCases[] = {{"SameContext", false}, {"NewContext", true}};
INSTANTIATE_TEST_SUITE_P(Window, DestroyedWindowTest, ::testing::ValuesIn(destroyCases),
                         CaseName());

TEST(WindowCount, CountsLiveWindows) {
    // The count is shared by the whole process, so the test measures the difference rather than a
    // fixed number.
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
