// The WAV reader: the header alone from memory, then the whole load and playback from a file.
#include "audio/AudioWavBuffer.h"
#include "tests/fuzz/FuzzSound.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSound::initialize();
    if (size > 0) {
        std::FILE* memory = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
        if (memory != nullptr) {
            zq_WavHeader header;
            zq_AudioWavBuffer::readHeader(memory, header);
            std::fclose(memory);
        }
    }
    zq_AudioWavBuffer sound;
    if (sound.open(fuzzSound::writeInput(data, size).c_str()))
        fuzzSound::drive(sound, data, size, 4);
    return 0;
}
