#pragma once

#include "audio/AudioOggBuffer.h"

#include <cstdint>
#include <cstdio>

// What the header of a RIFF WAVE file says about its samples.
struct zq_WavHeader {
    std::int32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::int32_t bitsPerSample = 0;
    std::uint32_t dataSize = 0; // bytes
    long dataPosition = 0;      // file offset of the first sample
};

// Plays a short uncompressed PCM WAV file loaded completely when opened; everything after
// loading is the Ogg player's.
class zq_AudioWavBuffer : public zq_AudioOggBuffer {
public:
    // Header results.
    static constexpr int headerOk = 0;
    static constexpr int headerNotRiff = 1;
    static constexpr int headerNotWave = 2;
    // The end of the file came before a format and a data chunk, or the format chunk is
    // shorter than 16 bytes.
    static constexpr int headerIncomplete = 3;
    static constexpr int headerNotPcm = 4;
    static constexpr int headerTooManyChannels = 5;
    // No channels, a sample rate of 0 or above 2^31 - 1, or samples of other than 8, 16, 24
    // or 32 bits.
    static constexpr int headerUnplayable = 6;

    zq_AudioWavBuffer() = default;

    // Loads the samples into blocks, releasing an earlier source. A file that cannot be opened
    // or whose header is refused gives false, reporting nothing and keeping the earlier blocks.
    // Data shorter than the header says is reported ("zq_AudioWavBuffer", "ReadBuffer", 1,
    // "Read Error") and leaves no blocks, as does memory running out (number 2, "Out Of Memory
    // Error"). One or two channels; 8-bit samples play as they are,
    // 16-bit ones too, and 24- and 32-bit ones are cut to their upper 16 bits.
    bool open(const char* path) override;

    // Reads the RIFF header from the start of the file and leaves the file at the first sample.
    // Chunks other than "fmt " and "data" are skipped, as is the rest of a longer format chunk;
    // the data chunk may come first. One of the header results above.
    static int readHeader(std::FILE* file, zq_WavHeader& header);

private:
    bool readSamples(std::FILE* file, const zq_WavHeader& header);
    // Reports ("zq_AudioWavBuffer", "ReadBuffer", number, message) and leaves no blocks.
    bool failRead(int number, const char* message);
};
