#pragma once

#include "tests/audio/LoopbackDevice.h"
#include "tools/sounds/SoundFiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Makes the sound objects open OpenAL Soft's loopback device instead of the default one while
// it lives: stereo float output at 44100 Hz that advances only when frames are rendered, so
// that what was played can be compared sample by sample.
class LoopbackAudio {
public:
    static constexpr int rate = LoopbackDevice::rate;

    LoopbackAudio();
    // Restores ALUT's device; a loopback device still open is closed. Fails the test when an
    // OpenAL call failed meanwhile.
    ~LoopbackAudio();
    LoopbackAudio(const LoopbackAudio&) = delete;
    LoopbackAudio& operator=(const LoopbackAudio&) = delete;

    // Mixes the next frames: left and right interleaved; silence while no device is open.
    std::vector<float> render(std::size_t frames);
    bool deviceOpen() const;
    // For tests that fail a call on purpose: the checks' failures so far do not count.
    void acceptFailuresSoFar();
    // How often the sound objects opened and closed the device since construction.
    int opens() const;
    int closes() const;
};

// Stereo frames as separate channels.
struct Channels {
    std::vector<float> left;
    std::vector<float> right;
};
Channels splitChannels(const std::vector<float>& interleaved);
double rms(const std::vector<float>& samples, std::size_t first, std::size_t count);
// Index of the first frame after `from` whose left sample is not 0; the size when none is.
std::size_t firstSound(const Channels& channels, std::size_t from = 0);
// Index one past the last frame whose left sample is not 0; 0 when none is.
std::size_t endOfSound(const Channels& channels);

class zq_AudioBase;

// What a frame loop gets: play is called before each slice of frames is rendered.
struct PlayRun {
    std::vector<bool> answers;
    Channels out;
};
PlayRun playInSlices(zq_AudioBase& sound, LoopbackAudio& audio, std::size_t slices,
                     std::size_t frames);

// Mono 16-bit frames at 44100 Hz in which block k of 2048 frames (4096 bytes, one buffer of the
// players) holds the constant (k + 1) * step, so that the output level tells which block plays.
PcmSound levelBlocks(std::size_t frames, int step = 250);
constexpr std::size_t blockFrames = 2048;
// Passes when the `count` frames from `first` carry the levels of consecutive blocks from
// `firstBlock` on, given the output level of block 0.
::testing::AssertionResult playsBlocks(const Channels& out, std::size_t first, std::size_t count,
                                       std::size_t firstBlock, float blockZeroLevel);
// Passes when the frames are silent.
::testing::AssertionResult silent(const Channels& out, std::size_t first, std::size_t count);
// A mono 440 Hz tone at 44100 Hz whose amplitude rises linearly from `from` to `to`: the
// output level tells how far into the sound it is.
PcmSound risingTone(double seconds, double from = 0.05, double to = 0.9);

// RIFF WAVE bytes built chunk by chunk, for headers the writers in tools/ never produce.
class RiffBytes {
public:
    explicit RiffBytes(const char* riff = "RIFF", const char* wave = "WAVE");
    RiffBytes& chunk(const char* id, const std::vector<std::uint8_t>& body);
    // A 16-byte (or longer, padded with zeros) format chunk.
    RiffBytes& format(int tag, int channels, int rate, int bits, std::size_t size = 16);
    // Writes the samples under a declared size, their own size unless given.
    RiffBytes& data(const std::vector<std::uint8_t>& samples, std::size_t declared = SIZE_MAX);
    std::vector<std::uint8_t> bytes() const;

private:
    std::vector<std::uint8_t> content;
};

// The pages of Ogg file bytes, whole, in file order.
using OggPage = std::vector<std::uint8_t>;
std::vector<OggPage> oggPages(const std::vector<std::uint8_t>& file);
std::vector<std::uint8_t> joinPages(const std::vector<OggPage>& pages);
// Sets a page's granule position and mends its checksum.
void setGranule(OggPage& page, std::int64_t granule);
// The pages of two files of different serial numbers as one multiplexed file: both first pages,
// then the others taking turns.
std::vector<std::uint8_t> interleavePages(const std::vector<std::uint8_t>& first,
                                          const std::vector<std::uint8_t>& second);

// Little-endian bytes of 16-bit samples.
std::vector<std::uint8_t> sampleBytes(const std::vector<std::int16_t>& samples);

class zq_AudioOggBuffer;
// The decoded bytes a buffered sound keeps, as a plain byte vector.
std::vector<std::uint8_t> keptBytes(const zq_AudioOggBuffer& sound);

// Writes the bytes to a file of that name in the test output folder and returns its path.
std::string writeTestFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
// The name of the running test with its suite, usable in file names.
std::string currentTestName();

// Live OpenAL buffer names among the first thousand: how many buffers the context holds.
int liveBuffers();
