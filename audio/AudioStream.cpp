#include "audio/AudioStream.h"

#include "audio/internal/ALCheck.h"
#include "audio/internal/OggFile.h"
#include "window/Report.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

zq_AudioStream::zq_AudioStream() = default;

zq_AudioStream::~zq_AudioStream() {
    zq_AudioStream::end();
}

bool zq_AudioStream::open(const char* path) {
    if (!isAudioReady())
        initAudio();
    end();
    std::string native;
    std::unique_ptr<zq_OggFile> file;
    if (nativePath(path, native))
        file.reset(new (std::nothrow) zq_OggFile(native, "zq_AudioStream"));
    if (!file) {
        zq_ReportError("zq_AudioStream", "open", zq_OggFile::outOfMemory, "Out Of Memory Error");
        return false;
    }
    if (!file->isOpen())
        return false;
    decoder = std::move(file);
    takeOggFormat(decoder->get());
    pieceTime = 0.0;
    loopEnded = false;
    return true;
}

bool zq_AudioStream::start() {
    if (!decoder)
        return false;
    return ready || prime(true);
}

bool zq_AudioStream::play() {
    if (!decoder)
        return false;
    if (!ready && !start())
        return false;
    if (feed())
        return true;
    if (endReached && loop && !loopEnded) {
        loopBack();
        // Nothing to play from the loop start either: going back on every call would not help.
        loopEnded = queuedBuffers() == 0;
        return feed();
    }
    return false;
}

double zq_AudioStream::currentTime() const {
    if (!ready)
        return -1.0;
    return sourceOffset() + pieceTime;
}

void zq_AudioStream::seek(double seconds) {
    if (!decoder || std::isnan(seconds))
        return;
    stop();
    const double time = std::max(seconds, 0.0);
    if (time >= decoder->length()) {
        // The decoder refuses times past the end; there is simply nothing left to play.
        endReached = true;
        pieceTime = decoder->length();
    } else {
        endReached = !decoder->seekPage(time);
    }
    loopEnded = false;
    prime(!ready);
}

void zq_AudioStream::loopBack() {
    stop();
    const bool moved = loopStart > 0.0 ? decoder->seekPage(loopStart) : decoder->rewind();
    endReached = !moved;
    if (moved)
        pieceTime = loopStart;
    prime(false);
}

void zq_AudioStream::stop() {
    if (ready)
        unqueueAll();
}

void zq_AudioStream::end() {
    deleteSource();
    ready = false;
    endReached = false;
    decoder.reset();
}

bool zq_AudioStream::prime(bool newSource) {
    if (newSource && !createSource())
        return false;
    ready = true;
    unqueueAll();
    queuePieces(static_cast<std::int32_t>(queueSize));
    return true;
}

bool zq_AudioStream::feed() {
    const std::int32_t state = sourceState();
    // Refilling before a restart, so that a source starved by a stalled loop goes on with new
    // pieces instead of repeating the old ones.
    unqueueProcessed();
    // Finished: nothing more to come and nothing left to play. Playing a stopped source again
    // would replay what is still queued.
    if (endReached && (state == AL_STOPPED || queuedBuffers() == 0))
        return false;
    queuePieces(static_cast<std::int32_t>(queueSize) - queuedBuffers());
    if (state != AL_PLAYING)
        startSource();
    return true;
}

void zq_AudioStream::queuePieces(std::int32_t count) {
    for (; count > 0 && !endReached; --count) {
        const double time = decoder->tell();
        const long bytes = decoder->read(buffer.data(), static_cast<int>(buffer.size()));
        if (bytes <= 0) {
            endReached = true;
            break;
        }
        pieceTime = time;
        // Without memory for another buffer the piece is dropped: a gap, where an exception
        // would end the game.
        if (!queueBuffer(buffer.data(), static_cast<std::int32_t>(bytes)))
            break;
    }
}
