#include "tests/support/ImageComparison.h"
#include "tests/support/PngFile.h"
#include "tests/support/Process.h"
#include "tests/support/XClient.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

const std::string gamePath = ZQ_GAME_PATH;
const Rgba sky{76, 153, 204}; // (0.3, 0.6, 0.8)

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The window's picture once the first frame is on it, a moment after the window maps.
Image firstFrameOf(XClient& display, XWindowId window) {
    Image shot;
    for (int attempt = 0; attempt < 100; ++attempt) {
        shot = display.capture(window);
        if (near(shot.at(5, 5), sky, 2))
            break;
        pause(0.05);
    }
    return shot;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "no X display";
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        errorsPath = testOutputPath("game-stderr-" + test + ".txt");
        ASSERT_TRUE(game.start(gamePath, {}, errorsPath));
        window = display.findWindow("ZQUT Window", game.pid());
        ASSERT_NE(window, 0u) << "no game window appeared; the game is "
                              << (game.running() ? "running" : "gone")
                              << ", its errors: " << fileContents(errorsPath);
    }

    Image firstFrame() { return firstFrameOf(display, window); }

    XClient display;
    ChildProcess game;
    XWindowId window = 0;
    std::string errorsPath;
};

TEST_F(GameTest, ShowsTheStageUnderASkyInAnEightHundredBySixHundredWindow) {
    const Image shot = firstFrame();
    savePng(testOutputPath("game-window.png"), shot);
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    EXPECT_TRUE(compareImages(Image(800, 20, sky), shot.cropped(0, 0, 800, 20), 2, 0))
        << "sky along the top";
    // The camera looks at the amber player from above and behind, over the brown ground.
    const Rgba player = shot.at(400, 300);
    EXPECT_TRUE(player.r > 180 && player.g > 120 && player.b < 130) << player;
    const Rgba ground = shot.at(60, 560);
    EXPECT_TRUE(ground.r > ground.g && ground.g > ground.b && ground.r < 160) << ground;
}

TEST_F(GameTest, ClosingTheWindowEndsTheGameWithStatusZero) {
    firstFrame();
    ASSERT_TRUE(display.askToClose(window));
    int status = -1;
    ASSERT_TRUE(game.waitExit(1.0, status)) << "still running a second after the close";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileContents(errorsPath), "");
}

TEST_F(GameTest, DestroyingTheWindowAlsoEndsTheGameWithStatusZero) {
    // After the first frame, as a person would; the first frames are a case of their own.
    firstFrame();
    ASSERT_TRUE(display.destroy(window));
    int status = -1;
    ASSERT_TRUE(game.waitExit(1.0, status)) << "still running a second after the close";
    EXPECT_EQ(status, 0);
}

TEST(GameEndedEarly, EndsWithStatusZeroWhenItsWindowGoesDuringItsFirstFrames) {
    // The first frame makes the OpenGL context, which takes llvmpipe 10 to 20 ms: a window
    // destroyed meanwhile once made the game abort on a corrupted heap in half of the runs.
    struct End {
        int milliseconds; // after the window appeared
        bool destroy;     // behind the game's back, or asked to close as a window manager does
    };
    const End ends[] = {{0, true},  {0, true},  {5, true},  {5, true},   {10, true}, {10, true},
                        {15, true}, {20, true}, {0, false}, {10, false}, {20, false}};
    XClient display;
    ASSERT_TRUE(display.ok()) << "no X display";
    for (const End& end : ends) {
        const std::string how = std::string(end.destroy ? "destroyed " : "closed ") +
                                std::to_string(end.milliseconds) + " ms after it appeared";
        ChildProcess game;
        const std::string errors = testOutputPath("game-ended-early.txt");
        ASSERT_TRUE(game.start(gamePath, {}, errors));
        const XWindowId window = display.findWindow("ZQUT Window", game.pid());
        ASSERT_NE(window, 0u) << "no game window appeared";
        pause(end.milliseconds / 1000.0);
        ASSERT_TRUE(end.destroy ? display.destroy(window) : display.askToClose(window));
        int status = -1;
        EXPECT_TRUE(game.waitExit(2.0, status))
            << how
            << ", the game ended on a signal or still runs; its errors: " << fileContents(errors);
        EXPECT_EQ(status, 0) << how;
        if (!end.destroy) {
            EXPECT_EQ(fileContents(errors), "") << how;
        }
    }
}

TEST(GameWithoutDisplay, SaysWhyOnOneLineAndExitsWithStatusOne) {
    // A socket path in a folder that does not exist: no server can be there.
    const std::string nowhere = "/nonexistent/zq-no-display:0";
    ChildProcess game;
    const std::string errors = testOutputPath("game-no-display.txt");
    ASSERT_TRUE(game.start(gamePath, {"DISPLAY=" + nowhere}, errors));
    int status = -1;
    ASSERT_TRUE(game.waitExit(5.0, status));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fileContents(errors), "game: cannot open the X display \"" + nowhere + "\"\n");
}

TEST(GameWithoutOpenGL, SaysWhyOnOneLineAndExitsWithStatusOne) {
    const XServer server({"-extension", "GLX", "-screen", "0", "640x480x24"});
    ASSERT_TRUE(server.ok()) << server.problem();
    ChildProcess game;
    const std::string errors = testOutputPath("game-no-opengl.txt");
    ASSERT_TRUE(game.start(gamePath, {server.environment()}, errors));
    int status = -1;
    ASSERT_TRUE(game.waitExit(5.0, status));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fileContents(errors), "game: the X display offers no OpenGL visual\n");
}

// A private X server with a window manager, as a desktop has: full screen keeps the window
// and its focus there.
class GameWithWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.problem();
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(manager.start("/usr/bin/evilwm", {server.environment()}, "/dev/null",
                                  {"-fn", "fixed"}));
        ASSERT_TRUE(display.waitForWindowManager(10.0));
        ASSERT_TRUE(
            game.start(gamePath, {server.environment()}, testOutputPath("game-stderr-wm.txt")));
        window = display.findWindow("ZQUT Window", game.pid());
        ASSERT_NE(window, 0u);
        // Focus given before the game has set itself up would not last.
        firstFrameOf(display, window);
        ASSERT_TRUE(display.focus(window));
    }

    // Alt+Enter, then waits up to five seconds for the window to take this geometry.
    void altEnterTo(const WindowGeometry& wanted) {
        display.keyDown("Alt_L");
        pause(0.1);
        display.keyDown("Return");
        pause(0.1);
        display.keyUp("Return");
        display.keyUp("Alt_L");
        for (int attempt = 0; attempt < 100 && display.geometry(window) != wanted; ++attempt)
            pause(0.05);
    }

    // Declared first, so that it is stopped after everything that talks to it.
    XServer server;
    XClient display{server.name()};
    ChildProcess manager;
    ChildProcess game;
    XWindowId window = 0;
};

TEST_F(GameWithWindowManager, AltEnterCoversTheScreenInBlackAroundTheGameAndComesBack) {
    const WindowGeometry windowed = display.geometry(window);
    EXPECT_EQ(windowed.width, 800);
    EXPECT_EQ(windowed.height, 600);

    const WindowGeometry fullScreen{0, 0, 1280, 1024};
    altEnterTo(fullScreen);
    ASSERT_EQ(display.geometry(window), fullScreen);
    // The next frame draws the picture in the middle.
    Image screen;
    for (int attempt = 0; attempt < 50; ++attempt) {
        screen = display.capture(display.root());
        if (near(screen.at(640, 216), sky, 0))
            break;
        pause(0.05);
    }
    savePng(testOutputPath("game-full-screen.png"), screen);
    // The 800 x 600 picture, sky at its top, centred on black.
    Image surround = screen;
    for (int y = 212; y < 212 + 600; ++y)
        for (int x = 240; x < 240 + 800; ++x)
            surround.set(x, y, {0, 0, 0});
    EXPECT_TRUE(compareImages(Image(1280, 1024, {0, 0, 0}), surround, 0, 0))
        << "black around the centred picture";
    EXPECT_TRUE(near(screen.at(640, 216), sky, 0)) << screen.at(640, 216);

    altEnterTo(windowed);
    EXPECT_EQ(display.geometry(window), windowed);
    display.destroy(window);
    int status = -1;
    EXPECT_TRUE(game.waitExit(2.0, status));
}

} // namespace
