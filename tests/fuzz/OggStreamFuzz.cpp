// The streamed Ogg Vorbis player driven through open, play, seek and looping: it decodes while
// it plays, and seeks the decoder.
#include "audio/AudioStream.h"
#include "tests/fuzz/FuzzSound.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSound::initialize();
    zq_AudioStream sound;
    if (sound.open(fuzzSound::writeOggInput(data, size).c_str()))
        fuzzSound::drive(sound, data, size, 16);
    return 0;
}
