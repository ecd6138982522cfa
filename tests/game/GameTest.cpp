#include "tests/support/Process.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string gamePath = ZQ_GAME_PATH;
const std::string wmClosePath = ZQ_WM_CLOSE_PATH;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The game's top-level window, once it is visible; empty when it does not appear in time.
std::string findGameWindow(const ChildProcess& game) {
    return trimmed(commandOutput("timeout 10 xdotool search --sync --onlyvisible --pid " +
                                 std::to_string(game.pid()) +
                                 " --name '^ZQUT Window$' | head -n 1"));
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.start(gamePath, {}, testOutputPath("game-stderr.txt")));
        window = findGameWindow(game);
        ASSERT_FALSE(window.empty()) << "no game window appeared";
    }

    ChildProcess game;
    std::string window;
};

TEST_F(GameTest, OpensAnSkyBlueWindowOfEightHundredBySixHundred) {
    Screenshot shot;
    const Rgb sky{76, 153, 204}; // (0.3, 0.6, 0.8)
    // The first frame comes a moment after the window maps.
    for (int attempt = 0; attempt < 50; ++attempt) {
        shot = captureWindow(window);
        if (shot.width > 0 && near(shot.at(shot.width / 2, shot.height / 2), sky, 2))
            break;
        commandOutput("sleep 0.05");
    }
    shot.savePng(testOutputPath("game-window.png"));
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}})
        EXPECT_TRUE(near(shot.at(x, y), sky, 2)) << "at " << x << ", " << y;
}

TEST_F(GameTest, ClosingTheWindowEndsTheGameWithStatusZero) {
    commandOutput(wmClosePath + " " + window);
    int status = -1;
    ASSERT_TRUE(game.waitExit(1.0, status)) << "still running a second after the close";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileContents(testOutputPath("game-stderr.txt")), "");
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

} // namespace
