#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// OpenAL Soft reads its driver list when the first device is opened: none of these exists.
const bool noDrivers = setenv("ALSOFT_DRIVERS", "no-such-driver", 1) == 0;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(AudioDeviceFailureTest, IsWrittenOnceInAlutsWordsForAllFourSoundsOfTheGame) {
    ASSERT_TRUE(noDrivers);
    const std::string wav =
        writeTestFile(currentTestName() + ".wav", wavFileBytes(levelBlocks(10 * blockFrames)));
    const std::string ogg =
        writeTestFile(currentTestName() + ".ogg", oggVorbisBytes(risingTone(0.5), 0.3f));
    ::testing::internal::CaptureStderr();
    {
        // The game's four sounds, each constructed, opened and played.
        zq_AudioStream music;
        zq_AudioWavBuffer sounds[3];
        EXPECT_FALSE(zq_AudioBase::isAudioReady());
        EXPECT_TRUE(music.open(ogg.c_str()));
        // Without a device a sound is over at once.
        EXPECT_FALSE(music.play());
        for (zq_AudioWavBuffer& sound : sounds) {
            EXPECT_TRUE(sound.open(wav.c_str()));
            EXPECT_FALSE(sound.play());
            sound.end();
        }
        EXPECT_FALSE(zq_AudioBase::isAudioReady());
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(written, "There was an error opening the ALC device\n"), 1u) << written;
}

} // namespace
