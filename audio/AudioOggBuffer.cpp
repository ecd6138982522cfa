#include "audio/AudioOggBuffer.h"

#include "audio/internal/ALCheck.h"
#include "audio/internal/OggFile.h"
#include "window/Report.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

zq_AudioOggBuffer::zq_AudioOggBuffer() = default;

zq_AudioOggBuffer::~zq_AudioOggBuffer() {
    zq_AudioOggBuffer::end();
}

bool zq_AudioOggBuffer::open(const char* path) {
    if (!isAudioReady())
        initAudio();
    std::string native;
    if (!nativePath(path, native)) {
        zq_ReportError("zq_AudioOggBuffer", "open", outOfMemory, "Out Of Memory Error");
        return false;
    }
    zq_OggFile file(native, "zq_AudioOggBuffer");
    if (!file.isOpen())
        return false;
    const std::uint64_t frameBytes = 2 * static_cast<std::uint64_t>(file.channels());
    if (static_cast<std::uint64_t>(file.maxFrames()) * frameBytes > decodedSizeLimit) {
        zq_ReportError("zq_AudioOggBuffer", "open", sizeLimitRefused, sizeLimitMessage);
        return false;
    }
    Blocks blocks;
    try {
        std::size_t kept = 0;
        if (!decode(file, blocks.data, kept))
            return false;
        blocks.index(kept, static_cast<double>(file.rate()) * static_cast<double>(frameBytes));
    } catch (const std::bad_alloc&) {
        zq_ReportError("zq_AudioOggBuffer", "open", outOfMemory, "Out Of Memory Error");
        return false;
    }
    end();
    takeOggFormat(file.get());
    takeBlocks(blocks);
    return true;
}

bool zq_AudioOggBuffer::decode(zq_OggFile& file, zq_SampleBytes& bytes, std::size_t& kept) const {
    const std::size_t stride = static_cast<std::size_t>(blockStride);
    const std::uint64_t frameBytes = 2 * static_cast<std::uint64_t>(file.channels());
    const std::uint64_t expected = static_cast<std::uint64_t>(file.maxFrames()) * frameBytes;
    // One allocation of the decoded size: only a file whose granule positions claim less than
    // its packets hold makes it grow, up to just past the limit.
    const std::uint64_t ceiling =
        decodedSizeLimit < SIZE_MAX ? decodedSizeLimit + 1 : decodedSizeLimit;
    bytes.resize(static_cast<std::size_t>((expected + stride - 1) / stride * stride));
    kept = 0;
    for (;;) {
        if (kept == bytes.size()) {
            if (bytes.size() >= ceiling)
                break;
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
                std::max<std::uint64_t>(2 * static_cast<std::uint64_t>(bytes.size()), 65536),
                ceiling)));
        }
        const int request = static_cast<int>(std::min<std::size_t>(bytes.size() - kept, 65536));
        const long got = file.read(reinterpret_cast<char*>(bytes.data() + kept), request);
        if (got <= 0)
            break;
        kept += static_cast<std::size_t>(got);
    }
    if (kept > decodedSizeLimit) {
        zq_ReportError("zq_AudioOggBuffer", "open", sizeLimitRefused, sizeLimitMessage);
        return false;
    }
    // Whole blocks, the rest of the last one silent.
    bytes.resize((kept + stride - 1) / stride * stride);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(kept), bytes.end(), std::uint8_t{0});
    return true;
}

bool zq_AudioOggBuffer::start() {
    if (!ready) {
        nextBlock = 0;
        return prime(true);
    }
    return true;
}

bool zq_AudioOggBuffer::play() {
    if (!ready && !start())
        return false;
    if (feed())
        return true;
    if (endReached && loop) {
        seek(loopStart);
        return feed();
    }
    return false;
}

double zq_AudioOggBuffer::currentTime() const {
    if (!ready)
        return -1.0;
    return sourceOffset() + (nextBlock < blockCount ? blockTime[nextBlock] : length);
}

void zq_AudioOggBuffer::seek(double seconds) {
    if (std::isnan(seconds))
        return;
    stop();
    const auto first = std::lower_bound(blockTime.begin(), blockTime.end(), seconds - 0.00001);
    nextBlock = static_cast<std::uint32_t>(first - blockTime.begin());
    prime(!ready);
}

void zq_AudioOggBuffer::stop() {
    if (ready)
        unqueueAll();
}

void zq_AudioOggBuffer::end() {
    deleteSource();
    ready = false;
    endReached = false;
}

// OpenAL refuses what is not finite with an error and keeps the old value; so does this.
void zq_AudioOggBuffer::setPosition(const zq_Vector& newPosition) {
    if (!newPosition.isFinite())
        return;
    position = newPosition;
    positional = true;
}

void zq_AudioOggBuffer::setReferenceDistance(double distance) {
    if (std::isfinite(distance))
        referenceDistance = distance;
}

bool zq_AudioOggBuffer::prime(bool newSource) {
    if (newSource && !createSource())
        return false;
    ready = true;
    unqueueAll();
    queueBlocks(static_cast<std::int32_t>(queueSize));
    return true;
}

bool zq_AudioOggBuffer::feed() {
    if (positional) {
        alCheck(alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE));
        alCheck(alSource3f(source, AL_POSITION, static_cast<ALfloat>(position.x),
                           static_cast<ALfloat>(position.y), static_cast<ALfloat>(position.z)));
        alCheck(alSourcef(source, AL_REFERENCE_DISTANCE, static_cast<ALfloat>(referenceDistance)));
        updateListener();
    } else {
        alCheck(alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE));
    }
    const std::int32_t state = sourceState();
    // Refilling before a restart, so that a source starved by a stalled loop goes on with new
    // blocks instead of repeating the old ones.
    unqueueProcessed();
    // Finished: nothing more to come and nothing left to play. Playing a stopped source again
    // would replay what is still queued.
    if (endReached && (state == AL_STOPPED || queuedBuffers() == 0))
        return false;
    queueBlocks(static_cast<std::int32_t>(queueSize) - queuedBuffers());
    if (state != AL_PLAYING)
        startSource();
    return true;
}

void zq_AudioOggBuffer::queueBlocks(std::int32_t count) {
    // A block that finds no buffer stays next: the following play queues it.
    for (; count > 0 && nextBlock < blockCount; --count, ++nextBlock)
        if (!queueBuffer(data.data() + nextBlock * static_cast<std::size_t>(blockStride),
                         blockBytes[nextBlock]))
            break;
    endReached = nextBlock >= blockCount;
}

void zq_AudioOggBuffer::Blocks::index(std::size_t kept, double bytesPerSecond) {
    const std::size_t stride = static_cast<std::size_t>(blockStride);
    const std::size_t count = (kept + stride - 1) / stride;
    times.resize(count);
    bytes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        times[i] = static_cast<double>(i * stride) / bytesPerSecond;
        bytes[i] = static_cast<std::int32_t>(std::min(stride, kept - i * stride));
    }
    seconds = static_cast<double>(kept) / bytesPerSecond;
}

void zq_AudioOggBuffer::takeBlocks(Blocks& blocks) {
    data.swap(blocks.data);
    blockBytes.swap(blocks.bytes);
    blockTime.swap(blocks.times);
    blockCount = static_cast<std::uint32_t>(blockBytes.size());
    nextBlock = 0;
    length = blocks.seconds;
}

void zq_AudioOggBuffer::clearBlocks() {
    // Given back rather than kept: a short sound opened after a long one should not hold the
    // long one's memory.
    zq_SampleBytes().swap(data);
    std::vector<std::int32_t>().swap(blockBytes);
    std::vector<double>().swap(blockTime);
    blockCount = 0;
    nextBlock = 0;
    length = 0.0;
}
