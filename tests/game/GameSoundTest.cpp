#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const std::string gamePath = ZQ_GAME_PATH;
const std::string wmClosePath = ZQ_WM_CLOSE_PATH;

// Runs the game with OpenAL Soft writing what it plays into a WAV file, sends it some keys,
// closes it, and answers the RMS amplitude sox measures in the file.
class GameSoundTest : public ::testing::Test {
protected:
    double playAndMeasure(const std::string& name, const std::string& keys, double seconds) {
        const std::string wave = testOutputPath("game-" + name + ".wav");
        const std::string config = testOutputPath("game-" + name + ".conf");
        std::remove(wave.c_str());
        std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                                 "frequency=44100\ndither=false\n[wave]\nfile="
                              << wave << "\n";
        ChildProcess game;
        EXPECT_TRUE(game.start(gamePath, {"ALSOFT_CONF=" + config, "ALSOFT_DRIVERS="},
                               testOutputPath("game-" + name + "-stderr.txt")));
        const std::string window = findGameWindow(game);
        EXPECT_FALSE(window.empty());
        commandOutput("sleep 0.3");
        if (!keys.empty())
            commandOutput("xdotool " + keys);
        commandOutput("sleep " + std::to_string(seconds));
        commandOutput(wmClosePath + " " + window);
        int status = -1;
        EXPECT_TRUE(game.waitExit(5.0, status));
        EXPECT_EQ(status, 0);
        const std::string stat =
            commandOutput("sox '" + wave + "' -n remix 1 stat 2>&1 | grep 'RMS     amplitude'");
        double rms = -1;
        std::sscanf(stat.c_str(), " RMS amplitude: %lf", &rms);
        return rms;
    }
};

TEST_F(GameSoundTest, TheGameIsSilentUntilAKeyAsksForSound) {
    EXPECT_NEAR(playAndMeasure("silence", "", 1.0), 0.0, 1e-4);
}

TEST_F(GameSoundTest, SpaceStartsTheMusic) {
    EXPECT_GT(playAndMeasure("music", "keydown space sleep 0.1 keyup space", 1.5), 0.01);
}

TEST_F(GameSoundTest, ADrumSoundsOnA) {
    EXPECT_GT(playAndMeasure("drum", "keydown a sleep 0.1 keyup a", 1.0), 0.001);
}

} // namespace
