#include "audio/AudioOggBuffer.h"
#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/FailingAllocation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens and plays the file with the request `failing` places from the open refused, until
// a run needs no refused request: nothing may be thrown at the caller, and the sound object
// must play normally afterwards.
template <class Sound> void playWhereverMemoryRunsOut(const std::string& path) {
    LoopbackAudio audio;
    Sound sound;
    for (long failing = 0;; ++failing) {
        bool threw = false;
        bool refused = false;
        {
            const auto failure = FailingAllocation::at(failing);
            try {
                if (sound.open(path.c_str())) {
                    sound.play();
                    sound.seek(0.05);
                    sound.play();
                }
            } catch (...) {
                threw = true;
            }
            refused = failure.refused();
        }
        EXPECT_FALSE(threw) << "request " << failing;
        audio.render(512);
        sound.end();
        if (!refused || threw)
            break;
    }
    audio.acceptFailuresSoFar();
    ASSERT_TRUE(sound.open(path.c_str()));
    EXPECT_TRUE(sound.play());
    EXPECT_GT(rms(splitChannels(audio.render(2048)).left, 0, 2048), 0.0);
}

std::string oggFile() {
    return writeTestFile(currentTestName() + ".ogg", oggVorbisBytes(risingTone(0.5), 0.3f));
}

TEST(AudioOutOfMemory, WavBufferNeverThrows) {
    playWhereverMemoryRunsOut<zq_AudioWavBuffer>(
        writeTestFile(currentTestName() + ".wav", wavFileBytes(levelBlocks(5 * blockFrames))));
}

TEST(AudioOutOfMemory, OggBufferNeverThrows) {
    playWhereverMemoryRunsOut<zq_AudioOggBuffer>(oggFile());
}

TEST(AudioOutOfMemory, OggStreamNeverThrows) {
    playWhereverMemoryRunsOut<zq_AudioStream>(oggFile());
}

} // namespace
