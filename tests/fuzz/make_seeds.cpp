// Writes the seed corpora with the project's own writers: small WAV files of every layout the
// reader knows, small Ogg Vorbis files, alone and chained, and small pictures in each image
// format. The image decoders are system libraries the fuzzer cannot see into, so without
// valid files to mutate it never gets past their signature checks.
// Usage: make_fuzz_seeds OUTPUT_FOLDER (gets wav/, ogg/, png/, jpeg/ and bmp/)
#include "image/Image.h"
#include "tools/sounds/LittleEndian.h"
#include "tools/sounds/SoundFiles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

PcmSound tone(int channels, int rate, double seconds) {
    PcmSound sound;
    sound.channels = channels;
    sound.rate = rate;
    const int frames = static_cast<int>(seconds * rate);
    for (int i = 0; i < frames * channels; ++i)
        sound.samples.push_back(toSample16(0.5 * std::sin(0.07 * i)));
    return sound;
}

// A WAV file of raw samples, with an optional chunk before the format and the data first.
Bytes wav(int channels, int rate, int bits, const Bytes& samples, bool extraChunk = false,
          bool dataFirst = false) {
    Bytes format;
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(channels * bits / 8);
    putLittle16(format, 1);
    putLittle16(format, static_cast<std::uint32_t>(channels));
    putLittle32(format, static_cast<std::uint32_t>(rate));
    putLittle32(format, static_cast<std::uint32_t>(rate) * frameBytes);
    putLittle16(format, frameBytes);
    putLittle16(format, static_cast<std::uint32_t>(bits));
    Bytes chunks;
    const auto chunk = [&chunks](const char* id, const Bytes& body) {
        putTag(chunks, id);
        putLittle32(chunks, static_cast<std::uint32_t>(body.size()));
        chunks.insert(chunks.end(), body.begin(), body.end());
        if (body.size() % 2 != 0)
            chunks.push_back(0);
    };
    if (extraChunk)
        chunk("LIST", {'I', 'N', 'F', 'O', 'z'});
    if (dataFirst)
        chunk("data", samples);
    chunk("fmt ", format);
    if (!dataFirst)
        chunk("data", samples);
    Bytes file;
    putTag(file, "RIFF");
    putLittle32(file, static_cast<std::uint32_t>(4 + chunks.size()));
    putTag(file, "WAVE");
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

Bytes ramp(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

bool write(const std::filesystem::path& path, const Bytes& bytes) {
    if (bytes.empty() || !writeFileBytes(path.string(), bytes)) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// A picture with a gradient, a few transparent texels and an odd size, so that row padding
// and alpha take part.
zq_Image picture(int width, int height) {
    zq_Image image;
    image.setSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<std::uint8_t>(x * 255 / width),
                           static_cast<std::uint8_t>(y * 255 / height),
                           static_cast<std::uint8_t>((x ^ y) * 16), (x + y) % 5 == 0 ? 0 : 255);
    return image;
}

bool writePictures(const std::filesystem::path& folder) {
    const std::filesystem::path png = folder / "png";
    const std::filesystem::path jpeg = folder / "jpeg";
    const std::filesystem::path bmp = folder / "bmp";
    for (const auto& path : {png, jpeg, bmp})
        std::filesystem::create_directories(path);
    bool written = true;
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{33, 17}}) {
        const zq_Image image = picture(width, height);
        const std::string name = std::to_string(width) + "x" + std::to_string(height);
        Bytes bytes;
        written = written && image.writePNG(bytes) && write(png / (name + ".png"), bytes);
        for (const int quality : {20, 95}) {
            bytes.clear();
            written = written && image.writeJPEG(bytes, quality) &&
                      write(jpeg / (name + "-q" + std::to_string(quality) + ".jpg"), bytes);
        }
        bytes.clear();
        written = written && image.writeBMP(bytes) && write(bmp / (name + ".bmp"), bytes);
    }
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path wavFolder = std::filesystem::path(argv[1]) / "wav";
    const std::filesystem::path oggFolder = std::filesystem::path(argv[1]) / "ogg";
    std::filesystem::create_directories(wavFolder);
    std::filesystem::create_directories(oggFolder);
    const Bytes mono = oggVorbisBytes(tone(1, 8000, 0.3), 0.0f, 1);
    Bytes chained = mono;
    const Bytes second = oggVorbisBytes(tone(1, 8000, 0.2), 0.5f, 2);
    chained.insert(chained.end(), second.begin(), second.end());
    const bool written =
        write(wavFolder / "mono16.wav", wavFileBytes(tone(1, 8000, 0.02))) &&
        write(wavFolder / "stereo16.wav", wavFileBytes(tone(2, 11025, 0.02))) &&
        write(wavFolder / "mono8.wav", wav(1, 8000, 8, ramp(300))) &&
        write(wavFolder / "stereo8-list.wav", wav(2, 22050, 8, ramp(301), true)) &&
        write(wavFolder / "stereo24.wav", wav(2, 44100, 24, ramp(600))) &&
        write(wavFolder / "mono32-data-first.wav", wav(1, 48000, 32, ramp(400), false, true)) &&
        write(oggFolder / "mono-8k.ogg", mono) &&
        write(oggFolder / "stereo-44k.ogg", oggVorbisBytes(tone(2, 44100, 0.1), 0.3f)) &&
        write(oggFolder / "chained.ogg", chained) && writePictures(argv[1]);
    return written ? 0 : 1;
}
