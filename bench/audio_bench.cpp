// Times the two whole-file loaders against independent references on the same bytes, in pairs
// of runs side by side: the WAV loader against a copy of the file's bytes into memory that is
// not filled first (memcpy), the buffered Ogg Vorbis loader against a plain libvorbisfile loop
// that decodes the same file into a buffer sized once from the stream's length. Prints both
// ratios with their spread over the repetitions after the benchmark output.

#include "audio/AudioOggBuffer.h"
#include "audio/AudioWavBuffer.h"
#include "bench/support/Figures.h"
#include "bench/support/Interleaving.h"
#include "bench/support/MedianReporter.h"
#include "tools/sounds/SoundFiles.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int repetitions = 15;
constexpr double minimumSeconds = 0.2;

PcmSound chords(double seconds) {
    PcmSound sound;
    sound.channels = 2;
    sound.rate = 44100;
    const std::size_t frames = static_cast<std::size_t>(seconds * sound.rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sound.rate;
        const double left =
            0.3 * std::sin(2 * 3.14159265 * 220 * t) + 0.2 * std::sin(2 * 3.14159265 * 330 * t);
        sound.samples.push_back(toSample16(left));
        sound.samples.push_back(toSample16(0.3 * std::sin(2 * 3.14159265 * 277 * t)));
    }
    return sound;
}

// The sounds, written once into the temporary folder; the page cache holds them from then on.
struct Files {
    std::string wav;
    std::string ogg;
    std::vector<std::uint8_t> wavBytes;

    Files() {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        const std::string stem = "zq-audio-bench-" + std::to_string(getpid());
        wav = (folder / (stem + ".wav")).string();
        ogg = (folder / (stem + ".ogg")).string();
        // 100 s of stereo: 17.6 MB, far beyond the caches.
        wavBytes = wavFileBytes(chords(100.0));
        // 20 s of the same sound, decoded to 3.5 MB.
        if (!writeFileBytes(wav, wavBytes) ||
            !writeFileBytes(ogg, oggVorbisBytes(chords(20.0), 0.3f))) {
            std::fprintf(stderr, "cannot write the sound files\n");
            std::exit(1);
        }
    }
    ~Files() {
        std::remove(wav.c_str());
        std::remove(ogg.c_str());
    }
};

const Files& files() {
    static const Files made;
    return made;
}

// The loads, one each; the files are in the page cache.
void loadWav(zq_AudioWavBuffer& sound) {
    if (!sound.open(files().wav.c_str()))
        std::abort();
    benchmark::DoNotOptimize(sound.getData().data());
}

// The least a loader does: the bytes copied once into memory of their size, not filled first.
void copyWav() {
    const std::vector<std::uint8_t>& bytes = files().wavBytes;
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
}

void loadOgg(zq_AudioOggBuffer& sound) {
    if (!sound.open(files().ogg.c_str()))
        std::abort();
    benchmark::DoNotOptimize(sound.getData().data());
}

// libvorbisfile on its own: open, one buffer of the stream's length, ov_read until the end.
void decodeOggPlainly() {
    OggVorbis_File file;
    if (ov_fopen(files().ogg.c_str(), &file) != 0)
        std::abort();
    const std::size_t size = static_cast<std::size_t>(ov_pcm_total(&file, -1)) *
                             static_cast<std::size_t>(ov_info(&file, -1)->channels) * 2;
    std::unique_ptr<char[]> samples(new char[size]);
    std::size_t filled = 0;
    int section = 0;
    while (filled < size) {
        const long got = ov_read(&file, samples.get() + filled,
                                 static_cast<int>(std::min<std::size_t>(size - filled, 4096)), 0, 2,
                                 1, &section);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    benchmark::DoNotOptimize(samples.get());
    ov_clear(&file);
}

// CPU time of the thread, kernel time included: both sides read from the page cache.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs ours and the reference in turns, the first of each pair alternating, and reports the
// median of the pairs' time ratios (ours / reference) with each side's median time. On a
// machine shared with other work, slow phases then fall on both sides of a pair alike.
template <class Ours, class Reference>
void paired(benchmark::State& state, Ours ours, Reference reference) {
    std::vector<double> ratios, oursTimes, referenceTimes;
    for (auto _ : state) {
        const bool oursFirst = ratios.size() % 2 == 0;
        double start = cpuSeconds();
        if (oursFirst)
            ours();
        else
            reference();
        const double middle = cpuSeconds();
        if (oursFirst)
            reference();
        else
            ours();
        const double end = cpuSeconds();
        const double oursTime = oursFirst ? middle - start : end - middle;
        const double referenceTime = oursFirst ? end - middle : middle - start;
        ratios.push_back(oursTime / referenceTime);
        oursTimes.push_back(oursTime);
        referenceTimes.push_back(referenceTime);
    }
    const auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    state.counters["ratio"] = median(ratios);
    state.counters["ours_ms"] = 1e3 * median(oursTimes);
    state.counters["reference_ms"] = 1e3 * median(referenceTimes);
}

void wavAgainstMemcpy(benchmark::State& state) {
    zq_AudioWavBuffer sound;
    paired(
        state, [&sound] { loadWav(sound); }, copyWav);
}

void oggAgainstPlainLoop(benchmark::State& state) {
    zq_AudioOggBuffer sound;
    paired(
        state, [&sound] { loadOgg(sound); }, decodeOggPlainly);
}

void printRatios(const MedianReporter& medians) {
    std::printf("\nloaders against their references: median over %d repetitions of each "
                "repetition's median of paired runs (CPU time), lowest and highest repetition\n",
                repetitions);
    std::printf("%-40s %9s %9s %8s %17s %9s\n", "", "ours ms", "ref ms", "ratio", "spread",
                "target");
    const Spread wav = medians.counterSpread("wav_load/paired_with_memcpy", "ratio");
    if (wav.median > 0) {
        // As a speed: the reference's time over ours.
        const double speed = 1.0 / wav.median;
        std::printf("%-40s %9.3f %9.3f %8.3f %8.3f ... %5.3f %9s%s\n",
                    "WAV load speed / memcpy speed",
                    medians.counterSpread("wav_load/paired_with_memcpy", "ours_ms").median,
                    medians.counterSpread("wav_load/paired_with_memcpy", "reference_ms").median,
                    speed, 1.0 / wav.high, 1.0 / wav.low, ">= 0.5", speed >= 0.5 ? "" : "  MISSED");
        keepFigure({"loaders",
                    "WAV load speed / memcpy speed",
                    {speed, 1.0 / wav.high, 1.0 / wav.low, true},
                    "",
                    atLeast(0.5),
                    speed >= 0.5 ? "met" : "MISSED"});
    }
    const Spread ogg = medians.counterSpread("ogg_load/paired_with_plain_ov_read", "ratio");
    if (ogg.median > 0)
        std::printf(
            "%-40s %9.3f %9.3f %8.3f %8.3f ... %5.3f %9s%s\n",
            "buffered Ogg time / plain ov_read loop",
            medians.counterSpread("ogg_load/paired_with_plain_ov_read", "ours_ms").median,
            medians.counterSpread("ogg_load/paired_with_plain_ov_read", "reference_ms").median,
            ogg.median, ogg.low, ogg.high, "<= 1.05", ogg.median <= 1.05 ? "" : "  MISSED");
    keepFigure({"loaders", "buffered Ogg time / plain ov_read loop", ogg, "", atMost(1.05),
                ogg.median <= 1.05 ? "met" : "MISSED"});
}

} // namespace

int main(int argc, char** argv) {
    // No sound card is needed: the loaders only open the device, and the null driver is one.
    setenv("ALSOFT_DRIVERS", "null", 0);
    files();
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"wav_load/paired_with_memcpy", wavAgainstMemcpy},
        {"ogg_load/paired_with_plain_ov_read", oggAgainstPlainLoop},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)
            ->Repetitions(repetitions)
            ->MinTime(minimumSeconds)
            ->Unit(benchmark::kMillisecond);

    if (!initializeInterleaved(argc, argv))
        return 1;
    MedianReporter medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    printRatios(medians);
    return writeFigures("audio_bench") ? 0 : 1;
}
