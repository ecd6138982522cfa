/*
 * Checks Ogg Vorbis playback through two players: one that decodes the whole file when it opens,
 * and a stream that decodes while it plays. Tests write generated tones to files, play them in
 * fixed slices on the loopback device and compare the rendered samples, often exactly, with those
 * of the other player or of a fresh stream. Exact comparison works because the device advances
 * just when frames are rendered. Since sounds on the device are mixed together, one has to be
 * ended or destroyed before the next is measured. Seeks, loops, pauses, damaged files and size
 * limits are checked the same way.
 */
#include "audio/AudioOggBuffer.h"
#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/ReportCapture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numeric>
#include <string>

namespace {

constexpr double rate = 44100.0;

// The suffix keeps several files of one test apart; with the same name the second would replace
// the first.
std::string oggFile(const PcmSound& sound, const std::string& suffix = "") {
    return writeTestFile(currentTestName() + suffix + ".ogg", oggVorbisBytes(sound, 0.4f));
}

struct OpenFailureCase {
    const char* name;
    bool stream;
    // A function rather than a path, because the table is built before any test runs and the file
    // name may depend on the current test.
    std::function<std::string()> makeFile;
    const char* message;
};

std::string missingFile() {
    return testOutputPath("no-such-file.ogg");
}

std::string folder() {
    const std::string path = testOutputPath("ogg-folder");
    std::filesystem::create_directories(path);
    return path;
}

std::string wavFile() {
    return writeTestFile(currentTestName() + ".wav", wavFileBytes(levelBlocks(100)));
}

// ov_fopen answers -1 (no libvorbisfile error code) when the file cannot be opened at all.
const OpenFailureCase openFailureCases[] = {
    {"StreamOfAMissingFile", true, missingFile, "Undefined Error"},
    {"StreamOfAFolder", true, folder, "Read Error"},
    {"StreamOfAWavFile", true, wavFile, "Not Vorbis Error"},
    {"BufferOfAMissingFile", false, missingFile, "Undefined Error"},
    {"BufferOfAFolder", false, folder, "Read Error"},
    {"BufferOfAWavFile", false, wavFile, "Not Vorbis Error"},
};

class OggOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {
protected:
    LoopbackAudio audio;
};

TEST_P(OggOpenFailureTest, IsReportedAndPlaysNothing) {
    const OpenFailureCase& row = GetParam();
    const std::string path = row.makeFile();
    std::unique_ptr<zq_AudioBase> sound;
    if (row.stream)
        sound = std::make_unique<zq_AudioStream>();
    else
        sound = std::make_unique<zq_AudioOggBuffer>();
    ReportCapture capture;
    EXPECT_FALSE(sound->open(path.c_str()));
    EXPECT_TRUE(reportedOnce(capture, row.stream ? "zq_AudioStream" : "zq_AudioOggBuffer", "open",
                             1, row.message));
    EXPECT_FALSE(sound->play());
    if (row.stream) {
        EXPECT_FALSE(sound->hasSource());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OggOpenFailureTest, ::testing::ValuesIn(openFailureCases),
                         CaseName());

class OggPlaybackTest : public ::testing::Test {
protected:
    // What a fresh stream of the file plays in that many slices of 2048 frames.
    PlayRun freshStream(const std::string& path, std::size_t slices) {
        // Local to this function, so the reference is destroyed before the caller plays the sound
        // it wants to compare.
        zq_AudioStream reference;
        EXPECT_TRUE(reference.open(path.c_str()));
        return playInSlices(reference, audio, slices, 2048);
    }

    LoopbackAudio audio;
};

TEST_F(OggPlaybackTest, BufferDecodesTheWholeFileIntoTimedBlocks) {
    const std::string path = oggFile(risingTone(1.0));
    zq_AudioOggBuffer sound;
    ASSERT_TRUE(sound.open(path.c_str()));
    EXPECT_EQ(sound.getFormat(), AL_FORMAT_MONO16);
    EXPECT_EQ(sound.getFrequency(), 44100);
    const auto& bytes = sound.getBlockBytes();
    const auto& times = sound.getBlockTimes();
    ASSERT_EQ(sound.getBlockCount(), bytes.size());
    ASSERT_EQ(times.size(), bytes.size());
    // One second is 44100 mono frames of 2 bytes, 88200 bytes in total.
    EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0), 44100 * 2);
    // Storage is counted in whole blocks even when the last is partly filled: 88200 bytes take 21
    // full blocks and 2184 bytes of another, so 22 * 4096 = 90112 bytes are kept.
    EXPECT_EQ(sound.getData().size(), bytes.size() * 4096);
    EXPECT_EQ(times.front(), 0.0);
    // Every block but the last is full: the decoded samples are one run of bytes.
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        EXPECT_EQ(bytes[i], 4096) << "block " << i;
        // A full block lasts 4096 / 88200 s, about 46 ms.
        EXPECT_NEAR(times[i + 1] - times[i], bytes[i] / (2 * rate), 1e-9) << "block " << i;
    }
    EXPECT_LE(bytes.back(), 4096);
    EXPECT_NEAR(sound.getLength(), 1.0, 1e-9);

    PcmSound stereo = risingTone(0.2);
    stereo.channels = 2; // the same samples as 0.1 s of stereo
    // Opening again on the same object has to replace the format as well as the samples.
    ASSERT_TRUE(sound.open(oggFile(stereo, "-stereo").c_str()));
    EXPECT_EQ(sound.getFormat(), AL_FORMAT_STEREO16);
}

struct LengthCase {
    const char* name;
    double seconds;
};

// One second fits in the 64 buffers primed at the start; four do not.
const LengthCase lengthCases[] = {{"FittingInTheQueue", 1.0}, {"LongerThanTheQueue", 4.0}};

class StreamLengthTest : public OggPlaybackTest,
                         public ::testing::WithParamInterface<LengthCase> {};

TEST_P(StreamLengthTest, StreamPlaysWhatTheBufferedPlayerPlaysThenAnswersFalse) {
    const std::string path = oggFile(risingTone(GetParam().seconds));
    const std::size_t frames = static_cast<std::size_t>(GetParam().seconds * rate);
    // Six slices beyond the end leave room to see the silence and the false answers. One second
    // gives 44100 / 2048 = 21, so 27 slices; four seconds give 86 + 6 = 92.
    const std::size_t slices = frames / 2048 + 6;
    zq_AudioOggBuffer buffered;
    ASSERT_TRUE(buffered.open(path.c_str()));
    const PlayRun expected = playInSlices(buffered, audio, slices, 2048);
    buffered.end();
    // The reference is checked first: if it stopped early, a stream with the same fault would
    // still match it.
    ASSERT_EQ(endOfSound(expected.out), frames);

    zq_AudioStream stream;
    ASSERT_TRUE(stream.open(path.c_str()));
    const PlayRun run = playInSlices(stream, audio, slices, 2048);
    EXPECT_EQ(run.out.left, expected.out.left);
    EXPECT_EQ(run.out.right, expected.out.right);
    // True while the last buffer plays, false from the call after the source has stopped.
    const std::size_t stoppedIn = frames / 2048;
    for (std::size_t i = 0; i < run.answers.size(); ++i)
        EXPECT_EQ(run.answers[i], i <= stoppedIn) << "call " << i;
    // Without loop mode a finished stream stays finished; another play must not start it again.
    EXPECT_FALSE(stream.play());
    EXPECT_TRUE(silent(splitChannels(audio.render(4096)), 0, 4096));
}

INSTANTIATE_TEST_SUITE_P(Lengths, StreamLengthTest, ::testing::ValuesIn(lengthCases), CaseName());

TEST_F(OggPlaybackTest, LoopingStreamStartsAgainFromTheBeginning) {
    zq_AudioStream stream;
    ASSERT_TRUE(stream.open(oggFile(risingTone(1.0)).c_str()));
    stream.setLoopMode(true);
    // 100 * 1024 = 102400 frames hold the one-second tone twice and the beginning of a third pass.
    const PlayRun run = playInSlices(stream, audio, 100, 1024);
    for (std::size_t i = 0; i < run.answers.size(); ++i)
        EXPECT_TRUE(run.answers[i]) << "call " << i;
    const std::size_t end = 44100;
    // Searching from just after the last frame of the first pass finds where the second begins.
    const std::size_t restart = firstSound(run.out, end + 1);
    ASSERT_LT(restart, end + 2048) << "one slice of silence at most";
    // Not cross-lapped with the end: the very samples of the start again.
    EXPECT_TRUE(std::equal(run.out.left.begin() + static_cast<long>(restart), run.out.left.end(),
                           run.out.left.begin()));
    // Shows that the tone does grow louder, so the match above cannot come from a sound that is
    // alike throughout.
    EXPECT_GT(rms(run.out.left, end - 2048, 2048), 4 * rms(run.out.left, 2048, 2048));
}

struct EndSeekCase {
    const char* name;
    double seconds;
};

const EndSeekCase endSeekCases[] = {
    {"AtTheEnd", 1.0},
    {"PastTheEnd", 5.0},
    {"FarPastTheEnd", 1e300},
    {"Infinity", std::numeric_limits<double>::infinity()},
};

class StreamEndSeekTest : public OggPlaybackTest,
                          public ::testing::WithParamInterface<EndSeekCase> {};

TEST_P(StreamEndSeekTest, LeavesNothingToPlayAndALoopStartsAgainAtTheFirstSample) {
    const std::string path = oggFile(risingTone(1.0));
    const PlayRun start = freshStream(path, 4);

    zq_AudioStream stream;
    ASSERT_TRUE(stream.open(path.c_str()));
    // Some of the file is played first, so that buffers are queued on the source when the seek
    // arrives.
    playInSlices(stream, audio, 3, 2048);
    stream.seek(GetParam().seconds);
    EXPECT_FALSE(stream.play());
    // Asked twice because the first refusal must not leave the stream in a state from which the
    // next play would start it.
    EXPECT_FALSE(stream.play());
    // Buffers queued before the seek must be dropped, not played out.
    EXPECT_TRUE(silent(splitChannels(audio.render(2048)), 0, 2048));
    stream.setLoopMode(true);
    // Several rounds show that the restart can be repeated: each ends with another seek to the
    // end, made while the loop is playing.
    for (int round = 0; round < 3; ++round) {
        const PlayRun again = playInSlices(stream, audio, 4, 2048);
        EXPECT_TRUE(again.answers.front()) << "round " << round;
        EXPECT_EQ(again.out.left, start.out.left) << "round " << round;
        stream.seek(GetParam().seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, StreamEndSeekTest, ::testing::ValuesIn(endSeekCases), CaseName());

TEST_F(OggPlaybackTest, SeekToNotANumberChangesNothing) {
    const std::string path = oggFile(risingTone(2.0));
    const PlayRun whole = freshStream(path, 12);

    zq_AudioStream stream;
    zq_AudioOggBuffer buffered;
    // Both players go through the base class and must treat the value alike: 6 slices before the
    // seek and 6 after it have to join into the 12 of the reference.
    for (zq_AudioBase* sound : std::initializer_list<zq_AudioBase*>{&stream, &buffered}) {
        ASSERT_TRUE(sound->open(path.c_str()));
        const PlayRun before = playInSlices(*sound, audio, 6, 2048);
        sound->seek(std::numeric_limits<double>::quiet_NaN());
        const PlayRun after = playInSlices(*sound, audio, 6, 2048);
        std::vector<float> heard = before.out.left;
        heard.insert(heard.end(), after.out.left.begin(), after.out.left.end());
        EXPECT_EQ(heard, whole.out.left);
        // The two-second sound is far from finished after 12 slices and would otherwise be mixed
        // into the next player's output.
        sound->end();
    }
}

// The file is emptied under a playing stream, and written back later.
class VanishingFileTest : public OggPlaybackTest {
protected:
    void SetUp() override {
        path = writeTestFile(currentTestName() + ".ogg", bytes);
        ASSERT_TRUE(stream.open(path.c_str()));
        stream.setLoopMode(true);
        playInSlices(stream, audio, 4, 2048);
        // Emptied in place, so the decoder's open handle is affected too; on POSIX systems a
        // deleted file would stay readable through that handle.
        std::filesystem::resize_file(path, 0);
    }
    void restore() { writeTestFile(currentTestName() + ".ogg", bytes); }

    // Declared as a member so that SetUp and restore write the same bytes; it is initialised
    // before SetUp runs.
    const std::vector<std::uint8_t> bytes = oggVorbisBytes(risingTone(1.0), 0.4f);
    std::string path;
    zq_AudioStream stream;
};

TEST_F(VanishingFileTest, LoopThatFindsNothingEndsTheStreamUntilTheNextSeek) {
    // The decoder has read all of the file already: the stream plays to its end, then finds
    // nothing at its start.
    const PlayRun emptied = playInSlices(stream, audio, 30, 2048);
    EXPECT_TRUE(emptied.answers.front());
    EXPECT_FALSE(emptied.answers.back());
    // Not tried again on every play, even once the file is back...
    restore();
    EXPECT_FALSE(stream.play());
    // ...until a seek of its own.
    stream.seek(0.0);
    EXPECT_TRUE(playInSlices(stream, audio, 2, 2048).answers.back());
}

TEST_F(VanishingFileTest, FailedSeekLeavesTheDecoderAloneUntilTheFileIsOpenedAgain) {
    // Unlike the loop at the end of the sound, this seek has to read from the emptied file
    // straight away, while the stream is in mid-play.
    stream.seek(0.5);
    EXPECT_FALSE(stream.play());
    // libvorbisfile may be left half-way through a seek: it is not asked again.
    restore();
    stream.seek(0.0);
    const PlayRun after = playInSlices(stream, audio, 3, 2048);
    // The file is whole again and the seek is to a plain position, yet the stream stays silent:
    // the earlier failure is remembered.
    EXPECT_FALSE(after.answers.front());
    EXPECT_TRUE(silent(after.out, 0, 3 * 2048));
    // Opening starts with a new decoder, which clears the failure.
    ASSERT_TRUE(stream.open(path.c_str()));
    EXPECT_TRUE(playInSlices(stream, audio, 1, 2048).answers.front());
}

TEST_F(OggPlaybackTest, ChainOfOneFormatPlaysItsLinksOneAfterTheOther) {
    const std::vector<std::uint8_t> first = oggVorbisBytes(risingTone(0.6), 0.4f, 1);
    const std::vector<std::uint8_t> second = oggVorbisBytes(risingTone(0.4, 0.9, 0.2), 0.4f, 2);
    std::vector<std::uint8_t> chained = first;
    // Ogg files joined byte for byte form a valid chained file, whose links are decoded in order.
    chained.insert(chained.end(), second.begin(), second.end());
    zq_AudioOggBuffer links[2];
    ASSERT_TRUE(links[0].open(writeTestFile(currentTestName() + "-1.ogg", first).c_str()));
    ASSERT_TRUE(links[1].open(writeTestFile(currentTestName() + "-2.ogg", second).c_str()));
    const std::string path = writeTestFile(currentTestName() + ".ogg", chained);
    zq_AudioOggBuffer whole;
    ASSERT_TRUE(whole.open(path.c_str()));

    std::vector<std::uint8_t> expected;
    for (const zq_AudioOggBuffer& link : links) {
        const std::vector<std::uint8_t> bytes = keptBytes(link);
        // The kept bytes can run past the last sample, so just the played part of each link is
        // taken. A length of 0.6 s gives 0.6 * 88200 = 52920 bytes; adding 0.5 rounds to the
        // nearest byte, where truncation could lose one to floating-point error.
        expected.insert(expected.end(), bytes.begin(),
                        bytes.begin() + static_cast<long>(link.getLength() * 2 * rate + 0.5));
    }
    std::vector<std::uint8_t> decoded = keptBytes(whole);
    // Cuts the unused end of the last block, which is not part of the comparison.
    decoded.resize(expected.size());
    EXPECT_EQ(decoded, expected);
    EXPECT_NEAR(whole.getLength(), links[0].getLength() + links[1].getLength(), 1e-9);

    // 30 * 2048 = 61440 frames cover the whole second of sound, including the join near frame
    // 26460 and the end.
    const std::size_t slices = 30;
    const PlayRun buffered = playInSlices(whole, audio, slices, 2048);
    whole.end();
    zq_AudioStream stream;
    ASSERT_TRUE(stream.open(path.c_str()));
    EXPECT_EQ(playInSlices(stream, audio, slices, 2048).out.left, buffered.out.left);
}

// One second of mono decodes to 88,200 bytes.
constexpr std::size_t decodedSecond = 44100 * 2;

struct LimitCase {
    const char* name;
    // The largest decoded size in bytes that may still open; a sound of exactly this size is
    // accepted.
    std::size_t limit;
    bool opens;
};

// The first two rows fix the boundary: 88200 bytes open under a limit of 88200 but not under
// 88199. The largest value would expose a check whose arithmetic wraps around.
const LimitCase limitCases[] = {
    {"JustEnough", decodedSecond, true}, {"OneByteShort", decodedSecond - 1, false},
    {"FarTooSmall", 8000, false},        {"Zero", 0, false},
    {"Largest", SIZE_MAX, true},
};

class DecodedSizeLimitTest : public OggPlaybackTest,
                             public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DecodedSizeLimitTest, RefusesLongerSoundsPointingToTheStreamAndKeepsTheEarlierOnes) {
    const LimitCase& row = GetParam();
    zq_AudioOggBuffer sound;
    // The default is 64 MiB, 67108864 bytes, or about 760 seconds of 16-bit mono at 44100 Hz.
    EXPECT_EQ(sound.getDecodedSizeLimit(), std::size_t{64} << 20);
    const std::string earlier =
        writeTestFile(currentTestName() + "-earlier.wav", wavFileBytes(levelBlocks(1000)));
    zq_AudioWavBuffer wav;
    ASSERT_TRUE(sound.open(oggFile(risingTone(0.1), "-short").c_str()));
    const std::vector<std::uint8_t> before = keptBytes(sound);
    // Set after the short sound was opened, so the new limit applies to the next open and the
    // samples already held stay, even with a limit of zero.
    sound.setDecodedSizeLimit(row.limit);
    ReportCapture capture;
    ASSERT_EQ(sound.open(oggFile(risingTone(1.0)).c_str()), row.opens);
    if (row.opens) {
        EXPECT_TRUE(capture.empty());
        EXPECT_NEAR(sound.getLength(), 1.0, 1e-9);
        return;
    }
    ASSERT_TRUE(
        reportedOnce(capture, "zq_AudioOggBuffer", "open", 5, zq_AudioOggBuffer::sizeLimitMessage));
    // The message has to name the streaming player, so that the caller learns what to use for long
    // sounds.
    EXPECT_NE(capture.records().front().message.find("zq_AudioStream"), std::string::npos);
    // A refused open must leave the earlier sound intact, so the size has to be settled before the
    // old samples are replaced.
    EXPECT_EQ(keptBytes(sound), before);
    EXPECT_TRUE(wav.open(earlier.c_str())) << "WAV files are not limited";
}

INSTANTIATE_TEST_SUITE_P(Limits, DecodedSizeLimitTest, ::testing::ValuesIn(limitCases), CaseName());

TEST_F(OggPlaybackTest, SeekToZeroWhilePlayingRestartsTheStreamAtOnce) {
    zq_AudioStream stream;
    ASSERT_TRUE(stream.open(oggFile(risingTone(4.0)).c_str()));
    // 44 * 2048 = 90112 frames are about 2 of the 4 seconds, so the seek comes while much of the
    // file is still to be played.
    const PlayRun first = playInSlices(stream, audio, 44, 2048);
    const double startLevel = rms(first.out.left, 2048, 2048);
    // The tone must have grown clearly louder by now; otherwise a stream that ignored the seek
    // could pass the level check below.
    ASSERT_GT(rms(first.out.left, 42 * 2048, 2048), 6 * startLevel);
    stream.seek(0.0);
    const PlayRun again = playInSlices(stream, audio, 2, 2048);
    EXPECT_TRUE(again.answers.front());
    // The first frames after the seek come from the page before; compare those after them.
    EXPECT_NEAR(rms(again.out.left, 2048, 2048), startLevel, 0.1 * startLevel);
}

TEST_F(OggPlaybackTest, SeekPastTheEndLeavesTheStreamNothingToPlay) {
    zq_AudioStream stream;
    ASSERT_TRUE(stream.open(oggFile(risingTone(1.0)).c_str()));
    // The seek comes before the first play, so here no source or queued buffer exists that could
    // hide a mistake.
    stream.seek(5.0);
    EXPECT_FALSE(stream.play());
    stream.setLoopMode(true);
    // Turning the loop on is enough to give the stream something to play: it starts again from the
    // beginning.
    EXPECT_TRUE(stream.play());
    EXPECT_GT(rms(splitChannels(audio.render(2048)).left, 0, 2048), 0.0);
}

TEST_F(OggPlaybackTest, PausedStreamResumesWhereItStoppedWithoutPriming) {
    const std::string path = oggFile(risingTone(3.0));
    // 60 slices match the 25 before the pause plus the 35 after it. They take 122880 of the 132300
    // frames, so the end of the file plays no part.
    const PlayRun whole = freshStream(path, 60);

    zq_AudioStream stream;
    EXPECT_EQ(stream.currentTime(), -1.0);
    ASSERT_TRUE(stream.open(path.c_str()));
    // Opening alone does not start the clock: -1 is the answer until the stream has been played,
    // and again after end.
    EXPECT_EQ(stream.currentTime(), -1.0);
    const PlayRun before = playInSlices(stream, audio, 25, 2048);
    stream.pause();
    const double pausedAt = stream.currentTime();
    EXPECT_GT(pausedAt, 25 * 2048 / rate);
    // Frames rendered during the pause must neither be heard nor move the stream's time forward.
    EXPECT_TRUE(silent(splitChannels(audio.render(5000)), 0, 5000));
    EXPECT_EQ(stream.currentTime(), pausedAt);
    const PlayRun after = playInSlices(stream, audio, 35, 2048);
    std::vector<float> heard = before.out.left;
    heard.insert(heard.end(), after.out.left.begin(), after.out.left.end());
    // Exact equality shows that the pause dropped no frame and repeated none.
    EXPECT_EQ(heard, whole.out.left);
    stream.end();
    EXPECT_EQ(stream.currentTime(), -1.0);
}

TEST_F(OggPlaybackTest, ReopeningAStreamReleasesItsSourceAndStartsTheNewFile) {
    zq_AudioStream stream;
    ASSERT_TRUE(stream.open(oggFile(risingTone(3.0)).c_str()));
    playInSlices(stream, audio, 3, 2048);
    // The name is kept so that OpenAL itself can be asked later whether the source was deleted.
    const ALuint source = stream.getSource();
    ASSERT_TRUE(alIsSource(source));
    ASSERT_TRUE(stream.open(oggFile(risingTone(1.0, 0.9, 0.9), "-loud").c_str()));
    EXPECT_FALSE(stream.hasSource());
    EXPECT_FALSE(alIsSource(source));
    // The shared count of used sources must drop too, or each reopening would use up one more.
    EXPECT_EQ(zq_AudioSourceIDAdmin().getUsedNum(), 0);
    const PlayRun run = playInSlices(stream, audio, 2, 2048);
    // The new tone is made loud from its start, unlike the first file, whose opening is quiet, so
    // the level tells which of them is playing.
    EXPECT_GT(rms(run.out.left, 0, 4096), 0.3);
}

} // namespace
