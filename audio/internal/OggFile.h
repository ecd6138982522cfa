#pragma once

// Only the file-handle functions are used; the static callback tables would go unused.
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>

// An Ogg Vorbis file held open by libvorbisfile: opened by the constructor, closed by the
// destructor. Only files that play safely and as written are opened: one Vorbis logical stream,
// or a chain of them one after the other, all of one or two channels at one rate, with pages in
// order and setup headers libvorbis decodes without fault.
class zq_OggFile {
public:
    // Report numbers of a file that is not opened, with their messages.
    // 1: libvorbisfile's reason ("Read Error", "Fault Error", "Not Vorbis Error", "Header
    //    Error", "Version Error", "Undefined Error"); also "Read Error" for a path that is not a
    //    regular file, and "Header Error" for header packets that are incomplete or unreadable in
    //    any link (libvorbisfile leaks memory on some of them), or a setup header libvorbis
    //    accepts but would hang or divide by zero on, or build gigabytes of tables for.
    static constexpr int decoderRefused = 1;
    // 2 "Stream Layout Error": two logical streams at once, pages or granule positions out of
    //   order, or a chain with a link that is not Vorbis.
    static constexpr int layoutRefused = 2;
    // 3 "Format Error": other than one or two channels, or a rate beyond 2^31 - 1.
    static constexpr int formatRefused = 3;
    // 4 "Link Format Error": links of a chain with different channel counts or rates.
    static constexpr int linksRefused = 4;
    // 6 "Out Of Memory Error": the file's page layout does not fit in memory (5 is the
    // buffered loader's size limit).
    static constexpr int outOfMemory = 6;

    // When the file cannot be opened, reports (className, "open", number, message) as above and
    // holds nothing.
    zq_OggFile(const std::string& path, const char* className);
    ~zq_OggFile();
    zq_OggFile(const zq_OggFile&) = delete;
    zq_OggFile& operator=(const zq_OggFile&) = delete;

    bool isOpen() const { return opened; }
    OggVorbis_File& get() { return file; }
    int channels() const { return channelCount; }
    std::int32_t rate() const { return sampleRate; }
    // Seconds of sound in all links; 0 when the granule positions give none.
    double length() const { return seconds; }
    // The most frames the file can decode to: its length in frames, or fewer when its packets
    // cannot hold that many.
    std::int64_t maxFrames() const { return frameBound; }

    // Decodes up to `size` bytes of 16-bit signed little-endian samples; 0 or less at the end
    // of the stream or on a decode error. After an error other than a hole (a page lost to
    // damage), and after a failed seek, the file is done: reads give 0 and seeks fail.
    long read(char* bytes, int size);
    // The decoder's position in seconds.
    double tell();
    // Moves to a page at or before the time; false when it cannot. Never cross-laps:
    // libvorbisfile's lapping copies a negative number of samples on some streams whose
    // headers and pages are sound.
    bool seekPage(double seconds);
    // Moves to the very start without cross-lapping; false when it cannot.
    bool rewind();

private:
    bool checkLinks(const char* className);

    OggVorbis_File file{};
    bool opened = false;
    bool broken = false; // libvorbisfile failed, and is not called again
    int section = 0;     // the logical bitstream, kept by every read
    int channelCount = 0;
    std::int32_t sampleRate = 0;
    double seconds = 0.0;
    std::int64_t frameBound = 0;
};
