#include "tests/support/Process.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string gamePath = ZQ_GAME_PATH;
const std::string wmClosePath = ZQ_WM_CLOSE_PATH;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        errorsPath = testOutputPath("game-stderr-" + test + ".txt");
        ASSERT_TRUE(game.start(gamePath, {}, errorsPath));
        window = findGameWindow(game);
        ASSERT_FALSE(window.empty())
            << "no game window appeared; the game is " << (game.running() ? "running" : "gone")
            << ", its errors: " << fileContents(errorsPath);
    }

    ChildProcess game;
    std::string window;
    std::string errorsPath;
};

TEST_F(GameTest, ShowsTheStageUnderASkyInAnEightHundredBySixHundredWindow) {
    Screenshot shot;
    const Rgb sky{76, 153, 204}; // (0.3, 0.6, 0.8)
    // The first frame comes a moment after the window maps.
    for (int attempt = 0; attempt < 50; ++attempt) {
        shot = captureWindow(window);
        if (shot.width > 0 && near(shot.at(5, 5), sky, 2))
            break;
        commandOutput("sleep 0.05");
    }
    shot.savePng(testOutputPath("game-window.png"));
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    EXPECT_TRUE(near(shot.at(5, 5), sky, 2));
    EXPECT_TRUE(near(shot.at(794, 5), sky, 2));
    // The camera looks at the amber player from above and behind, over the brown ground.
    const Rgb player = shot.at(400, 300);
    EXPECT_TRUE(player.r > 180 && player.g > 120 && player.b < 130)
        << player.r << ", " << player.g << ", " << player.b;
    const Rgb ground = shot.at(60, 560);
    EXPECT_TRUE(ground.r > ground.g && ground.g > ground.b && ground.r < 160)
        << ground.r << ", " << ground.g << ", " << ground.b;
}

TEST_F(GameTest, ClosingTheWindowEndsTheGameWithStatusZero) {
    commandOutput(wmClosePath + " " + window);
    int status = -1;
    ASSERT_TRUE(game.waitExit(1.0, status)) << "still running a second after the close";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileContents(errorsPath), "");
}

TEST_F(GameTest, DestroyingTheWindowAlsoEndsTheGameWithStatusZero) {
    commandOutput("xdotool windowclose " + window);
    int status = -1;
    ASSERT_TRUE(game.waitExit(1.0, status)) << "still running a second after the close";
    EXPECT_EQ(status, 0);
}

TEST(GameWithoutDisplay, SaysWhyOnOneLineAndExitsWithStatusOne) {
    ChildProcess game;
    const std::string errors = testOutputPath("game-no-display.txt");
    ASSERT_TRUE(game.start(gamePath, {"DISPLAY=:999"}, errors));
    int status = -1;
    ASSERT_TRUE(game.waitExit(5.0, status));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fileContents(errors), "game: cannot open the X display \":999\"\n");
}

TEST(GameWithoutOpenGL, SaysWhyOnOneLineAndExitsWithStatusOne) {
    // A second virtual X server without the GLX extension.
    ChildProcess server;
    ASSERT_TRUE(server.start("/usr/bin/Xvfb", {}, "/dev/null",
                             {":97", "-extension", "GLX", "-screen", "0", "640x480x24", "-nolisten",
                              "tcp", "-noreset"}));
    std::string ready;
    for (int attempt = 0; attempt < 100 && ready.empty(); ++attempt)
        ready = commandOutput("xdpyinfo -display :97 2>/dev/null | head -n 1");
    ASSERT_FALSE(ready.empty()) << "the second X server did not start";

    ChildProcess game;
    const std::string errors = testOutputPath("game-no-opengl.txt");
    ASSERT_TRUE(game.start(gamePath, {"DISPLAY=:97"}, errors));
    int status = -1;
    ASSERT_TRUE(game.waitExit(5.0, status));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fileContents(errors), "game: the X display offers no OpenGL visual\n");
}

// A second virtual X server with a window manager, as a desktop has: full screen keeps the
// window and its focus there.
class GameWithWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            server.start("/usr/bin/Xvfb", {}, "/dev/null",
                         {":96", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}));
        for (int attempt = 0; attempt < 100; ++attempt)
            if (!commandOutput("xdpyinfo -display :96 2>/dev/null | head -n 1").empty())
                break;
        ASSERT_TRUE(
            manager.start("/usr/bin/evilwm", {"DISPLAY=:96"}, "/dev/null", {"-fn", "fixed"}));
        commandOutput("sleep 0.3");
        ASSERT_TRUE(game.start(gamePath, {"DISPLAY=:96"}, testOutputPath("game-stderr-wm.txt")));
        window = trimmed(commandOutput("DISPLAY=:96 timeout 20 xdotool search --sync --onlyvisible "
                                       "--name '^ZQUT Window$' | head -n 1"));
        ASSERT_FALSE(window.empty());
        on("windowfocus --sync " + window);
    }

    static std::string on(const std::string& arguments) {
        return commandOutput("DISPLAY=:96 xdotool " + arguments);
    }

    void altEnter() {
        on("keydown Alt_L");
        commandOutput("sleep 0.1");
        on("keydown Return");
        commandOutput("sleep 0.1");
        on("keyup Return keyup Alt_L");
        commandOutput("sleep 0.5");
    }

    // Position and size of the game's top-level window.
    std::string geometry() {
        const std::string text = on("getwindowgeometry " + window);
        const std::string position = text.substr(text.find("Position: ") + 10);
        const std::string size = text.substr(text.find("Geometry: ") + 10);
        return position.substr(0, position.find(' ')) + " " + size.substr(0, size.find('\n'));
    }

    ChildProcess server;
    ChildProcess manager;
    ChildProcess game;
    std::string window;
};

TEST_F(GameWithWindowManager, AltEnterCoversTheScreenInBlackAroundTheGameAndComesBack) {
    const std::string windowed = geometry();
    EXPECT_NE(windowed.find("800x600"), std::string::npos) << windowed;

    altEnter();
    EXPECT_EQ(geometry(), "0,0 1280x1024");
    const std::string shot = testOutputPath("game-full-screen.png");
    commandOutput("xwd -display :96 -root -silent | /usr/bin/convert xwd:- '" + shot + "'");
    const std::string pixels =
        commandOutput("/usr/bin/convert '" + shot +
                      "' -format '%[pixel:p{10,10}] %[pixel:p{235,500}] %[pixel:p{1045,500}] "
                      "%[pixel:p{640,1000}] %[pixel:p{640,216}]' info:");
    EXPECT_EQ(pixels, "srgb(0,0,0) srgb(0,0,0) srgb(0,0,0) srgb(0,0,0) srgb(76,153,204)")
        << "the 800 x 600 picture, sky at its top, centred on black; see " << shot;

    altEnter();
    EXPECT_EQ(geometry(), windowed);
    on("windowclose " + window);
    int status = -1;
    EXPECT_TRUE(game.waitExit(2.0, status));
}

} // namespace
