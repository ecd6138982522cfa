#include "image/Image.h"

#include "window/Report.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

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
    ok = ok && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!ok)
        zq_ReportError(className, "readFile", zq_ImageFileError, "File Read Error.");
    return ok;
}

bool startsWith(const std::vector<std::uint8_t>& bytes, const char* magic, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

} // namespace

zq_Image::zq_Image() : zq_BaseObject(ZQ_TYPE_IMAGE) {}

zq_Image::zq_Image(zq_Image&& other) noexcept
    : zq_BaseObject(ZQ_TYPE_IMAGE), width(other.width), height(other.height),
      pixels(std::move(other.pixels)), changeCount(other.changeCount + 1) {
    other.width = 0;
    other.height = 0;
    other.pixels.clear();
    ++other.changeCount;
}

zq_Image& zq_Image::operator=(zq_Image&& other) noexcept {
    if (this != &other) {
        take(other.pixels, other.width, other.height);
        other.width = 0;
        other.height = 0;
        other.pixels.clear();
        ++other.changeCount;
    }
    return *this;
}

bool zq_Image::sizeAllowed(std::int64_t newWidth, std::int64_t newHeight, const char* method) {
    if (newWidth < 0 || newHeight < 0 || newWidth > maximumSide || newHeight > maximumSide ||
        newWidth * newHeight > maximumPixels) {
        zq_ReportError(className, method, zq_ImageSizeError, "Image Size Error.");
        return false;
    }
    return true;
}

bool zq_Image::allocate(std::vector<std::uint8_t>& target, std::int64_t newWidth,
                        std::int64_t newHeight, const char* method) {
    if (!sizeAllowed(newWidth, newHeight, method))
        return false;
    try {
        target.assign(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight) * 4,
                      0);
    } catch (const std::bad_alloc&) {
        zq_ReportError(className, method, zq_ImageMemoryError, "Memory Error.");
        return false;
    }
    return true;
}

void zq_Image::take(std::vector<std::uint8_t>& newPixels, int newWidth, int newHeight) {
    pixels.swap(newPixels);
    width = newWidth;
    height = newHeight;
    ++changeCount;
}

bool zq_Image::setSize(int newWidth, int newHeight) {
    std::vector<std::uint8_t> newPixels;
    if (!allocate(newPixels, newWidth, newHeight, "setSize"))
        return false;
    take(newPixels, newWidth, newHeight);
    return true;
}

bool zq_Image::copyFrom(const zq_Image& other) {
    if (&other == this)
        return true;
    std::vector<std::uint8_t> newPixels;
    try {
        newPixels = other.pixels;
    } catch (const std::bad_alloc&) {
        zq_ReportError(className, "copyFrom", zq_ImageMemoryError, "Memory Error.");
        return false;
    }
    take(newPixels, other.width, other.height);
    return true;
}

void zq_Image::fill(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
        pixels[at] = red;
        pixels[at + 1] = green;
        pixels[at + 2] = blue;
        pixels[at + 3] = alpha;
    }
    ++changeCount;
}

std::uint8_t* zq_Image::editPixels() {
    ++changeCount;
    return pixels.data();
}

bool zq_Image::getPixel(int x, int y, std::uint8_t (&rgba)[4]) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    std::memcpy(rgba, &pixels[(static_cast<std::size_t>(y) * width + x) * 4], 4);
    return true;
}

bool zq_Image::setPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        zq_ReportError(className, "setPixel", zq_ImagePositionError, "Pixel Position Error.");
        return false;
    }
    std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = alpha;
    ++changeCount;
    return true;
}

bool zq_Image::nonEmpty(const char* method) const {
    if (isEmpty()) {
        zq_ReportError(className, method, zq_ImageEmptyError, "Empty Image Error.");
        return false;
    }
    return true;
}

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
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(fileName.c_str());
        zq_ReportError(className, "writeFile", zq_ImageFileError, "File Write Error.");
        return false;
    }
    return true;
}
