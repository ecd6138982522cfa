#pragma once

#include "audio/AudioBase.h"

#include <array>
#include <memory>

class zq_OggFile;

// Plays a long Ogg Vorbis file (music) without decoding it in advance: the file stays open,
// up to 64 buffers of at most 4096 bytes are queued, and every play decodes a new piece for
// each buffer OpenAL has finished with. The source is always listener-relative.
class zq_AudioStream : public zq_AudioBase {
public:
    zq_AudioStream();
    // Ends the stream: the source, its buffers and the file are released.
    ~zq_AudioStream() override;

    // Opens the file for streaming, closing an earlier one and releasing its source. On
    // failure reports ("zq_AudioStream", "open", number, reason) as zq_OggFile does and leaves
    // the stream closed.
    bool open(const char* path) override;
    // False when no file is open.
    bool start() override;
    // False when no file is open; otherwise as the base promises. A looping stream goes back
    // to its very start without cross-lapping; when nothing plays from there either, it ends
    // until the next seek. After the decoder has failed a seek or a read (other than over a
    // lost page), the stream is over until the file is opened again.
    bool play() override;
    // The source's offset plus the file time of the last piece decoded; -1 before the first
    // start.
    double currentTime() const override;
    // Moves the decoder to a page at or before the time (before 0 counts as 0), without
    // cross-lapping into it; nothing when no file is open or the time is not a number. A time
    // at or past the end leaves nothing to play, as does a seek the decoder cannot make.
    void seek(double seconds) override;
    void stop() override;
    // Also closes the file.
    void end() override;

    bool isOpen() const { return decoder != nullptr; }

private:
    // Drops the queue and queues up to queueSize pieces from the decoder's position.
    // False, with nothing primed, when a new source cannot be had.
    bool prime(bool newSource);
    bool feed();
    void queuePieces(std::int32_t count);
    // Moves the decoder back to the loop start without cross-lapping.
    void loopBack();

    std::unique_ptr<zq_OggFile> decoder;
    bool ready = false;      // a source exists and its queue has been primed
    bool endReached = false; // the decoder has returned the end of the stream
    std::array<char, 4096> buffer{};
    double pieceTime = 0.0; // file time at the start of the last piece decoded
    bool loopEnded = false; // going back to the loop start gave nothing to play
};
