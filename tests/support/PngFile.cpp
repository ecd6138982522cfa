/*
 * Moves pictures between PNG files and the tests' own picture type, with zq_Image doing the
 * decoding and encoding.
 */
#include "tests/support/PngFile.h"

#include "image/Image.h"

#include <cstdio>
#include <cstring>
#include <string>

bool loadPng(const std::string& path, Image& image, std::string& problem) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    char start[8] = {};
    // A file that cannot be opened skips this check and is left for readFile to refuse.
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        const std::size_t count = std::fread(start, 1, sizeof start, file);
        std::fclose(file);
        if (count != sizeof start || signature.compare(0, 8, start, 8) != 0) {
            problem = path + ": not a PNG file";
            return false;
        }
    }
    zq_Image picture;
    if (!picture.readFile(path)) {
        problem = path + ": cannot be read as a PNG picture of at most " +
                  std::to_string(zq_Image::maximumPixels) + " pixels";
        return false;
    }
    const int width = picture.getWidth();
    const int height = picture.getHeight();
    // Widened first, as 65536 x 65536 would overflow an int.
    if (static_cast<long long>(width) * height > maximumImagePixels) {
        problem = path + ": more pixels than a test picture may have";
        return false;
    }
    // Filled apart from `image`, which is replaced only after the last step that can fail.
    Image read;
    read.pixels.assign(picture.getPixels(),
                       picture.getPixels() + static_cast<std::size_t>(width) * height * 4);
    read.width = width;
    read.height = height;
    image = std::move(read);
    return true;
}

bool savePng(const std::string& path, const Image& image) {
    if (image.empty() || !image.consistent())
        return false;
    zq_Image picture;
    if (!picture.setSize(image.width, image.height))
        return false;
    // The byte count fits because consistent() has tied it to the size just given to setSize.
    std::memcpy(picture.editPixels(), image.pixels.data(), image.pixels.size());
    return picture.writeFile(path, zq_ImagePNG);
}
