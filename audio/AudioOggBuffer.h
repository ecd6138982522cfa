#pragma once

#include "audio/AudioBase.h"
#include "audio/SampleBytes.h"
#include "math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class zq_OggFile;

// Plays a short sound decoded completely when opened: the samples are kept as blocks of up to
// 4096 bytes, each with its start time; up to 64 are queued and every play refills the buffers
// OpenAL has finished with. The source is listener-relative unless a position is set.
class zq_AudioOggBuffer : public zq_AudioBase {
public:
    // Bytes from the start of one block to the next.
    static constexpr std::int32_t blockStride = 4096;

    zq_AudioOggBuffer();
    // Releases the source and its buffers.
    ~zq_AudioOggBuffer() override;

    // Report numbers of open beyond zq_OggFile's.
    static constexpr int sizeLimitRefused = 5;
    static constexpr int outOfMemory = 6; // zq_OggFile::outOfMemory
    static constexpr const char* sizeLimitMessage =
        "Size Limit Error: too long to keep decoded, play it with zq_AudioStream";
    // 64 MiB: about six minutes of 44.1 kHz stereo.
    static constexpr std::size_t defaultDecodedSizeLimit = std::size_t{64} << 20;

    // Decodes the whole Ogg Vorbis file into blocks of 4096 bytes (the last one shorter),
    // releasing an earlier source. On failure reports ("zq_AudioOggBuffer", "open", number,
    // reason) as zq_OggFile does, or number 5 with sizeLimitMessage when the file decodes to
    // more than the decoded-size limit, or 6 "Out Of Memory Error", and keeps the earlier blocks.
    bool open(const char* path) override;
    bool start() override;
    bool play() override;
    // The source's offset plus the start time of the next block to queue (the sound's length
    // once every block has been queued); -1 while no source is ready.
    double currentTime() const override;
    // Continues from the first block starting at or after the time (within 10 us); nothing
    // when the time is not a number.
    void seek(double seconds) override;
    void stop() override;
    void end() override;

    // Places the source in the world from the next play on; the listener then follows its
    // model (setListenerModel). A position that is not finite changes nothing.
    void setPosition(const zq_Vector& newPosition);
    void setPosition(double x, double y, double z) { setPosition(zq_Vector(x, y, z)); }
    // Distance at which a placed source plays at its full gain; NaN and infinity keep the
    // previous one.
    void setReferenceDistance(double distance);
    bool isPositional() const { return positional; }

    // The most bytes an Ogg file may decode to; WAV files are not limited.
    void setDecodedSizeLimit(std::size_t bytes) { decodedSizeLimit = bytes; }
    std::size_t getDecodedSizeLimit() const { return decodedSizeLimit; }

    std::uint32_t getBlockCount() const { return blockCount; }
    // Valid bytes of each block; block i starts at byte i * blockStride.
    const std::vector<std::int32_t>& getBlockBytes() const { return blockBytes; }
    // Start time of each block in seconds.
    const std::vector<double>& getBlockTimes() const { return blockTime; }
    // Seconds of sound in all blocks.
    double getLength() const { return length; }
    const zq_SampleBytes& getData() const { return data; }

protected:
    // Decoded samples with their block tables, made before anything of the sound changes.
    struct Blocks {
        zq_SampleBytes data;
        std::vector<std::int32_t> bytes;
        std::vector<double> times;
        double seconds = 0.0;

        // The tables of `kept` bytes at the rate.
        void index(std::size_t kept, double bytesPerSecond);
    };
    // Replaces the sound's blocks; cannot fail.
    void takeBlocks(Blocks& blocks);

    // Drops the queue and queues up to queueSize blocks from nextBlock.
    // False, with nothing primed, when a new source cannot be had.
    bool prime(bool newSource);
    bool feed();
    void queueBlocks(std::int32_t count);
    void clearBlocks();
    // Decodes the whole file into `bytes`, `kept` of them valid, padded with silence to whole
    // blocks. False, after reporting it, beyond the decoded-size limit.
    bool decode(zq_OggFile& file, zq_SampleBytes& bytes, std::size_t& kept) const;

    bool ready = false;      // a source exists and its queue has been primed
    bool endReached = false; // every block has been handed to OpenAL
    std::uint32_t nextBlock = 0;
    std::uint32_t blockCount = 0;
    zq_SampleBytes data;
    std::vector<std::int32_t> blockBytes;
    std::vector<double> blockTime;
    double length = 0.0;
    std::size_t decodedSizeLimit = defaultDecodedSizeLimit;
    bool positional = false;
    double referenceDistance = 1.0;
    zq_Vector position;
};
