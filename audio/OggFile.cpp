#include "audio/OggFile.h"

#include "window/Report.h"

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

} // namespace

zq_OggFile::zq_OggFile(const std::string& path, const char* className) {
    // ov_fopen closes the file itself when it fails.
    const int result = ov_fopen(path.c_str(), &file);
    if (result < 0) {
        zq_ReportError(className, "open", 1, openErrorMessage(result));
        return;
    }
    opened = true;
}

zq_OggFile::~zq_OggFile() {
    if (opened)
        ov_clear(&file);
}

long zq_OggFile::read(char* bytes, int size) {
    if (!opened)
        return 0;
    return ov_read(&file, bytes, size, 0, 2, 1, &section);
}

double zq_OggFile::tell() {
    return opened ? ov_time_tell(&file) : 0.0;
}

bool zq_OggFile::seekPage(double seconds) {
    return opened && ov_time_seek_page_lap(&file, seconds) == 0;
}
