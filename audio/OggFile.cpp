#include "audio/internal/OggFile.h"

#include "audio/internal/OggLayout.h"
#include "window/Report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include <sys/stat.h>

namespace {

const char* openErrorMessage(int result) {
    switch (result) {
    case OV_EREAD:
        return "Read Error";
    case OV_EFAULT:
        return "Fault Error";
    case OV_ENOTVORBIS:
        return "Not Vorbis Error";
    case OV_EBADHEADER:
        return "Header Error";
    case OV_EVERSION:
        return "Version Error";
    default:
        return "Undefined Error";
    }
}

// The layout's refusals; 0 when the decoder may have the file. libvorbisfile never sees a file
// that is not Vorbis from start to end: it looks further than the first stream, into files it
// then hangs or leaks on.
int layoutRefusal(const zq_OggLayout& layout, const char*& message) {
    switch (layout.verdict) {
    case zq_OggLayout::NotVorbis:
        message = "Not Vorbis Error";
        return zq_OggFile::decoderRefused;
    case zq_OggLayout::Interleaved:
    case zq_OggLayout::OutOfOrder:
    case zq_OggLayout::ForeignLink:
        message = "Stream Layout Error";
        return zq_OggFile::layoutRefused;
    case zq_OggLayout::BrokenHeaders:
    case zq_OggLayout::UnsafeSetup:
        message = "Header Error";
        return zq_OggFile::decoderRefused;
    default:
        return 0;
    }
}

} // namespace

zq_OggFile::zq_OggFile(const std::string& path, const char* className) {
    std::FILE* handle = std::fopen(path.c_str(), "rb");
    if (handle == nullptr) {
        // As ov_fopen answers: -1, which has no name of its own.
        zq_ReportError(className, "open", decoderRefused, openErrorMessage(-1));
        return;
    }
    // A folder, a device or a pipe: the pages are read to the end before the decoder starts.
    struct stat status {};
    if (fstat(fileno(handle), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(handle);
        zq_ReportError(className, "open", decoderRefused, openErrorMessage(OV_EREAD));
        return;
    }
    zq_OggLayout layout;
    try {
        layout = zq_OggLayout::read(handle);
    } catch (const std::bad_alloc&) {
        std::fclose(handle);
        zq_ReportError(className, "open", outOfMemory, "Out Of Memory Error");
        return;
    }
    const char* message = nullptr;
    if (const int number = layoutRefusal(layout, message); number != 0) {
        std::fclose(handle);
        zq_ReportError(className, "open", number, message);
        return;
    }
    std::rewind(handle);
    // ov_open owns the handle from here when it succeeds, and leaves it to us when it fails.
    const int result = ov_open(handle, &file, nullptr, 0);
    if (result < 0) {
        std::fclose(handle);
        zq_ReportError(className, "open", decoderRefused, openErrorMessage(result));
        return;
    }
    opened = true;
    // After opening a chain, libvorbisfile 1.3.7 reads from its last link on and never plays
    // the others; a raw seek to the start puts it on the first.
    const bool linksUsable = checkLinks(className);
    if (!linksUsable || (ov_streams(&file) > 1 && ov_raw_seek(&file, 0) != 0)) {
        if (linksUsable)
            zq_ReportError(className, "open", decoderRefused, openErrorMessage(OV_EREAD));
        ov_clear(&file);
        opened = false;
        return;
    }
    const double total = ov_time_total(&file, -1);
    seconds = total > 0.0 ? total : 0.0;
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    frameBound = std::min<std::int64_t>(frames > 0 ? frames : 0, layout.maxFrames());
}

zq_OggFile::~zq_OggFile() {
    if (opened)
        ov_clear(&file);
}

bool zq_OggFile::checkLinks(const char* className) {
    const long links = ov_streams(&file);
    for (long link = 0; link < links; ++link) {
        const vorbis_info* info = ov_info(&file, static_cast<int>(link));
        // OpenAL takes rates as 32-bit signed integers.
        if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < 1 ||
            info->rate > INT32_MAX) {
            zq_ReportError(className, "open", formatRefused, "Format Error");
            return false;
        }
        if (link == 0) {
            channelCount = info->channels;
            sampleRate = static_cast<std::int32_t>(info->rate);
        } else if (info->channels != channelCount || info->rate != sampleRate) {
            zq_ReportError(className, "open", linksRefused, "Link Format Error");
            return false;
        }
    }
    return channelCount != 0;
}

long zq_OggFile::read(char* bytes, int size) {
    if (!opened || broken)
        return 0;
    const long result = ov_read(&file, bytes, size, 0, 2, 1, &section);
    // A hole is a page lost to damage, and decoding goes on after it. After any other failure
    // libvorbis may hold a half-built decoder that a later read or seek would use.
    broken = result < 0 && result != OV_HOLE;
    return result;
}

double zq_OggFile::tell() {
    return opened ? ov_time_tell(&file) : 0.0;
}

bool zq_OggFile::seekPage(double time) {
    if (!opened || broken)
        return false;
    broken = ov_time_seek_page(&file, time) != 0;
    return !broken;
}

bool zq_OggFile::rewind() {
    if (!opened || broken)
        return false;
    broken = ov_raw_seek(&file, 0) != 0;
    return !broken;
}
