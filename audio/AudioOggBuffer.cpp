#include "audio/AudioOggBuffer.h"

#include "audio/ALCheck.h"
#include "audio/OggFile.h"

#include <AL/al.h>

#include <algorithm>

zq_AudioOggBuffer::zq_AudioOggBuffer() = default;

zq_AudioOggBuffer::~zq_AudioOggBuffer() {
    zq_AudioOggBuffer::end();
}

bool zq_AudioOggBuffer::open(const char* path) {
    if (!isAudioReady())
        initAudio();
    zq_OggFile file(nativePath(path), "zq_AudioOggBuffer");
    if (!file.isOpen())
        return false;
    end();
    clearBlocks();
    takeOggFormat(file.get());
    for (;;) {
        const double time = file.tell();
        data.resize((blockCount + 1) * static_cast<std::size_t>(blockStride));
        char* block = reinterpret_cast<char*>(data.data()) +
                      blockCount * static_cast<std::size_t>(blockStride);
        const long bytes = file.read(block, blockStride);
        if (bytes <= 0) {
            data.resize(blockCount * static_cast<std::size_t>(blockStride));
            length = time;
            break;
        }
        blockTime.push_back(time);
        blockBytes.push_back(static_cast<std::int32_t>(bytes));
        ++blockCount;
    }
    return true;
}

bool zq_AudioOggBuffer::start() {
    if (!ready) {
        nextBlock = 0;
        prime(true);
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

void zq_AudioOggBuffer::setPosition(const zq_Vector& newPosition) {
    position = newPosition;
    positional = true;
}

void zq_AudioOggBuffer::prime(bool newSource) {
    ready = true;
    if (newSource)
        createSource();
    unqueueAll();
    queueBlocks(static_cast<std::int32_t>(queueSize));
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
    for (; count > 0 && nextBlock < blockCount; --count, ++nextBlock)
        queueBuffer(data.data() + nextBlock * static_cast<std::size_t>(blockStride),
                    blockBytes[nextBlock]);
    endReached = nextBlock >= blockCount;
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
