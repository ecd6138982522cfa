/*
 * Turns one fuzz input into a file that players can open by path, then works an opened sound
 * through a script derived from the same bytes. The in-memory file and its path are state for the
 * whole process: initialize() has to run before either write function, and a later write replaces
 * what an earlier one left. writeOggInput() repairs page checksums in a copy and passes that on to
 * writeInput().
 */
#include "tests/fuzz/FuzzSound.h"

#include "audio/AudioBase.h"
#include "audio/AudioOggBuffer.h"
#include "tests/audio/LoopbackDevice.h"

#include <ogg/ogg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <unistd.h>
#include <vector>

#include <sys/mman.h>

namespace fuzzSound {

namespace {

int inputFile = -1;
std::string inputPath;

} // namespace

void initialize() {
    // The descriptor doubles as the mark that setup is done, so a target can call this at the
    // start of each run.
    if (inputFile != -1)
        return;
    zq_AudioBase::setDevice({LoopbackDevice::open, LoopbackDevice::close});
    // A sound that holds a source, so that the device is not closed and opened again by every
    // run's sound object.
    static zq_AudioOggBuffer keepsTheDeviceOpen;
    keepsTheDeviceOpen.start();
    inputFile = memfd_create("fuzz-input", 0);
    if (inputFile == -1) {
        std::perror("memfd_create");
        std::abort();
    }
    // Opening this path gives a new file description, which reads from offset 0 however far an
    // earlier reader got.
    inputPath = "/proc/self/fd/" + std::to_string(inputFile);
}

const std::string& writeInput(const std::uint8_t* data, std::size_t size) {
    // Cut to nothing first, or a shorter input would keep the tail of a longer one before it. A
    // partial write counts as a failure too.
    if (ftruncate(inputFile, 0) != 0 ||
        (size > 0 && pwrite(inputFile, data, size, 0) != static_cast<ssize_t>(size))) {
        std::perror("fuzz input");
        std::abort();
    }
    return inputPath;
}

const std::string& writeOggInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    std::size_t at = 0;
    while (at + 27 <= bytes.size()) {
        std::uint8_t* page = bytes.data() + at;
        const std::size_t segments = page[26];
        // The loop bound keeps page[26], the segment count, inside the input; the segment table
        // after it needs its own check.
        if (std::memcmp(page, "OggS", 4) != 0 || at + 27 + segments > bytes.size()) {
            ++at;
            continue;
        }
        // The body is as long as the segment sizes added up: segments of 255 and 10 bytes give
        // 265, and a page of 27 + 2 + 265 = 294 bytes.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += page[27 + i];
        if (at + 27 + segments + body > bytes.size()) {
            ++at;
            continue;
        }
        ogg_page header{page, static_cast<long>(27 + segments), page + 27 + segments,
                        static_cast<long>(body)};
        ogg_page_checksum_set(&header);
        at += 27 + segments + body;
    }
    return writeInput(bytes.data(), bytes.size());
}

void render(std::size_t frames) {
    LoopbackDevice::render(frames);
}

void drive(zq_AudioBase& sound, const std::uint8_t* data, std::size_t size, int steps) {
    constexpr double times[] = {-3.0,
                                0.0,
                                0.001,
                                0.02,
                                0.1,
                                0.5,
                                1.0,
                                5.0,
                                1e9,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    // FNV-1a of the input: a mutation of the file changes the script too.
    std::uint64_t state = 14695981039346656037u;
    for (std::size_t i = 0; i < size; ++i)
        state = (state ^ data[i]) * 1099511628211u;
    const auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used.
        return static_cast<unsigned>(state >> 33);
    };
    for (int step = 0; step < steps; ++step) {
        const unsigned choice = next() % 10;
        if (choice < 5) {
            sound.play();
            render(256 * (1 + next() % 8));
        } else if (choice == 5) {
            sound.seek(times[next() % (sizeof times / sizeof times[0])]);
        } else if (choice == 6) {
            sound.pause();
        } else if (choice == 7) {
            sound.setLoopMode(!sound.getLoopMode());
        } else if (choice == 8) {
            sound.stop();
        } else {
            sound.start();
        }
        sound.currentTime();
    }
    sound.end();
}

} // namespace fuzzSound
