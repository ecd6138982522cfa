#include "image/Image.h"
#include "window/Report.h"

#include <png.h>

#include <cstring>
#include <new>

// libpng's simplified API keeps its setjmp and longjmp inside the library: every call returns
// an error flag instead of jumping out through our frames.

bool zq_Image::readPNG(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0) {
        zq_ReportError("zq_Image", "readPNG", zq_ImageFormatError, "Image Format Error.");
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        zq_ReportError("zq_Image", "readPNG", zq_ImageFormatError, "Image Format Error.");
        return false;
    }
    std::vector<std::uint8_t> decoded;
    // The header is checked before the picture's memory is taken.
    if (!allocate(decoded, image.width, image.height, "readPNG")) {
        png_image_free(&image);
        return false;
    }
    const auto newWidth = static_cast<int>(image.width);
    const auto newHeight = static_cast<int>(image.height);
    image.format = PNG_FORMAT_RGBA;
    // finish_read frees the image's state whether it succeeds or not.
    if (!png_image_finish_read(&image, nullptr, decoded.data(), newWidth * 4, nullptr)) {
        zq_ReportError("zq_Image", "readPNG", zq_ImageFormatError, "Image Format Error.");
        return false;
    }
    take(decoded, newWidth, newHeight);
    return true;
}

bool zq_Image::writePNG(std::vector<std::uint8_t>& bytes) const {
    if (!nonEmpty("writePNG"))
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), width * 4, nullptr)) {
        zq_ReportError("zq_Image", "writePNG", zq_ImageFormatError, "Image Format Error.");
        return false;
    }
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        zq_ReportError("zq_Image", "writePNG", zq_ImageMemoryError, "Memory Error.");
        return false;
    }
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), width * 4,
                                   nullptr)) {
        bytes.clear();
        zq_ReportError("zq_Image", "writePNG", zq_ImageFormatError, "Image Format Error.");
        return false;
    }
    bytes.resize(size);
    return true;
}
