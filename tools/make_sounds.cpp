// Synthesises the game's four sound files into a folder (the game's own at build time):
// BGM/stage_01.ogg (a 16-second loop of chords, arpeggio and bass, Ogg Vorbis),
// drum/BDTIGHT2.wav (a kick), drum/SDCRKRM.wav (a cross-stick rim shot) and SE/iPhone.wav
// (a two-tone ring with a pause, made to loop). The same program writes the same bytes.
// Usage: make_sounds OUTPUT_FOLDER
#include "tools/sounds/SoundFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

double noteFrequency(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// A fixed linear congruential generator, so that the noise is the same on every run.
class Noise {
public:
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t state = 12345u;
};

PcmSound fromFloats(const std::vector<double>& samples, int channels, int rate, double peak) {
    double largest = 0.0;
    for (const double sample : samples)
        largest = std::max(largest, std::fabs(sample));
    const double scale = largest > 0.0 ? peak / largest : 0.0;
    PcmSound sound;
    sound.channels = channels;
    sound.rate = rate;
    sound.samples.reserve(samples.size());
    for (const double sample : samples)
        sound.samples.push_back(toSample16(sample * scale));
    return sound;
}

PcmSound music() {
    constexpr int rate = 44100;
    constexpr double chordSeconds = 4.0;
    constexpr double beat = 0.5;
    struct Chord {
        int notes[3];
        int bass;
    };
    const Chord chords[] = {
        {{60, 64, 67}, 48}, // C
        {{57, 60, 64}, 45}, // A minor
        {{53, 57, 60}, 41}, // F
        {{55, 59, 62}, 43}, // G
    };
    const std::size_t frames = static_cast<std::size_t>(4 * chordSeconds * rate);
    std::vector<double> out(frames * 2, 0.0);
    Noise noise;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const Chord& chord = chords[static_cast<int>(t / chordSeconds) % 4];
        const double inChord = std::fmod(t, chordSeconds);
        // Pad: the triad, faded in and out within each chord so that the loop joins smoothly.
        const double padEnvelope = std::min({1.0, inChord / 0.3, (chordSeconds - inChord) / 0.3});
        double left = 0.0;
        double right = 0.0;
        for (const int note : chord.notes) {
            const double f = noteFrequency(note);
            left += 0.08 * padEnvelope *
                    (std::sin(twoPi * (f - 0.7) * t) + 0.3 * std::sin(twoPi * 2.0 * f * t));
            right += 0.08 * padEnvelope *
                     (std::sin(twoPi * (f + 0.7) * t) + 0.3 * std::sin(twoPi * 2.0 * f * t));
        }
        // Arpeggio in eighths an octave up, plucked, alternating between the sides.
        const double eighth = beat / 2.0;
        const int step = static_cast<int>(inChord / eighth);
        const double inStep = inChord - step * eighth;
        static constexpr int pattern[] = {0, 1, 2, 1};
        const double arpFrequency = noteFrequency(chord.notes[pattern[step % 4]] + 12);
        const double pluck = std::exp(-inStep * 9.0) * std::min(1.0, inStep / 0.004);
        const double arp = 0.15 * pluck *
                           (std::sin(twoPi * arpFrequency * inStep) +
                            0.4 * std::sin(twoPi * 2.0 * arpFrequency * inStep));
        const double side = step % 2 == 0 ? 0.7 : 0.3;
        left += arp * side;
        right += arp * (1.0 - side);
        // Bass on every beat.
        const double inBeat = std::fmod(inChord, beat);
        const double bassFrequency = noteFrequency(chord.bass);
        const double bass = 0.25 * std::exp(-inBeat * 4.0) * std::min(1.0, inBeat / 0.005) *
                            (std::sin(twoPi * bassFrequency * inBeat) +
                             std::sin(twoPi * 3.0 * bassFrequency * inBeat) / 9.0);
        // A soft tick on the off-beats.
        const double inOffBeat = std::fmod(inChord + beat / 2.0, beat);
        const double tick = 0.03 * noise.next() * std::exp(-inOffBeat * 60.0);
        out[2 * i] = left + bass + tick;
        out[2 * i + 1] = right + bass + tick;
    }
    return fromFloats(out, 2, rate, 0.8);
}

PcmSound kick() {
    constexpr int rate = 44100;
    const std::size_t frames = static_cast<std::size_t>(0.4 * rate);
    std::vector<double> out(frames);
    Noise noise;
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double frequency = 45.0 + 115.0 * std::exp(-t * 30.0);
        phase += twoPi * frequency / rate;
        const double body = std::sin(phase) * std::exp(-t * 8.0) * std::min(1.0, t / 0.002);
        out[i] = body + 0.3 * noise.next() * std::exp(-t * 400.0);
    }
    return fromFloats(out, 1, rate, 0.9);
}

PcmSound rimShot() {
    constexpr int rate = 44100;
    const std::size_t frames = static_cast<std::size_t>(0.25 * rate);
    std::vector<double> out(frames);
    Noise noise;
    double previousNoise = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double white = noise.next();
        const double bright = white - previousNoise; // a first difference: mostly highs
        previousNoise = white;
        out[i] = std::sin(twoPi * 400.0 * t) * std::exp(-t * 40.0) +
                 0.5 * std::sin(twoPi * 1750.0 * t) * std::exp(-t * 80.0) +
                 0.6 * bright * std::exp(-t * 35.0);
    }
    return fromFloats(out, 1, rate, 0.85);
}

PcmSound ring() {
    constexpr int rate = 22050;
    constexpr double seconds = 2.0;
    constexpr double ringing = 1.0;
    constexpr double segment = 1.0 / 16.0;
    const std::size_t frames = static_cast<std::size_t>(seconds * rate);
    std::vector<double> out(frames, 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        if (t >= ringing)
            continue;
        const int index = static_cast<int>(t / segment);
        const double inSegment = t - index * segment;
        const double frequency = index % 2 == 0 ? 1318.5 : 1568.0;
        // A raised cosine per tone keeps the changes and both ends of the loop free of clicks.
        const double envelope = 0.5 - 0.5 * std::cos(twoPi * inSegment / segment);
        out[i] = envelope * std::sin(twoPi * frequency * inSegment);
    }
    return fromFloats(out, 1, rate, 0.6);
}

bool write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (bytes.empty() || !writeFileBytes(path.string(), bytes)) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool written = write(folder / "BGM" / "stage_01.ogg", oggVorbisBytes(music(), 0.3f)) &&
                         write(folder / "drum" / "BDTIGHT2.wav", wavFileBytes(kick())) &&
                         write(folder / "drum" / "SDCRKRM.wav", wavFileBytes(rimShot())) &&
                         write(folder / "SE" / "iPhone.wav", wavFileBytes(ring()));
    return written ? 0 : 1;
}
