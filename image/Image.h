#pragma once

#include "shape/BaseObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file formats an image is written as: 1 PNG, 2 JPEG, any other value BMP.
enum zq_ImageFormat : int {
    zq_ImageBMP = 0,
    zq_ImagePNG = 1,
    zq_ImageJPEG = 2,
};

// An RGBA image of 8 bits per channel, row 0 at the top, pixels packed without padding. It
// reads and writes PNG (libpng), JPEG (libjpeg) and uncompressed BMP. Every call that fails
// reports through the error facility (class "zq_Image") and leaves the image as it was. Files
// are read whole into memory, and sizes are checked against the limits below before anything
// the size of the picture is allocated.
class zq_Image : public zq_BaseObject {
public:
    static constexpr int maximumSide = 16384;
    // 128 MiB of pixels.
    static constexpr std::int64_t maximumPixels = std::int64_t{1} << 25;
    // Files beyond this are refused before they are read.
    static constexpr std::int64_t maximumFileBytes = std::int64_t{1} << 28;

    // 0 x 0.
    zq_Image();
    virtual ~zq_Image() = default;
    // A copy may not fit in memory: copyFrom reports that instead of throwing.
    zq_Image(const zq_Image&) = delete;
    zq_Image& operator=(const zq_Image&) = delete;
    zq_Image(zq_Image&& other) noexcept;
    zq_Image& operator=(zq_Image&& other) noexcept;

    // Width x height pixels of (0, 0, 0, 0); 0 x 0 empties the image. False for a negative
    // side, one above maximumSide, more than maximumPixels, or too little memory.
    bool setSize(int width, int height);
    // Takes the other image's size and pixels; false when they do not fit in memory.
    bool copyFrom(const zq_Image& other);
    // Every pixel becomes this colour.
    void fill(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isEmpty() const { return width == 0 || height == 0; }
    // width * height * 4 bytes, red, green, blue, alpha, rows from the top.
    const std::uint8_t* getPixels() const { return pixels.data(); }
    // The same bytes for writing; marks the image changed, so that textures made from it are
    // made again.
    std::uint8_t* editPixels();
    // False, leaving rgba alone, outside the image.
    bool getPixel(int x, int y, std::uint8_t (&rgba)[4]) const;
    bool setPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha);
    // Grows with every change of size or pixels: what a texture compares with the picture it
    // was made from.
    std::uint32_t getChangeCount() const { return changeCount; }

    // The file members below are the imagefiles unit's (libpng, libjpeg); the rest is the
    // core's.
    // Reads a PNG, JPEG or BMP file, told apart by their first bytes.
    bool readFile(const std::string& fileName);
    // Writes the format's file (see zq_ImageFormat); quality 0 ... 100 is JPEG's.
    bool writeFile(const std::string& fileName, int format, int quality = 80) const;

    // The same codecs on bytes in memory.
    bool readPNG(const std::uint8_t* data, std::size_t size);
    bool readJPEG(const std::uint8_t* data, std::size_t size);
    bool readBMP(const std::uint8_t* data, std::size_t size);
    bool writePNG(std::vector<std::uint8_t>& bytes) const;
    bool writeJPEG(std::vector<std::uint8_t>& bytes, int quality) const;
    bool writeBMP(std::vector<std::uint8_t>& bytes) const;

private:
    // Whether a picture of this size may be made; reports under `method` when not.
    static bool sizeAllowed(std::int64_t newWidth, std::int64_t newHeight, const char* method);
    // Sizes the pixel array for a reader, which fills it; false (reported) when it cannot.
    static bool allocate(std::vector<std::uint8_t>& target, std::int64_t newWidth,
                         std::int64_t newHeight, const char* method);
    // Makes a decoded picture this image's.
    void take(std::vector<std::uint8_t>& newPixels, int newWidth, int newHeight);
    bool nonEmpty(const char* method) const;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint32_t changeCount = 0;
};

// The error numbers and messages of zq_Image's reports.
enum zq_ImageError : int {
    zq_ImageSizeError = 1,     // "Image Size Error."
    zq_ImageMemoryError = 2,   // "Memory Error."
    zq_ImagePositionError = 3, // "Pixel Position Error."
    zq_ImageFormatError = 4,   // "Image Format Error."
    zq_ImageFileError = 5,     // "File Open Error." / "File Read Error." / "File Write Error."
    zq_ImageEmptyError = 6,    // "Empty Image Error."
    zq_ImageQualityError = 7,  // "JPEG Quality Error."
};
