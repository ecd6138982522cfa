/*
 * Plays WAV files made of constant-level blocks through a loopback device and checks, frame by
 * frame, what the buffered player puts out and what it answers. A test writes its file, opens it,
 * then runs playInSlices, which calls play before each rendered slice as a frame loop would. The
 * output level identifies the block being heard, so a skipped, repeated or misplaced block shows
 * up as a wrong level. The later tests turn from sound to ownership: they count live OpenAL
 * sources and buffers around opening and destroying sounds in different states.
 */
#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CaseName.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// A double, so that the divisions by it below give fractional seconds instead of integer results.
constexpr double rate = 44100.0;

// Gives each test a loopback device and one unopened sound. The order of the two members matters,
// because a sound opens the device when it is constructed.
class BufferPlaybackTest : public ::testing::Test {
protected:
    // A file of level blocks (see levelBlocks) with that many frames.
    std::string levelFile(std::size_t frames, const std::string& suffix = "") {
        // The name comes from the running test, so a test that writes two files must pass
        // different suffixes or the second replaces the first.
        return writeTestFile(currentTestName() + suffix + ".wav",
                             wavFileBytes(levelBlocks(frames)));
    }
    // The output level of block 0, from the first frame of a run that starts with it.
    static float blockZero(const PlayRun& run) { return run.out.left.at(0); }

    // Declared before the sound so that it is constructed first and destroyed last: the sound then
    // opens the loopback device, and has released it by the time the fixture's final check runs.
    LoopbackAudio audio;
    zq_AudioWavBuffer sound;
};

// 10000 bytes: blocks of 4096, 4096 and 1808 bytes.
constexpr std::size_t threeBlocks = 5000;

// 5000 frames at 512 a slice end at 9.77 slices, within slice 9 counted from 0. Calls 0 to 9
// therefore answer true, and call 10 is the first that can find the source stopped.
TEST_F(BufferPlaybackTest, NonLoopingSoundAnswersTrueUntilItHasPlayedOutThenFalse) {
    ASSERT_TRUE(sound.open(levelFile(threeBlocks).c_str()));
    const PlayRun run = playInSlices(sound, audio, 20, 512);
    // The source stops inside the tenth slice; the call after it is the first to see that.
    for (std::size_t i = 0; i < run.answers.size(); ++i)
        EXPECT_EQ(run.answers[i], i < 10) << "call " << i;
    EXPECT_TRUE(playsBlocks(run.out, 0, threeBlocks, 0, blockZero(run)));
    // Nothing of the end is played again.
    EXPECT_TRUE(silent(run.out, threeBlocks, 20 * 512));
    // Renders on without calling play, to show that nothing was left queued on the source.
    EXPECT_TRUE(silent(splitChannels(audio.render(4096)), 0, 4096));
}

// The end lies at frame 5000 but is noticed only by the call before slice 10, at frame 5120. This
// leaves 120 silent frames, then block 0 again. The second pass ends at frame 10120, well inside
// the 15360 frames rendered.
TEST_F(BufferPlaybackTest, LoopingSoundRestartsInTheCallThatFindsItsEnd) {
    ASSERT_TRUE(sound.open(levelFile(threeBlocks).c_str()));
    sound.setLoopMode(true);
    const PlayRun run = playInSlices(sound, audio, 30, 512);
    for (std::size_t i = 0; i < run.answers.size(); ++i)
        EXPECT_TRUE(run.answers[i]) << "call " << i;
    EXPECT_TRUE(playsBlocks(run.out, 0, threeBlocks, 0, blockZero(run)));
    // One slice of silence between the end and the restart, as in the frame loop.
    EXPECT_TRUE(silent(run.out, threeBlocks, 10 * 512 - threeBlocks));
    EXPECT_TRUE(playsBlocks(run.out, 10 * 512, threeBlocks, 0, blockZero(run)));
}

TEST_F(BufferPlaybackTest, SeekToZeroAfterTheEndPlaysTheSoundAgain) {
    ASSERT_TRUE(sound.open(levelFile(threeBlocks).c_str()));
    // Twelve slices are two more than the sound needs, so the last answer is false and the seek
    // starts from a finished sound.
    const PlayRun first = playInSlices(sound, audio, 12, 512);
    ASSERT_FALSE(first.answers.back());
    sound.seek(0.0);
    const PlayRun again = playInSlices(sound, audio, 12, 512);
    EXPECT_TRUE(again.answers.front());
    // Compared with the level of the first run: taking it from this run would let playback from a
    // wrong block pass as block 0 for its first block.
    EXPECT_TRUE(playsBlocks(again.out, 0, threeBlocks, 0, blockZero(first)));
    EXPECT_FALSE(again.answers.back());
}

// Three of ten blocks have been heard when the seek comes, with later ones still to play. Output
// must return to block 0 in the very next slice, so whatever was queued before the seek may not be
// heard.
TEST_F(BufferPlaybackTest, SeekToZeroWhilePlayingRestartsAtOnce) {
    ASSERT_TRUE(sound.open(levelFile(10 * blockFrames).c_str()));
    const PlayRun first = playInSlices(sound, audio, 3, blockFrames);
    ASSERT_TRUE(playsBlocks(first.out, 0, 3 * blockFrames, 0, blockZero(first)));
    sound.seek(0.0);
    const PlayRun again = playInSlices(sound, audio, 3, blockFrames);
    EXPECT_TRUE(playsBlocks(again.out, 0, 3 * blockFrames, 0, blockZero(first)));
}

// One seek target in a sound of ten blocks, and the block that must be heard first. Seeking works
// in whole blocks, so a time within a block leads to the next one.
struct SeekCase {
    const char* name;
    double seconds;
    int firstBlock; // -1: nothing is left to play
};

// 2048 frames at 44100 Hz last about 0.04644 seconds, so block 3 starts at about 0.1393 seconds.
// One frame lasts about 22.7 microseconds. The 5 microseconds in the second row are less than that
// and still lead to block 3, while 1 millisecond is about 44 frames into block 3 and leads to
// block 4.
const double blockSeconds = blockFrames / rate;
const SeekCase seekCases[] = {
    {"AtABlockStart", 3 * blockSeconds, 3},
    {"JustBeforeABlockStart", 3 * blockSeconds - 0.000005, 3},
    {"InsideABlock", 3 * blockSeconds + 0.001, 4},
    {"BeforeTheStart", -1.0, 0},
    {"PastTheEnd", 100.0, -1},
};

// Takes the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class SeekTest : public BufferPlaybackTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, PlaysFromTheFirstBlockStartingAtTheTime) {
    const SeekCase& row = GetParam();
    ASSERT_TRUE(sound.open(levelFile(10 * blockFrames).c_str()));
    // Seeks before the first play, so the sound has to start from the chosen block without having
    // played anything.
    sound.seek(row.seconds);
    const PlayRun run = playInSlices(sound, audio, 2, blockFrames);
    if (row.firstBlock < 0) {
        EXPECT_FALSE(run.answers.front());
        EXPECT_TRUE(silent(run.out, 0, 2 * blockFrames));
        return;
    }
    EXPECT_TRUE(run.answers.front());
    // Works back to the level of block 0, since block k is k + 1 times as loud: block 3 holds
    // 1000, and 1000 / 4 gives 250. The first block matches by construction, so the second one
    // decides. Starting wrongly at block 4 would give 1250 / 4 = 312.5 and predict 1562.5 for the
    // next block, which holds 1500.
    const float level = run.out.left.at(0) / static_cast<float>(row.firstBlock + 1);
    EXPECT_TRUE(playsBlocks(run.out, 0, 2 * blockFrames, row.firstBlock, level));
}

INSTANTIATE_TEST_SUITE_P(Times, SeekTest, ::testing::ValuesIn(seekCases), CaseName());

// Seven and thirteen slices of 1024 frames add up to the twenty of the uninterrupted reference
// run. The pause falls at frame 7168, halfway through block 3, so resuming at a block boundary
// would not pass.
TEST_F(BufferPlaybackTest, PauseHoldsThePlaceAndPlayResumesFromThere) {
    const std::string path = levelFile(10 * blockFrames);
    zq_AudioWavBuffer reference;
    ASSERT_TRUE(reference.open(path.c_str()));
    const PlayRun whole = playInSlices(reference, audio, 20, 1024);
    reference.end();

    sound.pause(); // no source yet: nothing happens
    EXPECT_FALSE(sound.hasSource());
    ASSERT_TRUE(sound.open(path.c_str()));
    const PlayRun before = playInSlices(sound, audio, 7, 1024);
    sound.pause();
    EXPECT_TRUE(silent(splitChannels(audio.render(3000)), 0, 3000));
    const PlayRun after = playInSlices(sound, audio, 13, 1024);
    EXPECT_TRUE(after.answers.front());
    std::vector<float> heard = before.out.left;
    heard.insert(heard.end(), after.out.left.begin(), after.out.left.end());
    // Exact equality of the samples: not a single frame may be lost, repeated or altered by the
    // pause.
    EXPECT_EQ(heard, whole.out.left);

    // On a source that has stopped, pause does nothing: the sound stays finished.
    sound.pause();
    EXPECT_FALSE(sound.play());
}

// A hundred blocks exceed the 64 that are queued at once, so later calls must refill the queue.
// Each slice uses up two blocks. The loudest block holds 100 * 250 = 25000, which still fits a
// 16-bit sample.
TEST_F(BufferPlaybackTest, SoundLongerThanTheQueueIsFedBlockAfterBlock) {
    ASSERT_TRUE(sound.open(levelFile(100 * blockFrames).c_str()));
    const PlayRun run = playInSlices(sound, audio, 55, 4096);
    EXPECT_TRUE(playsBlocks(run.out, 0, 100 * blockFrames, 0, blockZero(run)));
    EXPECT_TRUE(silent(run.out, 100 * blockFrames, 55 * 4096));
    EXPECT_FALSE(run.answers.back());
}

// A source that runs dry stops just as it does at the end of the sound. The next call must tell
// the two apart by the blocks still left, and go on with block 64 instead of answering false.
TEST_F(BufferPlaybackTest, StarvedSourceGoesOnWithTheNextBlocks) {
    ASSERT_TRUE(sound.open(levelFile(100 * blockFrames).c_str()));
    // A loop stalled for longer than the 64 queued blocks last.
    const PlayRun stalled = playInSlices(sound, audio, 1, 64 * blockFrames + 1000);
    ASSERT_TRUE(playsBlocks(stalled.out, 0, 64 * blockFrames, 0, blockZero(stalled)));
    const PlayRun resumed = playInSlices(sound, audio, 1, blockFrames);
    EXPECT_TRUE(resumed.answers.front());
    EXPECT_TRUE(playsBlocks(resumed.out, 0, blockFrames, 64, blockZero(stalled)));
}

// The reported time runs ahead of what is heard. After one call 64 blocks are queued, so at frame
// 1000 it is (1000 + 131072) / 44100, about 2.995 seconds. Without a source it is -1. The
// tolerance is less than half a frame.
TEST_F(BufferPlaybackTest, CurrentTimeIsTheOffsetPlusTheNextBlocksTimeOrTheLength) {
    ASSERT_TRUE(sound.open(levelFile(100 * blockFrames).c_str()));
    EXPECT_EQ(sound.currentTime(), -1.0);
    playInSlices(sound, audio, 1, 1000);
    EXPECT_NEAR(sound.currentTime(), (1000 + 64 * blockFrames) / rate, 1e-5);

    ASSERT_TRUE(sound.open(levelFile(threeBlocks, "-short").c_str()));
    EXPECT_EQ(sound.currentTime(), -1.0);
    playInSlices(sound, audio, 1, 1000);
    // Every block is queued: the length stands in for the next block's time.
    EXPECT_NEAR(sound.currentTime(), (1000 + threeBlocks) / rate, 1e-5);
    sound.end();
    EXPECT_EQ(sound.currentTime(), -1.0);
}

TEST_F(BufferPlaybackTest, OpeningAnotherFileReleasesTheEarlierSource) {
    // Counted once the sound has opened the device but before it has a source, so an equal count
    // later means that all buffers of the first file are gone.
    const int buffersBefore = liveBuffers();
    ASSERT_TRUE(sound.open(levelFile(10 * blockFrames).c_str()));
    const PlayRun first = playInSlices(sound, audio, 2, 1024);
    const ALuint source = sound.getSource();
    ASSERT_TRUE(alIsSource(source));
    ASSERT_TRUE(sound.open(levelFile(threeBlocks, "-other").c_str()));
    EXPECT_FALSE(sound.hasSource());
    EXPECT_FALSE(alIsSource(source));
    EXPECT_EQ(liveBuffers(), buffersBefore);
    EXPECT_EQ(zq_AudioSourceIDAdmin().getUsedNum(), 0);
    const PlayRun second = playInSlices(sound, audio, 12, 512);
    EXPECT_TRUE(playsBlocks(second.out, 0, threeBlocks, 0, blockZero(first)));
}

// The sound was never opened. Looping must not change the answer, because there is nothing to
// restart.
TEST_F(BufferPlaybackTest, SoundWithoutBlocksFinishesAtOnce) {
    EXPECT_FALSE(sound.play());
    sound.setLoopMode(true);
    EXPECT_FALSE(sound.play());
}

// A state to bring a sound into before it is destroyed; the stream flag chooses between the
// streaming and the buffered player.
struct ReleaseCase {
    const char* name;
    bool stream;
    std::function<void(zq_AudioBase&, LoopbackAudio&)> bringInto;
};

const ReleaseCase releaseCases[] = {
    {"StartedOnly", false, [](zq_AudioBase& s, LoopbackAudio&) { s.start(); }},
    {"Playing", false, [](zq_AudioBase& s, LoopbackAudio& a) { playInSlices(s, a, 3, 1024); }},
    {"Paused", false,
     [](zq_AudioBase& s, LoopbackAudio& a) {
         playInSlices(s, a, 3, 1024);
         s.pause();
     }},
    {"SeekedBeforePlaying", false, [](zq_AudioBase& s, LoopbackAudio&) { s.seek(0.1); }},
    {"StreamStartedOnly", true, [](zq_AudioBase& s, LoopbackAudio&) { s.start(); }},
    {"StreamPlaying", true, [](zq_AudioBase& s, LoopbackAudio& a) { playInSlices(s, a, 3, 1024); }},
};

class ReleaseTest : public ::testing::TestWithParam<ReleaseCase> {
protected:
    LoopbackAudio audio;
};

TEST_P(ReleaseTest, DestroyingASoundDeletesItsSourceAndBuffers) {
    const ReleaseCase& row = GetParam();
    zq_AudioWavBuffer keepsTheDeviceOpen;
    // Holds a source for the whole test. Without it, destroying the sound under test would close
    // the device, and the OpenAL queries after the block would have no context to ask.
    keepsTheDeviceOpen.start();
    const int buffersBefore = liveBuffers();
    ALuint source = 0;
    {
        std::unique_ptr<zq_AudioBase> sound;
        if (row.stream) {
            const std::string path =
                writeTestFile(currentTestName() + ".ogg", oggVorbisBytes(risingTone(3.0), 0.3f));
            sound = std::make_unique<zq_AudioStream>();
            ASSERT_TRUE(sound->open(path.c_str()));
        } else {
            const std::string path = writeTestFile(currentTestName() + ".wav",
                                                   wavFileBytes(levelBlocks(100 * blockFrames)));
            sound = std::make_unique<zq_AudioWavBuffer>();
            ASSERT_TRUE(sound->open(path.c_str()));
        }
        row.bringInto(*sound, audio);
        source = sound->getSource();
        ASSERT_TRUE(alIsSource(source));
        // Makes sure the state really holds buffers; otherwise the equal count after destruction
        // would prove nothing.
        ASSERT_GT(liveBuffers(), buffersBefore);
    }
    EXPECT_FALSE(alIsSource(source));
    EXPECT_EQ(liveBuffers(), buffersBefore);
    // The one source still in use belongs to the sound that keeps the device open.
    EXPECT_EQ(zq_AudioSourceIDAdmin().getUsedNum(), 1);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(States, ReleaseTest, ::testing::ValuesIn(releaseCases), CaseName());

} // namespace
