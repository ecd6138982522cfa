/*
 * Loads a PCM WAV file whole: the header is walked chunk by chunk, then the samples are read in
 * one piece, the wider ones cut to 16 bits, and handed to the inherited player as blocks. The
 * sample reader relies on the header check having passed and on the file standing at the first
 * sample. The earlier source is released between these two steps, so a refused header costs
 * nothing while a failed read leaves no sound.
 */
#include "audio/AudioWavBuffer.h"

#include "window/Report.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Each byte is widened before its shift, since one of 128 or more moved up 24 bits would overflow
// a signed int. 44 AC 00 00 gives 0xAC44, or 44100.
std::uint32_t little32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t little16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// A short read is a failure; a count of 0 succeeds, so an empty data chunk is no read error.
bool readBytes(std::FILE* file, unsigned char* bytes, std::size_t count) {
    return std::fread(bytes, 1, count, file) == count;
}

// Past the end of the file fseek still succeeds; the next read then fails.
bool skip(std::FILE* file, long count) {
    return count == 0 || std::fseek(file, count, SEEK_CUR) == 0;
}

// OpenAL takes rates as 32-bit signed integers.
bool playable(const zq_WavHeader& header) {
    const int bits = header.bitsPerSample;
    // At least one channel and 8 bits also mean that readSamples never divides by a frame of 0
    // bytes.
    return header.channels >= 1 && header.sampleRate >= 1 && header.sampleRate <= INT32_MAX &&
           (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

} // namespace

bool zq_AudioWavBuffer::open(const char* path) {
    if (!isAudioReady())
        initAudio();
    std::string native;
    if (!nativePath(path, native)) {
        end();
        return failRead(2, "Out Of Memory Error");
    }
    File file(std::fopen(native.c_str(), "rb"));
    if (!file)
        return false;
    zq_WavHeader header;
    if (readHeader(file.get(), header) != headerOk)
        return false;
    // Has to come before readSamples, which overwrites the format and frequency of the earlier
    // sound.
    end();
    return readSamples(file.get(), header);
}

int zq_AudioWavBuffer::readHeader(std::FILE* file, zq_WavHeader& header) {
    unsigned char bytes[16];
    if (!readBytes(file, bytes, 4) || std::memcmp(bytes, "RIFF", 4) != 0)
        return headerNotRiff;
    if (!readBytes(file, bytes, 8) || std::memcmp(bytes + 4, "WAVE", 4) != 0)
        return headerNotWave;
    bool haveFormat = false;
    bool haveData = false;
    // Each pass starts at a chunk's 8-byte head, four bytes of name and four of size. The loop
    // ends once both chunks are found; a repeated one met before that is skipped like an unknown
    // chunk.
    while (!haveFormat || !haveData) {
        if (!readBytes(file, bytes, 8))
            return headerIncomplete;
        // Kept apart because the format fields are read into the same array. A size of 35 takes up
        // 36 bytes in the file.
        const std::uint32_t size = little32(bytes + 4);
        // RIFF pads every chunk to an even length.
        const long padded = static_cast<long>(size) + static_cast<long>(size & 1);
        if (!haveFormat && std::memcmp(bytes, "fmt ", 4) == 0) {
            if (size < 16 || !readBytes(file, bytes, 16))
                return headerIncomplete;
            if (little16(bytes) != 1)
                return headerNotPcm;
            header.channels = little16(bytes + 2);
            if (header.channels > 2)
                return headerTooManyChannels;
            header.sampleRate = little32(bytes + 4);
            header.bitsPerSample = little16(bytes + 14);
            if (!playable(header))
                return headerUnplayable;
            haveFormat = true;
            if (!skip(file, padded - 16))
                return headerIncomplete;
        } else if (!haveData && std::memcmp(bytes, "data", 4) == 0) {
            header.dataSize = size;
            header.dataPosition = std::ftell(file);
            haveData = true;
            // With the format known, the file already stands at the first sample and stays there;
            // otherwise the samples are jumped over to find the format.
            if (!haveFormat && !skip(file, padded))
                return headerIncomplete;
        } else if (!skip(file, padded)) {
            return headerIncomplete;
        }
    }
    if (std::ftell(file) != header.dataPosition &&
        std::fseek(file, header.dataPosition, SEEK_SET) != 0)
        return headerIncomplete;
    return headerOk;
}

bool zq_AudioWavBuffer::readSamples(std::FILE* file, const zq_WavHeader& header) {
    const bool stereo = header.channels == 2;
    // What is kept: 8-bit samples as they are, wider ones as 16-bit.
    const bool wide = header.bitsPerSample > 8;
    if (stereo)
        format = wide ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8;
    else
        format = wide ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8;
    frequency = static_cast<std::int32_t>(header.sampleRate);
    const std::uint32_t channels = stereo ? 2u : 1u;
    const std::uint32_t sampleBytes = static_cast<std::uint32_t>(header.bitsPerSample) / 8;
    const std::uint32_t frameBytes = channels * sampleBytes;
    // 24-bit stereo has frames of 6 bytes in the file but 4 once cut, so at 44100 Hz the block
    // times are reckoned with 176400 bytes per second.
    const std::uint32_t keptFrameBytes = channels * (wide ? 2u : 1u);
    const double bytesPerSecond = static_cast<double>(header.sampleRate) * keptFrameBytes;

    // OpenAL refuses a buffer that ends inside a frame.
    const std::uint32_t size = header.dataSize - header.dataSize % frameBytes;
    // Measured first, so that a damaged size does not allocate gigabytes before failing.
    const long here = std::ftell(file);
    const bool measured = std::fseek(file, 0, SEEK_END) == 0;
    // Can be negative when ftell fails, which is tested before the cast would turn it into a huge
    // count.
    const long available = std::ftell(file) - here;
    if (!measured || std::fseek(file, here, SEEK_SET) != 0 || available < 0 ||
        static_cast<unsigned long>(available) < size)
        return failRead(1, "Read Error");
    Blocks blocks;
    try {
        blocks.data.resize(size);
        if (!readBytes(file, blocks.data.data(), size))
            return failRead(1, "Read Error");
        std::size_t kept = size;
        if (sampleBytes > 2) {
            // Little-endian: the upper 16 bits are the last two bytes of each sample. The kept
            // bytes never overtake the ones still to be read, so the cut is done in place.
            zq_SampleBytes& bytes = blocks.data;
            const std::size_t samples = size / sampleBytes;
            for (std::size_t i = 0; i < samples; ++i) {
                // With 24-bit samples, i = 1 copies bytes 4 and 5 to 2 and 3, so 6 bytes end as 4.
                bytes[2 * i] = bytes[i * sampleBytes + sampleBytes - 2];
                bytes[2 * i + 1] = bytes[i * sampleBytes + sampleBytes - 1];
            }
            kept = 2 * samples;
            bytes.resize(kept);
        }
        blocks.index(kept, bytesPerSecond);
    } catch (const std::bad_alloc&) {
        return failRead(2, "Out Of Memory Error");
    }
    takeBlocks(blocks);
    return true;
}

// Returns false so that callers can pass it straight on. The frequency is cleared because
// readSamples may have set it already.
bool zq_AudioWavBuffer::failRead(int number, const char* message) {
    zq_ReportError("zq_AudioWavBuffer", "ReadBuffer", number, message);
    clearBlocks();
    frequency = 0;
    return false;
}
