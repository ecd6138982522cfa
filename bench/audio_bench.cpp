// Times the two whole-file loaders against independent references on the same bytes, side by
// side in one run: the WAV loader against a copy of the file's bytes into fresh memory
// (memcpy), the buffered Ogg Vorbis loader against a plain libvorbisfile loop that decodes the
// same file into a buffer sized once from the stream's length. Prints both ratios after the
// benchmark output.

#include "audio/AudioOggBuffer.h"
#include "audio/AudioWavBuffer.h"
#include "bench/support/Interleaving.h"
#include "bench/support/MedianReporter.h"
#include "tools/sounds/SoundFiles.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int repetitions = 9;
constexpr double minimumSeconds = 0.3;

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

void wavLoad(benchmark::State& state) {
    zq_AudioWavBuffer sound;
    for (auto _ : state) {
        if (!sound.open(files().wav.c_str()))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(sound.getData().data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(files().wavBytes.size()));
}

// The least a loader does: the bytes copied once into memory of their size, not filled first.
void wavMemcpy(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = files().wavBytes;
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void oggLoad(benchmark::State& state) {
    zq_AudioOggBuffer sound;
    for (auto _ : state) {
        if (!sound.open(files().ogg.c_str()))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(sound.getData().data());
    }
}

// libvorbisfile on its own: open, one buffer of the stream's length, ov_read until the end.
void oggPlainLoop(benchmark::State& state) {
    for (auto _ : state) {
        OggVorbis_File file;
        if (ov_fopen(files().ogg.c_str(), &file) != 0) {
            state.SkipWithError("ov_fopen failed");
            break;
        }
        const std::size_t size = static_cast<std::size_t>(ov_pcm_total(&file, -1)) *
                                 static_cast<std::size_t>(ov_info(&file, -1)->channels) * 2;
        std::unique_ptr<char[]> samples(new char[size]);
        std::size_t filled = 0;
        int section = 0;
        while (filled < size) {
            const long got = ov_read(&file, samples.get() + filled,
                                     static_cast<int>(std::min<std::size_t>(size - filled, 4096)),
                                     0, 2, 1, &section);
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        benchmark::DoNotOptimize(samples.get());
        ov_clear(&file);
    }
}

void printRatios(const MedianReporter& medians) {
    const double wav = medians.realNanoseconds("wav_load/ours");
    const double copy = medians.realNanoseconds("wav_load/memcpy");
    const double ogg = medians.realNanoseconds("ogg_load/ours");
    const double plain = medians.realNanoseconds("ogg_load/plain_ov_read");
    std::printf("\nloaders against their references (median real time of %d repetitions)\n",
                repetitions);
    std::printf("%-44s %10s %10s %8s %10s\n", "", "ours ms", "ref ms", "ratio", "target");
    if (wav > 0 && copy > 0) {
        const double speed = copy / wav;
        std::printf("%-44s %10.3f %10.3f %8.3f %10s%s\n", "WAV load speed / memcpy speed",
                    wav * 1e-6, copy * 1e-6, speed, ">= 0.5", speed >= 0.5 ? "" : "  MISSED");
    }
    if (ogg > 0 && plain > 0) {
        const double ratio = ogg / plain;
        std::printf("%-44s %10.3f %10.3f %8.3f %10s%s\n", "buffered Ogg time / plain ov_read loop",
                    ogg * 1e-6, plain * 1e-6, ratio, "<= 1.05", ratio <= 1.05 ? "" : "  MISSED");
    }
}

} // namespace

int main(int argc, char** argv) {
    // No sound card is needed: the loaders only open the device, and the null driver is one.
    setenv("ALSOFT_DRIVERS", "null", 0);
    files();
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"wav_load/ours", wavLoad},
        {"wav_load/memcpy", wavMemcpy},
        {"ogg_load/ours", oggLoad},
        {"ogg_load/plain_ov_read", oggPlainLoop},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)
            ->Repetitions(repetitions)
            ->DisplayAggregatesOnly(true)
            ->MinTime(minimumSeconds)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);

    if (!initializeInterleaved(argc, argv))
        return 1;
    MedianReporter medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    printRatios(medians);
    return 0;
}
