/*
 * Checks the sound files that the build leaves in the game folder. A table gives the format, rate
 * and range of length expected of each file, and a parameterised test opens the file, compares it
 * with its row and plays the start of it through a loopback device. A second test runs the tool
 * that makes the sounds into an empty folder and compares what it writes, byte for byte, with the
 * files in the game folder.
 */
#include "audio/AudioOggBuffer.h"
#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::string makeSoundsPath = ZQ_MAKE_SOUNDS_PATH;
const std::string gameFolder = ZQ_GAME_FOLDER;

struct SoundFileCase {
    const char* name;
    const char* file; // as the game names it
    bool ogg;
    ALenum format;
    int rate;
    double minSeconds;
    double maxSeconds;
};

// The ring plays at a place in the world, which OpenAL does only for mono sounds.
const SoundFileCase soundFileCases[] = {
    {"Music", "BGM\\stage_01.ogg", true, AL_FORMAT_STEREO16, 44100, 5.0, 60.0},
    {"Kick", "drum\\BDTIGHT2.wav", false, AL_FORMAT_MONO16, 44100, 0.1, 1.0},
    {"RimShot", "drum\\SDCRKRM.wav", false, AL_FORMAT_MONO16, 44100, 0.1, 1.0},
    {"Ring", "SE\\iPhone.wav", false, AL_FORMAT_MONO16, 22050, 0.5, 5.0},
};

class SoundFileTest : public ::testing::TestWithParam<SoundFileCase> {
protected:
    LoopbackAudio audio;
};

TEST_P(SoundFileTest, BuildPutsAPlayableFileNextToTheGame) {
    const SoundFileCase& row = GetParam();
    // The backslashes of the table stay in the path, so open() has to take them as folder
    // separators.
    const std::string path = gameFolder + "\\" + row.file;
    zq_AudioOggBuffer ogg;
    zq_AudioWavBuffer wav;
    // The wav buffer is used through a reference to the ogg buffer's class, so one set of checks
    // serves both kinds.
    zq_AudioOggBuffer& sound = row.ogg ? ogg : wav;
    ASSERT_TRUE(sound.open(path.c_str())) << path;
    EXPECT_EQ(sound.getFormat(), row.format);
    EXPECT_EQ(sound.getFrequency(), row.rate);
    EXPECT_GE(sound.getLength(), row.minSeconds);
    EXPECT_LE(sound.getLength(), row.maxSeconds);
    if (row.ogg) {
        zq_AudioStream stream;
        EXPECT_TRUE(stream.open(path.c_str()));
    }
    // An opened file could still be silent: the RMS covers the first 4 * 4096 = 16384 samples of
    // the left channel.
    const PlayRun run = playInSlices(sound, audio, 4, 4096);
    EXPECT_GT(rms(run.out.left, 0, 4 * 4096), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Files, SoundFileTest, ::testing::ValuesIn(soundFileCases), CaseName());

TEST(MakeSoundsTest, WritesTheSameBytesOnEveryRun) {
    const std::string folder = testOutputPath("make-sounds");
    // A file left by an earlier run must not pass for one that the tool writes now.
    std::filesystem::remove_all(folder);
    ChildProcess tool;
    int status = -1;
    ASSERT_TRUE(tool.start(makeSoundsPath, {}, "", {folder}));
    ASSERT_TRUE(tool.waitExit(60, status));
    ASSERT_EQ(status, 0);
    for (const char* file :
         {"BGM/stage_01.ogg", "drum/BDTIGHT2.wav", "drum/SDCRKRM.wav", "SE/iPhone.wav"}) {
        const std::string made = fileContents(folder + "/" + file);
        // Two empty results would compare equal below, so emptiness is ruled out first.
        EXPECT_FALSE(made.empty()) << file;
        EXPECT_EQ(made, fileContents(gameFolder + "/" + file)) << file;
    }
}

} // namespace
