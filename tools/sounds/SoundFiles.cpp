/*
 * Turns 16-bit PCM into file images in memory, as WAV or Ogg Vorbis, and writes such images to
 * disk. The Vorbis path builds an encoder, takes its header pages first, then feeds the sound in
 * chunks and ends with an empty chunk that drains what the encoder still holds. One output vector
 * is passed through all these steps and only ever grows, so the call order is the page order in
 * the file.
 */
#include "tools/sounds/SoundFiles.h"

#include "tools/sounds/LittleEndian.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The page only points into memory owned by the stream, so its bytes are copied before the next
// libogg call on it.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The libvorbisenc pipeline, torn down in one place whatever happens.
class VorbisEncoder {
public:
    VorbisEncoder(int channels, long rate, float quality, int serial) {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
            // Only the info structure exists at this point, so it is cleared here and the
            // destructor, seeing ready still false, leaves everything alone.
            vorbis_info_clear(&info);
            return;
        }
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&state, &info);
        vorbis_block_init(&state, &block);
        ogg_stream_init(&stream, serial);
        ready = true;
    }
    ~VorbisEncoder() {
        if (!ready)
            return;
        // Reverse order of construction: the block refers to the analysis state, and that refers
        // to the info, which goes last.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&state);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would share the libraries' allocations and free them twice.
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    bool ok() const { return ready; }

    void writeHeaders(std::vector<std::uint8_t>& out) {
        ogg_packet identification;
        ogg_packet comments;
        ogg_packet codebooks;
        vorbis_analysis_headerout(&state, &comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        // The audio starts on a fresh page, as decoders expect.
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0)
            appendPage(out, page);
    }

    // Hands frames to the encoder (none: the end of the stream) and collects the pages.
    void write(const PcmSound& sound, std::size_t first, std::size_t count,
               std::vector<std::uint8_t>& out) {
        if (count > 0) {
            // The library wants one float array per channel, so interleaved samples are split
            // here. Dividing by 32768 maps -32768 to exactly -1.0.
            float** channels = vorbis_analysis_buffer(&state, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i)
                for (int c = 0; c < sound.channels; ++c)
                    channels[c][i] = sound.samples[(first + i) * sound.channels + c] / 32768.0f;
        }
        // A count of zero tells libvorbis that the stream ends, so no frames may follow it.
        vorbis_analysis_wrote(&state, static_cast<int>(count));
        // The encoder buffers its input: one call may yield no block or several, hence the nested
        // draining loops.
        while (vorbis_analysis_blockout(&state, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&state, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0)
                    appendPage(out, page);
            }
        }
        if (count == 0) {
            ogg_page page;
            while (ogg_stream_flush(&stream, &page) != 0)
                appendPage(out, page);
        }
    }

private:
    bool ready = false;
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state state{};
    vorbis_block block{};
    ogg_stream_state stream{};
};

} // namespace

std::int16_t toSample16(double value) {
    const double clamped = std::clamp(value, -1.0, 1.0);
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5
    // rounds up to 16384.
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0));
}

std::vector<std::uint8_t> wavFileBytes(const PcmSound& sound) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(sound.channels * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
    putLittle32(bytes, 36 + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putLittle32(bytes, 16);
    putLittle16(bytes, 1);
    putLittle16(bytes, static_cast<std::uint32_t>(sound.channels));
    putLittle32(bytes, static_cast<std::uint32_t>(sound.rate));
    // Bytes per second: 44100 Hz in stereo is 44100 * 4 = 176400.
    putLittle32(bytes, static_cast<std::uint32_t>(sound.rate) * frameBytes);
    putLittle16(bytes, frameBytes);
    putLittle16(bytes, 16);
    putTag(bytes, "data");
    putLittle32(bytes, dataBytes);
    for (const std::int16_t sample : sound.samples)
        putLittle16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}

bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that it happens even after a short write; its result counts because
    // buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}

std::vector<std::uint8_t> oggVorbisBytes(const PcmSound& sound, float quality, int serial) {
    std::vector<std::uint8_t> out;
    if (sound.channels < 1 || sound.channels > 2)
        return out;
    VorbisEncoder encoder(sound.channels, sound.rate, quality, serial);
    if (!encoder.ok())
        return out;
    encoder.writeHeaders(out);
    constexpr std::size_t chunk = 4096;
    const std::size_t frames = sound.frames();
    // 10000 frames go in as 4096, 4096 and 1808.
    for (std::size_t first = 0; first < frames; first += chunk)
        encoder.write(sound, first, std::min(chunk, frames - first), out);
    encoder.write(sound, frames, 0, out);
    return out;
}
