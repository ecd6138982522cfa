/*
 * Moves images between disk and memory and leaves the encoding itself to the per-format methods.
 * Reading loads the whole file and picks a decoder by its leading bytes, so the file name's
 * extension plays no part. Writing encodes completely before it opens the target, so a failed
 * encoding does not truncate an existing file.
 */
#include "image/Image.h"
#include "window/Report.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr const char* className = "zq_Image";

// Reads a whole file of at most zq_Image::maximumFileBytes; reports under readFile.
bool readWholeFile(const std::string& fileName, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) {
        zq_ReportError(className, "readFile", zq_ImageFileError, "File Open Error.");
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // A failed ftell gives -1 and ends as a read error. The rewind is needed because measuring
    // left the position at the end.
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok && size > zq_Image::maximumFileBytes) {
        std::fclose(file);
        zq_ReportError(className, "readFile", zq_ImageSizeError, "Image Size Error.");
        return false;
    }
    try {
        if (ok)
            bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        zq_ReportError(className, "readFile", zq_ImageMemoryError, "Memory Error.");
        return false;
    }
    // A short read is a failure. An empty file passes with 0 == 0 and is then refused by readFile,
    // as no signature matches.
    ok = ok && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!ok)
        zq_ReportError(className, "readFile", zq_ImageFileError, "File Read Error.");
    return ok;
}

bool startsWith(const std::vector<std::uint8_t>& bytes, const char* magic, std::size_t length) {
    // The length test comes first so that memcmp never runs past a short file.
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

} // namespace

bool zq_Image::readFile(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(fileName, bytes))
        return false;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
        return readPNG(bytes.data(), bytes.size());
    if (startsWith(bytes, "\xff\xd8\xff", 3))
        return readJPEG(bytes.data(), bytes.size());
    if (startsWith(bytes, "BM", 2))
        return readBMP(bytes.data(), bytes.size());
    zq_ReportError(className, "readFile", zq_ImageFormatError, "Image Format Error.");
    return false;
}

bool zq_Image::writeFile(const std::string& fileName, int format, int quality) const {
    std::vector<std::uint8_t> bytes;
    // Any format other than PNG or JPEG is written as BMP; quality matters to JPEG alone.
    const bool encoded = format == zq_ImagePNG    ? writePNG(bytes)
                         : format == zq_ImageJPEG ? writeJPEG(bytes, quality)
                                                  : writeBMP(bytes);
    if (!encoded)
        return false;
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) {
        zq_ReportError(className, "writeFile", zq_ImageFileError, "File Open Error.");
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes buffered bytes, so a full disk may show up only here. It runs even after a
    // failed write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // A partial file is removed; whatever had that name before was already truncated by the
        // open.
        std::remove(fileName.c_str());
        zq_ReportError(className, "writeFile", zq_ImageFileError, "File Write Error.");
        return false;
    }
    return true;
}
