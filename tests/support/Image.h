#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// One pixel; alpha is opaque unless given.
struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;

    // Spelt out: the C++17 benchmark peers include this header too.
    bool operator==(const Rgba& other) const {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Rgba& other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& out, const Rgba& colour);

// Red, green and blue each within `tolerance`; alpha is not looked at.
bool near(Rgba a, Rgba b, int tolerance);

// Larger than any screen; a picture asking for more is refused before anything is allocated.
constexpr long long maximumImagePixels = 64LL * 1024 * 1024;

// A picture with 8 bits a channel, rows from the top down, 4 bytes a pixel in RGBA order.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    // Filled with one colour; empty when a size is not positive, the picture would have more
    // than maximumImagePixels pixels or they do not fit in memory.
    Image(int width, int height, Rgba fill);

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel buffer holds exactly width × height pixels.
    bool consistent() const;
    // Black and transparent outside the picture.
    Rgba at(int x, int y) const;
    // Does nothing outside the picture.
    void set(int x, int y, Rgba colour);
    // The part inside this rectangle; the rectangle is clipped to the picture.
    Image cropped(int x, int y, int cropWidth, int cropHeight) const;
    // Pixels whose red, green and blue lie within `tolerance` of the colour's.
    long countNear(Rgba colour, int tolerance) const;
};
