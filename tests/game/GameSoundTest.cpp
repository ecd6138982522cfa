/*
 * Starts the built game as a process of its own, has its sound written to a file, and judges from
 * the measured loudness whether anything was played. Each test is one call of playAndMeasure with
 * its own key and duration. The game must have exited before the recording is measured, so closing
 * and waiting come before sox.
 */
#include "tests/support/Process.h"
#include "tests/support/XClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

const std::string gamePath = ZQ_GAME_PATH;

// Runs the game with OpenAL Soft writing what it plays into a WAV file, taps a key (none
// when empty), closes it, and answers the RMS amplitude sox measures in the file.
class GameSoundTest : public ::testing::Test {
protected:
    double playAndMeasure(const std::string& name, const std::string& key, double seconds) {
        const std::string wave = testOutputPath("game-" + name + ".wav");
        const std::string config = testOutputPath("game-" + name + ".conf");
        // Otherwise a recording left by an earlier run could be measured in place of this one.
        std::remove(wave.c_str());
        std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                                 "frequency=44100\ndither=false\n[wave]\nfile="
                              << wave << "\n";
        XClient display;
        EXPECT_TRUE(display.ok()) << "no X display";
        ChildProcess game;
        EXPECT_TRUE(game.start(gamePath, {"ALSOFT_CONF=" + config, "ALSOFT_DRIVERS="},
                               testOutputPath("game-" + name + "-stderr.txt")));
        const XWindowId window = display.findWindow("ZQUT Window", game.pid());
        EXPECT_NE(window, 0u);
        // The window can appear before the game has finished setting itself up, so the key waits a
        // little.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!key.empty()) {
            EXPECT_TRUE(display.tap(key));
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        EXPECT_TRUE(display.askToClose(window));
        int status = -1;
        EXPECT_TRUE(game.waitExit(5.0, status));
        EXPECT_EQ(status, 0);
        // Only the first of the two channels is measured.
        const ProgramRun stat = runProgram("/usr/bin/sox", {wave, "-n", "remix", "1", "stat"});
        const std::size_t line = stat.output.find("RMS     amplitude:");
        // Stays -1 when sox fails or prints no such line. No real amplitude is negative, so the
        // silence test and the sound tests alike then fail.
        double rms = -1;
        if (stat.status == 0 && line != std::string::npos)
            std::sscanf(stat.output.c_str() + line, "RMS amplitude: %lf", &rms);
        return rms;
    }
};

TEST_F(GameSoundTest, TheGameIsSilentUntilAKeyAsksForSound) {
    EXPECT_NEAR(playAndMeasure("silence", "", 1.0), 0.0, 1e-4);
}

TEST_F(GameSoundTest, SpaceStartsTheMusic) {
    EXPECT_GT(playAndMeasure("music", "space", 1.5), 0.01);
}

TEST_F(GameSoundTest, ADrumSoundsOnA) {
    EXPECT_GT(playAndMeasure("drum", "a", 1.0), 0.001);
}

} // namespace
