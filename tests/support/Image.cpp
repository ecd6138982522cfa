/*
 * Holds small pictures in memory for tests to fill, read, cut and count. The constructor sets
 * width and height only once the pixel buffer exists, so a refused picture stays empty instead of
 * half made. Reading and writing a pixel go through the same bounds and consistency check, and
 * cropping and counting are built on them. Colours are ints outside and bytes inside.
 */
#include "tests/support/Image.h"

#include <algorithm>
#include <cstdlib>
#include <new>

std::ostream& operator<<(std::ostream& out, const Rgba& colour) {
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ", " << colour.a
               << ")";
}

bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

namespace {
// Clamped before the cast, which alone would wrap: 300 is stored as 255, not 44.
std::uint8_t channel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}
} // namespace

Image::Image(int pictureWidth, int pictureHeight, Rgba fill) {
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    // One side is widened first, so the product is not computed in int.
    const std::size_t count = static_cast<std::size_t>(pictureWidth) * pictureHeight;
    if (count > static_cast<std::size_t>(maximumImagePixels))
        return;
    try {
        pixels.resize(count * 4);
    } catch (const std::bad_alloc&) {
        return;
    }
    width = pictureWidth;
    height = pictureHeight;
    const std::uint8_t colour[4] = {channel(fill.r), channel(fill.g), channel(fill.b),
                                    channel(fill.a)};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = colour[i % 4];
}

bool Image::consistent() const {
    // A negative size would turn into a huge number in the cast below.
    if (width < 0 || height < 0)
        return false;
    return pixels.size() == static_cast<std::size_t>(width) * height * 4;
}

Rgba Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !consistent())
        return {0, 0, 0, 0};
    // In a picture 3 wide, (1, 1) starts at byte (1 * 3 + 1) * 4 = 16.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Image::set(int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= width || y >= height || !consistent())
        return;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    pixels[i] = channel(colour.r);
    pixels[i + 1] = channel(colour.g);
    pixels[i + 2] = channel(colour.b);
    pixels[i + 3] = channel(colour.a);
}

Image Image::cropped(int x, int y, int cropWidth, int cropHeight) const {
    // In 64 bits, so that extreme rectangles cannot overflow while being clipped.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + cropWidth, width);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + cropHeight, height);
    // A negative crop size ends up here too, as its right or bottom edge lies before the left or
    // top one.
    if (right <= left || bottom <= top)
        return {};
    // If the part cannot be allocated its sizes are 0, so the loops do nothing and an empty
    // picture is returned.
    Image part(static_cast<int>(right - left), static_cast<int>(bottom - top), Rgba{});
    for (int row = 0; row < part.height; ++row)
        for (int column = 0; column < part.width; ++column)
            part.set(column, row, at(static_cast<int>(left) + column, static_cast<int>(top) + row));
    return part;
}

long Image::countNear(Rgba colour, int tolerance) const {
    long count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += near(at(x, y), colour, tolerance);
    return count;
}
