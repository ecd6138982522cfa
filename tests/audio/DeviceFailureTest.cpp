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

TEST(AudioDeviceFailureTest, IsWrittenInAlutsWordsAndTriedAgainByTheNextOpen) {
    ASSERT_TRUE(noDrivers);
    const std::string path =
        writeTestFile(currentTestName() + ".wav", wavFileBytes(levelBlocks(10 * blockFrames)));
    ::testing::internal::CaptureStderr();
    {
        zq_AudioWavBuffer sound;
        EXPECT_FALSE(zq_AudioBase::isAudioReady());
        EXPECT_TRUE(sound.open(path.c_str()));
        EXPECT_FALSE(zq_AudioBase::isAudioReady());
        // Without a device the sound is over at once.
        EXPECT_FALSE(sound.play());
        sound.end();
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    // The constructor, open and the first play each try once; nothing is closed.
    EXPECT_EQ(occurrences(written, "There was an error opening the ALC device\n"), 3u) << written;
}

} // namespace
