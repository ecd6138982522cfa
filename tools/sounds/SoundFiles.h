#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sound as 16-bit signed samples, interleaved when it has two channels.
struct PcmSound {
    int channels = 1;
    int rate = 44100;
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Float samples in -1 ... 1 (clamped) as 16-bit ones.
std::int16_t toSample16(double value);

// The bytes of a plain PCM RIFF WAVE file: "fmt " (16 bytes) then "data".
std::vector<std::uint8_t> wavFileBytes(const PcmSound& sound);

// Writes the bytes to the path; false when the file cannot be written completely.
bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Encodes the sound of one or two channels as Ogg Vorbis with libvorbisenc at a VBR quality
// (-0.1 ... 1). The stream serial is fixed, so the same sound gives the same bytes. Empty when
// encoding fails.
std::vector<std::uint8_t> oggVorbisBytes(const PcmSound& sound, float quality, int serial = 0x5a51);
