/*
 * Gives audio tests an OpenAL loopback device in place of the real one, tools to judge what it
 * renders, and builders for sound files. LoopbackAudio installs open and close callbacks in
 * zq_AudioBase and checks on destruction that no OpenAL call failed. The callbacks are plain
 * functions, so their counters are shared by the whole file and two LoopbackAudio objects must not
 * overlap. The remaining helpers measure rendered frames, build RIFF files byte by byte, and take
 * Ogg files apart into pages to change or mix them.
 */
#include "tests/audio/AudioTestSupport.h"

#include "audio/AudioBase.h"
#include "audio/AudioOggBuffer.h"
#include "audio/internal/ALCheck.h"
#include "tests/audio/LoopbackDevice.h"
#include "tests/support/Process.h"
#include "tools/sounds/LittleEndian.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

int openCount = 0;
int closeCount = 0;
ALenum firstError = AL_NO_ERROR;
unsigned long checkFailuresAtStart = 0;

// alGetError also clears the error it returns, so the first one is kept here and later ones do not
// replace it.
void noteError() {
    const ALenum error = alGetError();
    if (firstError == AL_NO_ERROR)
        firstError = error;
}

bool openLoopback(std::string& failure) {
    ++openCount;
    return LoopbackDevice::open(failure);
}

void closeLoopback() {
    ++closeCount;
    // The error belongs to the current context, so it has to be read before the device closes.
    noteError();
    LoopbackDevice::close();
}

} // namespace

LoopbackAudio::LoopbackAudio() {
    openCount = 0;
    closeCount = 0;
    firstError = AL_NO_ERROR;
    // The failure count runs on through the whole process, so a test is judged by its rise from
    // here.
    checkFailuresAtStart = zq_alCheckFailures();
    zq_AudioBase::setDevice({openLoopback, closeLoopback});
}

LoopbackAudio::~LoopbackAudio() {
    // A test may end with the device still open. Closing it here collects its last error before
    // the checks below, and the usual device is put back for whatever runs next.
    if (LoopbackDevice::isOpen())
        closeLoopback();
    zq_AudioBase::setDevice(zq_AudioBase::alutDevice());
    EXPECT_EQ(firstError, AL_NO_ERROR) << "an OpenAL call failed";
    EXPECT_EQ(zq_alCheckFailures(), checkFailuresAtStart) << "an OpenAL call failed";
}

std::vector<float> LoopbackAudio::render(std::size_t frames) {
    return LoopbackDevice::render(frames);
}

bool LoopbackAudio::deviceOpen() const {
    return LoopbackDevice::isOpen();
}

// For tests that provoke failures on purpose: it moves the starting count and leaves an error
// already noted by noteError in place.
void LoopbackAudio::acceptFailuresSoFar() {
    checkFailuresAtStart = zq_alCheckFailures();
}

int LoopbackAudio::opens() const {
    return openCount;
}

int LoopbackAudio::closes() const {
    return closeCount;
}

Channels splitChannels(const std::vector<float>& interleaved) {
    Channels channels;
    // Samples alternate left and right; an odd one at the end has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        channels.left.push_back(interleaved[i]);
        channels.right.push_back(interleaved[i + 1]);
    }
    return channels;
}

double rms(const std::vector<float>& samples, std::size_t first, std::size_t count) {
    double sum = 0.0;
    // The window is cut at the end of the samples, and a window with nothing in it gives 0 instead
    // of a division by zero.
    const std::size_t last = std::min(samples.size(), first + count);
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

// Looks at the left channel alone and returns the number of frames when all of them are silent.
std::size_t firstSound(const Channels& channels, std::size_t from) {
    for (std::size_t i = from; i < channels.left.size(); ++i)
        if (channels.left[i] != 0.0f)
            return i;
    return channels.left.size();
}

// Returns the position just after the last frame that is not silent, or 0 if there is none.
std::size_t endOfSound(const Channels& channels) {
    for (std::size_t i = channels.left.size(); i > 0; --i)
        if (channels.left[i - 1] != 0.0f)
            return i;
    return 0;
}

// Each block holds one constant level that tells which block it is. With a step of 100, block 0 is
// 100 and block 2 is 300; starting at one step keeps block 0 apart from silence. The highest level
// must fit 16 bits.
PcmSound levelBlocks(std::size_t frames, int step) {
    PcmSound sound;
    sound.channels = 1;
    sound.rate = 44100;
    for (std::size_t i = 0; i < frames; ++i)
        sound.samples.push_back(static_cast<std::int16_t>((i / blockFrames + 1) * step));
    return sound;
}

PlayRun playInSlices(zq_AudioBase& sound, LoopbackAudio& audio, std::size_t slices,
                     std::size_t frames) {
    PlayRun run;
    std::vector<float> out;
    for (std::size_t i = 0; i < slices; ++i) {
        // Playing is asked for once before each slice is rendered, so answer i belongs to the
        // frames of slice i.
        run.answers.push_back(sound.play());
        const std::vector<float> slice = audio.render(frames);
        out.insert(out.end(), slice.begin(), slice.end());
    }
    run.out = splitChannels(out);
    return run;
}

::testing::AssertionResult playsBlocks(const Channels& out, std::size_t first, std::size_t count,
                                       std::size_t firstBlock, float blockZeroLevel) {
    if (first + count > out.left.size())
        return ::testing::AssertionFailure() << "only " << out.left.size() << " frames";
    for (std::size_t i = 0; i < count; ++i) {
        // Counting starts at a block's first frame, so the range checked must begin on a block
        // boundary.
        const std::size_t block = firstBlock + i / blockFrames;
        const float expected = blockZeroLevel * static_cast<float>(block + 1);
        const float heard = out.left[first + i];
        // The level may differ by a hundred-thousandth of itself, but both channels must match
        // exactly. The message turns the level back into a block number: three times the level of
        // block 0 means block 2.
        if (std::fabs(heard - expected) > 1e-5f * expected || out.right[first + i] != heard)
            return ::testing::AssertionFailure()
                   << "frame " << first + i << " has " << heard / blockZeroLevel - 1.0f
                   << " instead of block " << block;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult silent(const Channels& out, std::size_t first, std::size_t count) {
    // Frames past the end of the output count as silent, so a render that is too short passes.
    for (std::size_t i = first; i < first + count && i < out.left.size(); ++i)
        if (out.left[i] != 0.0f || out.right[i] != 0.0f)
            return ::testing::AssertionFailure() << "sound at frame " << i;
    return ::testing::AssertionSuccess();
}

PcmSound risingTone(double seconds, double from, double to) {
    PcmSound sound;
    sound.channels = 1;
    sound.rate = 44100;
    const std::size_t frames = static_cast<std::size_t>(seconds * sound.rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sound.rate;
        // The amplitude moves in a straight line, so halfway through it is the mean of both ends.
        const double amplitude = from + (to - from) * t / seconds;
        sound.samples.push_back(
            toSample16(amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * t)));
    }
    return sound;
}

RiffBytes::RiffBytes(const char* riff, const char* wave) {
    putTag(content, riff);
    // The size is not known yet; bytes() fills it in.
    putLittle32(content, 0);
    putTag(content, wave);
}

RiffBytes& RiffBytes::chunk(const char* id, const std::vector<std::uint8_t>& body) {
    putTag(content, id);
    putLittle32(content, static_cast<std::uint32_t>(body.size()));
    content.insert(content.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. A body of 3 bytes gets one zero after it, while the size
    // written above stays 3.
    if (body.size() % 2 != 0)
        content.push_back(0);
    return *this;
}

RiffBytes& RiffBytes::format(int tag, int channels, int rate, int bits, std::size_t size) {
    std::vector<std::uint8_t> body;
    // Unsigned: the byte rate of a hostile header may not fit an int.
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(channels * ((bits + 7) / 8));
    putLittle16(body, static_cast<std::uint32_t>(tag));
    putLittle16(body, static_cast<std::uint32_t>(channels));
    putLittle32(body, static_cast<std::uint32_t>(rate));
    putLittle32(body, static_cast<std::uint32_t>(rate) * frameBytes);
    putLittle16(body, static_cast<std::uint32_t>(frameBytes));
    putLittle16(body, static_cast<std::uint32_t>(bits));
    // The fields above take 16 bytes, so a smaller size is raised to that and a larger one is
    // filled with zeros.
    body.resize(std::max<std::size_t>(size, 16), 0);
    return chunk("fmt ", body);
}

// SIZE_MAX means the true size; another value is written as given, so the header can disagree with
// the samples. Unlike chunk, no padding follows an odd length.
RiffBytes& RiffBytes::data(const std::vector<std::uint8_t>& samples, std::size_t declared) {
    putTag(content, "data");
    putLittle32(content,
                static_cast<std::uint32_t>(declared == SIZE_MAX ? samples.size() : declared));
    content.insert(content.end(), samples.begin(), samples.end());
    return *this;
}

std::vector<std::uint8_t> RiffBytes::bytes() const {
    std::vector<std::uint8_t> whole = content;
    // The RIFF size leaves out the tag and the size field itself, so a file of 44 bytes stores 36.
    // It is written into a copy, and more chunks can still be added afterwards.
    const std::uint32_t size = static_cast<std::uint32_t>(whole.size() - 8);
    for (int i = 0; i < 4; ++i)
        whole[4 + i] = static_cast<std::uint8_t>(size >> (8 * i) & 0xff);
    return whole;
}

std::vector<OggPage> oggPages(const std::vector<std::uint8_t>& file) {
    std::vector<OggPage> pages;
    std::size_t at = 0;
    while (at + 27 <= file.size()) {
        // An Ogg page has a header of 27 bytes whose last byte counts the segments, then one
        // length byte per segment, then the data. Two segments of 255 and 10 bytes make 27 + 2 +
        // 265 = 294. A page cut off by the end of the file is kept as far as it goes, and fewer
        // than 27 bytes left over are dropped.
        const std::size_t segments = file[at + 26];
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments && at + 27 + i < file.size(); ++i)
            size += file[at + 27 + i];
        size = std::min(size, file.size() - at);
        pages.emplace_back(file.begin() + static_cast<long>(at),
                           file.begin() + static_cast<long>(at + size));
        at += size;
    }
    return pages;
}

std::vector<std::uint8_t> joinPages(const std::vector<OggPage>& pages) {
    std::vector<std::uint8_t> file;
    for (const OggPage& page : pages)
        file.insert(file.end(), page.begin(), page.end());
    return file;
}

void setGranule(OggPage& page, std::int64_t granule) {
    // The granule position fills bytes 6 to 13, lowest byte first; -1 becomes eight bytes of 255.
    for (int i = 0; i < 8; ++i)
        page[6 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * i));
    const std::size_t headerSize = 27 + page[26];
    // The checksum covers the header too, so it must be renewed or libogg would reject the page.
    // These pointers lead into the page itself, so it is written in place.
    ogg_page header{page.data(), static_cast<long>(headerSize), page.data() + headerSize,
                    static_cast<long>(page.size() - headerSize)};
    ogg_page_checksum_set(&header);
}

std::vector<std::uint8_t> interleavePages(const std::vector<std::uint8_t>& first,
                                          const std::vector<std::uint8_t>& second) {
    const std::vector<OggPage> a = oggPages(first);
    const std::vector<OggPage> b = oggPages(second);
    // Ogg wants the opening pages of all streams before any other page, so both come first and the
    // rest alternate. An empty input makes at(0) throw.
    std::vector<OggPage> mixed = {a.at(0), b.at(0)};
    for (std::size_t i = 1; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size())
            mixed.push_back(a[i]);
        if (i < b.size())
            mixed.push_back(b[i]);
    }
    return joinPages(mixed);
}

std::vector<std::uint8_t> sampleBytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t sample : samples)
        putLittle16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}

std::vector<std::uint8_t> keptBytes(const zq_AudioOggBuffer& sound) {
    return {sound.getData().begin(), sound.getData().end()};
}

std::string writeTestFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = testOutputPath(name);
    EXPECT_TRUE(writeFileBytes(path, bytes)) << path;
    return path;
}

std::string currentTestName() {
    // There is no current test outside a running one, so this may be called only from within a
    // test. Parameterized names contain slashes, which would split a file name into folders.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

int liveBuffers() {
    int count = 0;
    // OpenAL cannot list its buffers, so the names 1 to 1000 are tried in turn; a buffer with a
    // higher name is not counted.
    for (ALuint name = 1; name <= 1000; ++name)
        if (alIsBuffer(name) == AL_TRUE)
            ++count;
    return count;
}
