/*
 * Checks when the shared audio device is opened and closed as sound objects come and go, and how
 * failed OpenAL calls are reported. Most tests count openings and closings on a loopback device;
 * one lets ALUT open its default device on OpenAL Soft's null driver. The device is shared by all
 * sounds: constructing the first opens it, and destroying a sound closes it when no remaining
 * sound holds a source. Tests depend on their predecessors having closed it.
 */
#include "audio/AudioOggBuffer.h"
#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "audio/internal/ALCheck.h"
#include "tests/audio/AudioTestSupport.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// No sound card here: OpenAL Soft's null driver for ALUT's default device, unless the caller
// chose another. It is read when the first device opens.
const bool nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// Ten blocks of mono samples, 20480 frames or about 0.46 seconds. Two files in one test need
// different suffixes.
std::string levelFile(const std::string& suffix = "") {
    return writeTestFile(currentTestName() + suffix + ".wav",
                         wavFileBytes(levelBlocks(10 * blockFrames)));
}

// Has no suffix, so repeated calls within a test write the same bytes to the same path.
std::string oggFile() {
    return writeTestFile(currentTestName() + ".ogg", oggVorbisBytes(risingTone(1.0), 0.3f));
}

// All four sounds are played before any is destroyed. Each then holds a source, and this is what
// keeps the device open while the others go.
TEST(AudioDeviceTest, FourSoundObjectsOpenTheDeviceOnceAndTheLastOneClosesIt) {
    LoopbackAudio audio;
    std::vector<std::unique_ptr<zq_AudioBase>> sounds;
    sounds.push_back(std::make_unique<zq_AudioStream>());
    sounds.push_back(std::make_unique<zq_AudioOggBuffer>());
    sounds.push_back(std::make_unique<zq_AudioWavBuffer>());
    sounds.push_back(std::make_unique<zq_AudioWavBuffer>());
    EXPECT_EQ(audio.opens(), 1);
    EXPECT_TRUE(zq_AudioBase::isAudioReady());
    ASSERT_TRUE(sounds[0]->open(oggFile().c_str()));
    ASSERT_TRUE(sounds[1]->open(oggFile().c_str()));
    ASSERT_TRUE(sounds[2]->open(levelFile("-a").c_str()));
    ASSERT_TRUE(sounds[3]->open(levelFile("-b").c_str()));
    for (auto& sound : sounds)
        EXPECT_TRUE(sound->play());
    EXPECT_EQ(zq_AudioSourceIDAdmin().getUsedNum(), 4);

    // Stops at one sound, so that the closing can be tied to the destruction of the last one.
    while (sounds.size() > 1) {
        sounds.pop_back();
        EXPECT_EQ(audio.closes(), 0) << sounds.size() << " left";
    }
    sounds.clear();
    EXPECT_EQ(audio.opens(), 1);
    EXPECT_EQ(audio.closes(), 1);
    EXPECT_FALSE(zq_AudioBase::isAudioReady());
}

// The device stays open for sources, not for objects: the kept sound is loaded but has not played,
// so it does not prevent the closing. Its decoded data must survive that, since play reopens the
// device and is heard without another open.
TEST(AudioDeviceTest, DestroyingASoundWhileNoneHoldsASourceClosesTheDeviceAndPlayOpensItAgain) {
    LoopbackAudio audio;
    zq_AudioWavBuffer kept;
    ASSERT_TRUE(kept.open(levelFile().c_str()));
    { zq_AudioWavBuffer neverPlayed; }
    EXPECT_EQ(audio.closes(), 1);
    EXPECT_FALSE(audio.deviceOpen());

    EXPECT_TRUE(kept.play());
    EXPECT_EQ(audio.opens(), 2);
    EXPECT_GT(rms(splitChannels(audio.render(1024)).left, 0, 1024), 0.0);
}

TEST(AudioDeviceTest, AlutOpensTheDefaultDeviceAndClosesItAfterTheLastSound) {
    ASSERT_TRUE(nullDriver);
    // No loopback device is set up here, so ALUT chooses the device itself. A sound left over from
    // an earlier test would already have it open.
    ASSERT_FALSE(zq_AudioBase::isAudioReady());
    {
        zq_AudioWavBuffer sound;
        EXPECT_TRUE(zq_AudioBase::isAudioReady());
        EXPECT_NE(alcGetCurrentContext(), nullptr);
        ASSERT_TRUE(sound.open(levelFile().c_str()));
        EXPECT_TRUE(sound.play());
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
    }
    EXPECT_FALSE(zq_AudioBase::isAudioReady());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

// ALUT converts the time to whole seconds: infinity would overflow into a sleep of years.
TEST(AudioDeviceTest, SleepOfATimeThatIsNotPositiveAndFiniteReturnsAtOnce) {
    zq_AudioWavBuffer sound; // ALUT's sleep wants ALUT initialised
    // One limit covers the four values that must not sleep and the ordinary 10 milliseconds after
    // them.
    const auto start = std::chrono::steady_clock::now();
    for (const double seconds :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), -1.0})
        zq_AudioBase::sleep(seconds);
    zq_AudioBase::sleep(0.01);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(AudioDeviceTest, FailedCallIsWrittenOutWithItsNameAndPlaceInDebugBuilds) {
    LoopbackAudio audio;
    zq_AudioWavBuffer sound; // opens the device
    const unsigned long failuresBefore = zq_alCheckFailures();
    ::testing::internal::CaptureStderr();
    // Source 987654 was not generated, so the call fails with AL_INVALID_NAME. The following
    // statement derives this line's number from its own, so the two must stay on adjacent lines.
    alCheck(alSourcePlay(987654));
    [[maybe_unused]] const int line = __LINE__ - 1;
    const std::string written = ::testing::internal::GetCapturedStderr();
#ifdef NDEBUG
    // In release builds the check prints and counts nothing and leaves the error for alGetError to
    // return.
    EXPECT_EQ(written, "");
    EXPECT_EQ(zq_alCheckFailures(), failuresBefore);
    EXPECT_EQ(alGetError(), AL_INVALID_NAME);
#else
    EXPECT_THAT(written, ::testing::HasSubstr("DeviceTest.cpp:" + std::to_string(line)));
    EXPECT_THAT(written, ::testing::HasSubstr("AL_INVALID_NAME"));
    EXPECT_THAT(written, ::testing::HasSubstr("alSourcePlay(987654)"));
    EXPECT_EQ(zq_alCheckFailures(), failuresBefore + 1);
    // The check has already fetched the error, which clears it.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
#endif
    // The counted failure was deliberate; the loopback device's destructor would otherwise fail
    // the test.
    audio.acceptFailuresSoFar();
}

} // namespace
