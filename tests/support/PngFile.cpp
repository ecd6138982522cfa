#include "tests/support/PngFile.h"

#include <new>
#include <png.h>

bool loadPng(const std::string& path, Image& image, std::string& problem) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        problem = path + ": " + png.message;
        return false;
    }
    if (static_cast<long long>(png.width) * png.height > maximumImagePixels) {
        problem = path + ": " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                  " pixels are more than a test picture may have";
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    Image read;
    try {
        read.pixels.resize(PNG_IMAGE_SIZE(png));
    } catch (const std::bad_alloc&) {
        problem = path + ": no memory for the pixels";
        png_image_free(&png);
        return false;
    }
    // A null background: transparent pixels keep their alpha instead of being composed.
    if (!png_image_finish_read(&png, nullptr, read.pixels.data(), 0, nullptr)) {
        problem = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    read.width = static_cast<int>(png.width);
    read.height = static_cast<int>(png.height);
    image = std::move(read);
    return true;
}

bool savePng(const std::string& path, const Image& image) {
    if (image.empty() || !image.consistent())
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const int written =
        png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr);
    png_image_free(&png);
    return written != 0;
}
