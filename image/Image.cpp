/*
 * Keeps a picture's size, pixels and change count in step. Resizing and copying build the new
 * pixels in a separate array, and take swaps it in once nothing more can fail, so a failed call
 * leaves the old picture whole.
 */
#include "image/Image.h"

#include "window/Report.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr const char* className = "zq_Image";

} // namespace

zq_Image::zq_Image() : zq_BaseObject(ZQ_TYPE_IMAGE) {}

// The count continues one past the source's, and the source's own count rises too, because its
// picture is gone.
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
        // The swap leaves this image's former pixels in other, to be cleared below. The count goes
        // on from this image's own value, so it differs from the one before the move.
        take(other.pixels, other.width, other.height);
        other.width = 0;
        other.height = 0;
        other.pixels.clear();
        ++other.changeCount;
    }
    return *this;
}

bool zq_Image::sizeAllowed(std::int64_t newWidth, std::int64_t newHeight, const char* method) {
    // The sides are tested first, which keeps the product within 2^28. 16384 x 2048 is exactly
    // maximumPixels and passes; 16384 x 2049 is refused.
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
    // Copying into a local array first means that running out of memory leaves this image
    // untouched.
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

// The count rises at this call, not at the writes, so call again for later edits. A change of size
// makes the pointer stale.
std::uint8_t* zq_Image::editPixels() {
    ++changeCount;
    return pixels.data();
}

bool zq_Image::getPixel(int x, int y, std::uint8_t (&rgba)[4]) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    // The cast makes the index arithmetic std::size_t. In an image 10 wide, pixel (3, 2) starts at
    // byte (2 * 10 + 3) * 4 = 92.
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

// A size such as 0 x 5 passes sizeAllowed but holds no pixels, so it is reported here as well.
bool zq_Image::nonEmpty(const char* method) const {
    if (isEmpty()) {
        zq_ReportError(className, method, zq_ImageEmptyError, "Empty Image Error.");
        return false;
    }
    return true;
}
