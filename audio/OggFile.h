#pragma once

// Only the file-path functions are used; the static callback tables would go unused.
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <string>

// An Ogg Vorbis file held open by libvorbisfile: opened by the constructor, closed by the
// destructor.
class zq_OggFile {
public:
    // When the file cannot be opened, reports (className, "open", 1, libvorbisfile's reason)
    // and holds nothing.
    zq_OggFile(const std::string& path, const char* className);
    ~zq_OggFile();
    zq_OggFile(const zq_OggFile&) = delete;
    zq_OggFile& operator=(const zq_OggFile&) = delete;

    bool isOpen() const { return opened; }
    OggVorbis_File& get() { return file; }
    // Decodes up to `size` bytes of 16-bit signed little-endian samples; 0 or less at the end
    // of the stream or on a decode error.
    long read(char* bytes, int size);
    // The decoder's position in seconds.
    double tell();
    // Moves to a page at or before the time, cross-lapping into it; false when it cannot.
    bool seekPage(double seconds);

private:
    OggVorbis_File file{};
    bool opened = false;
    int section = 0; // the logical bitstream, kept by every read
};
