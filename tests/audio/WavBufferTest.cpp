/*
 * Tests how WAV files are read, from the bare header up to the blocks that are kept for playing.
 * Header tests build files in memory with RiffBytes and call readHeader directly, while the format
 * tests have sox write half a second of sound and open it as a game would. The remaining tests
 * open small handmade files to pin down the block sizes, the cut from wide samples to 16 bits, and
 * what the buffer holds after a failed open. A refused file leaves the earlier sound in place,
 * whereas one whose data ends early is reported and empties the buffer.
 */
#include "audio/AudioWavBuffer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/ReportCapture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sample data shared by most handmade files; the header test expects exactly these bytes at
// the position where readHeader stops.
const std::vector<std::uint8_t> fourSamples = sampleBytes({100, -100, 200, -200});

// One file image and what readHeader makes of it. The last three fields are compared only when the
// result is headerOk, so the refused rows leave them at zero.
struct HeaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int result;
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
};

// Some rows sit on either side of a limit: a rate of 0x7fffffff is accepted and 0x80000000, which
// no longer fits a signed 32-bit integer, is not. The row with 65535 channels expects "too many",
// although the same 16 bits read as a signed number would be -1.
std::vector<HeaderCase> headerCases() {
    using W = zq_AudioWavBuffer;
    // Chunk order and padding matter in several rows. The LIST chunk has 5 bytes of content, so
    // RIFF's even alignment adds one more that the reader must skip to find the next chunk. In
    // DataBeforeFormat the samples come first, so the reader has to go on to the format and then
    // return to them.
    return {
        {"PlainMono", RiffBytes().format(1, 1, 22050, 16).data(fourSamples).bytes(), W::headerOk, 1,
         22050, 16},
        {"NotRiff", RiffBytes("RIFX").format(1, 1, 22050, 16).data(fourSamples).bytes(),
         W::headerNotRiff},
        {"EmptyFile", {}, W::headerNotRiff},
        {"NotWave", RiffBytes("RIFF", "AVI ").format(1, 1, 22050, 16).bytes(), W::headerNotWave},
        {"FloatSamplesAreNotPcm", RiffBytes().format(3, 1, 44100, 32).data(fourSamples).bytes(),
         W::headerNotPcm},
        {"ExtensibleFormatIsNotPcm",
         RiffBytes().format(0xfffe, 2, 44100, 24, 40).data(fourSamples).bytes(), W::headerNotPcm},
        {"FourChannelsAreTooMany", RiffBytes().format(1, 4, 44100, 16).data(fourSamples).bytes(),
         W::headerTooManyChannels},
        {"LongerFormatChunkIsSkipped",
         RiffBytes().format(1, 2, 44100, 16, 18).data(fourSamples).bytes(), W::headerOk, 2, 44100,
         16},
        {"UnknownChunksAreSkippedWithTheirPadding",
         RiffBytes()
             .chunk("LIST", {'I', 'N', 'F', 'O', 'x'})
             .format(1, 2, 8000, 8)
             .chunk("fact", {4, 0, 0, 0})
             .data(fourSamples)
             .bytes(),
         W::headerOk, 2, 8000, 8},
        {"DataBeforeFormat",
         RiffBytes().data(fourSamples).chunk("cue ", {1, 2, 3}).format(1, 1, 11025, 16).bytes(),
         W::headerOk, 1, 11025, 16},
        {"EndBeforeData", RiffBytes().format(1, 1, 22050, 16).bytes(), W::headerIncomplete},
        {"EndBeforeFormat", RiffBytes().data(fourSamples).bytes(), W::headerIncomplete},
        {"FormatChunkShorterThanSixteenBytes",
         RiffBytes().chunk("fmt ", {1, 0, 1, 0, 0x22, 0x56, 0, 0}).data(fourSamples).bytes(),
         W::headerIncomplete},
        {"ZeroChannels", RiffBytes().format(1, 0, 22050, 16).data(fourSamples).bytes(),
         W::headerUnplayable},
        {"AllChannelsOfASixteenBitCount",
         RiffBytes().format(1, 65535, 22050, 16).data(fourSamples).bytes(),
         W::headerTooManyChannels},
        {"ZeroSampleRate", RiffBytes().format(1, 1, 0, 16).data(fourSamples).bytes(),
         W::headerUnplayable},
        {"SampleRateAboveThirtyOneBits",
         RiffBytes().format(1, 1, static_cast<int>(0x80000000u), 16).data(fourSamples).bytes(),
         W::headerUnplayable},
        {"ZeroBitSamples", RiffBytes().format(1, 1, 22050, 0).data(fourSamples).bytes(),
         W::headerUnplayable},
        {"TwelveBitSamples", RiffBytes().format(1, 1, 22050, 12).data(fourSamples).bytes(),
         W::headerUnplayable},
        {"LargestSampleRate", RiffBytes().format(1, 1, 0x7fffffff, 8).data(fourSamples).bytes(),
         W::headerOk, 1, 0x7fffffff, 8},
    };
}

// Lets unique_ptr close the temporary file on every way out of the test, including a failed
// ASSERT; tmpfile's file disappears when it is closed.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class WavHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeaderTest, ReadsTheFormatAndStopsAtTheFirstSample) {
    const HeaderCase& row = GetParam();
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    // The data pointer of an empty vector may be null, which fwrite must not be given; the file
    // then simply stays empty.
    if (!row.bytes.empty())
        std::fwrite(row.bytes.data(), 1, row.bytes.size(), file.get());
    // Besides going back to the start, this is the repositioning that C requires between writing
    // to a stream and reading from it.
    std::rewind(file.get());

    zq_WavHeader header;
    ASSERT_EQ(zq_AudioWavBuffer::readHeader(file.get(), header), row.result);
    if (row.result != zq_AudioWavBuffer::headerOk)
        return;
    EXPECT_EQ(header.channels, row.channels);
    EXPECT_EQ(header.sampleRate, row.rate);
    EXPECT_EQ(header.bitsPerSample, row.bits);
    EXPECT_EQ(header.dataSize, fourSamples.size());
    // Matters most when the data chunk precedes the format: the reader has by then gone past the
    // samples, and callers read on from wherever it leaves the file.
    EXPECT_EQ(std::ftell(file.get()), header.dataPosition);
    std::vector<std::uint8_t> samples(fourSamples.size());
    ASSERT_EQ(std::fread(samples.data(), 1, samples.size(), file.get()), samples.size());
    EXPECT_EQ(samples, fourSamples);
}

INSTANTIATE_TEST_SUITE_P(Headers, WavHeaderTest, ::testing::ValuesIn(headerCases()), CaseName());

class WavBufferTest : public ::testing::Test {
protected:
    // Declared before the sound, so the loopback device is there when the sound is constructed and
    // goes away only after it.
    LoopbackAudio audio;
    zq_AudioWavBuffer sound;
};

// One output format for sox and what the buffer should hold after loading it. The numbers describe
// the kept samples, not those in the file: 24-bit stereo at 22050 Hz is kept as 22050 * 2 channels
// * 2 bytes = 88200 bytes per second, so half a second takes 44100 bytes.
struct SoxCase {
    const char* name;
    const char* options; // the output file's format for sox
    bool opens;
    ALenum format;
    int rate;
    double bytesPerSecond;
    std::size_t dataBytes; // of 0.5 s
};

// With "-t wavpcm" sox writes the plain PCM format tag; without it, sox marks samples wider than
// 16 bits or more than two channels as extensible. Four channels are tried both ways, since each
// tag leads to a refusal by a different check.
const SoxCase soxCases[] = {
    {"MonoEightBit", "-r 22050 -c 1 -b 8 -e unsigned-integer", true, AL_FORMAT_MONO8, 22050, 22050,
     11025},
    {"MonoSixteenBit", "-r 44100 -c 1 -b 16 -e signed-integer", true, AL_FORMAT_MONO16, 44100,
     88200, 44100},
    {"StereoEightBit", "-r 22050 -c 2 -b 8 -e unsigned-integer", true, AL_FORMAT_STEREO8, 22050,
     44100, 22050},
    {"StereoSixteenBit", "-r 44100 -c 2 -b 16 -e signed-integer", true, AL_FORMAT_STEREO16, 44100,
     176400, 88200},
    // Wider samples are kept as 16-bit ones.
    {"StereoTwentyFourBitIsCutToSixteen", "-t wavpcm -r 22050 -c 2 -b 24 -e signed-integer", true,
     AL_FORMAT_STEREO16, 22050, 88200, 44100},
    {"MonoThirtyTwoBitIsCutToSixteen", "-t wavpcm -r 44100 -c 1 -b 32 -e signed-integer", true,
     AL_FORMAT_MONO16, 44100, 88200, 44100},
    {"FourChannelsAreRefused", "-t wavpcm -r 22050 -c 4 -b 16 -e signed-integer", false, 0, 0, 0,
     0},
    {"ExtensibleFourChannelsAreRefused", "-r 22050 -c 4 -b 16 -e signed-integer", false, 0, 0, 0,
     0},
    {"FloatSamplesAreRefused", "-r 44100 -c 1 -b 32 -e floating-point", false, 0, 0, 0, 0},
};

class WavFormatTest : public ::testing::TestWithParam<SoxCase> {
protected:
    LoopbackAudio audio;
    zq_AudioWavBuffer sound;
};

TEST_P(WavFormatTest, LoadsPcmOfUpToTwoChannelsInBlocksOfTheirTime) {
    const SoxCase& row = GetParam();
    const std::string path = testOutputPath(currentTestName() + ".wav");
    // "-n" stands for no input file, as the synth effect makes the sound itself.
    std::vector<std::string> arguments{"-n"};
    // The options are split at spaces because each has to reach sox as an argument of its own.
    // They must come before the output path, or sox would not apply them to that file.
    std::istringstream options(row.options);
    for (std::string option; options >> option;)
        arguments.push_back(option);
    arguments.insert(arguments.end(), {path, "synth", "0.5", "sine", "440"});
    const ProgramRun sox = runProgram("/usr/bin/sox", arguments);
    ASSERT_EQ(sox.status, 0) << sox.output;

    ReportCapture capture;
    ASSERT_EQ(sound.open(path.c_str()), row.opens);
    // Holds for the refused rows too: an unsupported format is an ordinary false result, not a
    // reported error.
    EXPECT_TRUE(capture.empty());
    if (!row.opens)
        return;
    EXPECT_EQ(sound.getFormat(), row.format);
    EXPECT_EQ(sound.getFrequency(), row.rate);
    EXPECT_EQ(sound.getData().size(), row.dataBytes);
    EXPECT_DOUBLE_EQ(sound.getLength(), row.dataBytes / row.bytesPerSecond);
    const auto& times = sound.getBlockTimes();
    // Rounds up, so that a shorter last block counts: 11025 bytes make (11025 + 4095) / 4096 = 3
    // blocks.
    ASSERT_EQ(sound.getBlockCount(), (row.dataBytes + 4095) / 4096);
    // A block's time is its byte offset divided by the kept bytes per second; in 8-bit mono at
    // 22050 Hz the second block starts at 4096 / 22050, about 0.186 s.
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_DOUBLE_EQ(times[i], i * 4096 / row.bytesPerSecond) << "block " << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, WavFormatTest, ::testing::ValuesIn(soxCases), CaseName());

// 10000 bytes are 2 * 4096 = 8192 and a rest of 1808, which keeps its true size instead of being
// filled up.
TEST_F(WavBufferTest, TenThousandBytesMakeTwoFullBlocksAndARest) {
    const std::vector<std::uint8_t> samples(10000, 0x10);
    const std::string path =
        writeTestFile("wav-10000.wav", RiffBytes().format(1, 1, 22050, 16).data(samples).bytes());
    ASSERT_TRUE(sound.open(path.c_str()));
    EXPECT_EQ(sound.getBlockCount(), 3u);
    EXPECT_EQ(sound.getBlockBytes(), (std::vector<std::int32_t>{4096, 4096, 1808}));
    // 22050 samples of 2 bytes each.
    const double bytesPerSecond = 44100.0;
    // Comparing vectors allows no rounding difference, so the times must equal these quotients
    // exactly.
    EXPECT_EQ(sound.getBlockTimes(),
              (std::vector<double>{0.0, 4096 / bytesPerSecond, 8192 / bytesPerSecond}));
    EXPECT_EQ(keptBytes(sound), samples);
}

// Each sample byte differs from all others in its row, so taking a wrong byte of a sample shows up
// in the comparison.
struct WideCase {
    const char* name;
    int bits;
    std::vector<std::uint8_t> samples; // two stereo frames
};

const WideCase wideCases[] = {
    {"TwentyFourBits",
     24,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c}},
    {"ThirtyTwoBits",
     32,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
      0x10}},
};

// WavBufferTest is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WideSampleTest : public WavBufferTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideSampleTest, KeepsTheUpperSixteenBitsOfEverySample) {
    const WideCase& row = GetParam();
    const std::string path =
        writeTestFile(currentTestName() + ".wav",
                      RiffBytes().format(1, 2, 44100, row.bits).data(row.samples).bytes());
    ASSERT_TRUE(sound.open(path.c_str()));
    EXPECT_EQ(sound.getFormat(), AL_FORMAT_STEREO16);
    const std::size_t width = static_cast<std::size_t>(row.bits / 8);
    std::vector<std::uint8_t> upper;
    // WAV samples are little-endian, so the upper 16 bits are the last two bytes of each. At a
    // width of 3 the first sample 01 02 03 keeps 02 03; at a width of 4, 01 02 03 04 keeps 03 04.
    for (std::size_t at = 0; at < row.samples.size(); at += width)
        upper.insert(upper.end(), row.samples.begin() + static_cast<long>(at + width - 2),
                     row.samples.begin() + static_cast<long>(at + width));
    EXPECT_EQ(keptBytes(sound), upper);
    // Two frames of two channels at 2 bytes are 8 bytes, whatever the width in the file.
    EXPECT_EQ(sound.getBlockBytes(), (std::vector<std::int32_t>{8}));
    EXPECT_DOUBLE_EQ(sound.getLength(), 2 / 44100.0);
}

INSTANTIATE_TEST_SUITE_P(Widths, WideSampleTest, ::testing::ValuesIn(wideCases), CaseName());

// A 16-bit stereo frame has 4 bytes, so 4099 bytes hold 1024 whole frames and 3 bytes over. What
// remains is exactly one block of 4096, with no tiny second block for the rest.
TEST_F(WavBufferTest, DataEndingInsideAFrameIsCutToWholeFrames) {
    const std::string path = writeTestFile(
        currentTestName() + "-odd.wav",
        RiffBytes().format(1, 2, 44100, 16).data(std::vector<std::uint8_t>(4099, 1)).bytes());
    ASSERT_TRUE(sound.open(path.c_str()));
    EXPECT_EQ(sound.getBlockBytes(), (std::vector<std::int32_t>{4096}));
}

TEST_F(WavBufferTest, DataShorterThanDeclaredIsReportedAndLeavesNoBlocks) {
    const std::string good =
        writeTestFile(currentTestName() + "-good.wav",
                      RiffBytes().format(1, 1, 44100, 16).data(fourSamples).bytes());
    // A sound is loaded first, so that the checks below show the failed read clearing it and not
    // merely a buffer that was never filled.
    ASSERT_TRUE(sound.open(good.c_str()));
    // Both sizes promise more than the 5000 bytes present: one by a plain amount, the other by the
    // largest value that the 32-bit size field can hold.
    for (const std::uint32_t declared : {10000u, 0xffffffffu}) {
        const std::string path =
            writeTestFile(currentTestName() + "-short.wav",
                          RiffBytes()
                              .format(1, 1, 44100, 16)
                              .data(std::vector<std::uint8_t>(5000, 1), declared)
                              .bytes());
        // A new capture for each pass, since the error is expected exactly once per open.
        ReportCapture capture;
        EXPECT_FALSE(sound.open(path.c_str()));
        EXPECT_TRUE(reportedOnce(capture, "zq_AudioWavBuffer", "ReadBuffer", 1, "Read Error"))
            << "declared " << declared;
        EXPECT_EQ(sound.getBlockCount(), 0u);
        EXPECT_TRUE(sound.getData().empty());
        EXPECT_EQ(sound.getFrequency(), 0);
    }
}

// Unlike data that ends early, a file turned down by its header or one that does not exist must
// leave the loaded sound untouched, so a caller can go on playing it.
TEST_F(WavBufferTest, RefusedFilesAreNotReportedAndKeepTheEarlierBlocks) {
    const std::string good =
        writeTestFile(currentTestName() + "-good.wav",
                      RiffBytes().format(1, 1, 44100, 16).data(fourSamples).bytes());
    const std::string fourChannels =
        writeTestFile(currentTestName() + "-four.wav",
                      RiffBytes().format(1, 4, 44100, 16).data(fourSamples).bytes());
    ASSERT_TRUE(sound.open(good.c_str()));
    ReportCapture capture;
    EXPECT_FALSE(sound.open(fourChannels.c_str()));
    EXPECT_FALSE(sound.open(testOutputPath("no-such-file.wav").c_str()));
    EXPECT_TRUE(capture.empty());
    EXPECT_EQ(keptBytes(sound), fourSamples);
    EXPECT_EQ(sound.getFormat(), AL_FORMAT_MONO16);
}

TEST_F(WavBufferTest, BackslashesSeparateFolders) {
    const std::string folder = testOutputPath("wav-folder");
    std::filesystem::create_directories(folder);
    writeTestFile("wav-folder/inside.wav",
                  RiffBytes().format(1, 1, 44100, 16).data(fourSamples).bytes());
    // On Linux a backslash is an ordinary character in a file name, so this opens only if it is
    // turned into a slash.
    EXPECT_TRUE(sound.open((folder + "\\inside.wav").c_str()));
}

} // namespace
