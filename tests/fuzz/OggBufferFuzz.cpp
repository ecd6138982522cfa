// The whole-file Ogg Vorbis loader, then playback of what it decoded.
#include "audio/AudioOggBuffer.h"
#include "tests/fuzz/FuzzSound.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSound::initialize();
    zq_AudioOggBuffer sound;
    // Small enough that claims of long sounds are refused quickly, large enough for the seeds.
    sound.setDecodedSizeLimit(std::size_t{8} << 20);
    if (sound.open(fuzzSound::writeOggInput(data, size).c_str()))
        fuzzSound::drive(sound, data, size, 12);
    return 0;
}
