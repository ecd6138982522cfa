#pragma once

#include "tests/support/Image.h"

#include <cstdint>
#include <string>
#include <vector>

// An OpenGL compatibility context without any window: Mesa's surfaceless EGL platform with
// a pbuffer of the given size. The context is current from construction on, until another one
// is made current.
class OffscreenGL {
public:
    OffscreenGL(int width, int height);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // False when no context could be made; `problem` then says which step failed.
    bool ok() const { return context != nullptr; }
    const std::string& problem() const { return failure; }
    int width() const { return pixelWidth; }
    // Makes this context current again, after another one was; false when that fails.
    bool makeCurrent() const;
    // Leaves no EGL context current on this thread, so that another API's context may be.
    void release() const;
    int height() const { return pixelHeight; }

    // The colour buffer as RGBA bytes, rows from the top of the picture down.
    std::vector<std::uint8_t> readPixels() const;
    Image readImage() const;
    // Writes the colour buffer as a PNG file; false when that fails.
    bool savePng(const std::string& path) const;

    // The same for whatever context is current, of any API: its colour buffer's lower left
    // width x height, rows from the top down; and such a picture written as a PNG.
    static std::vector<std::uint8_t> readCurrentPixels(int width, int height);
    static bool writePng(const std::vector<std::uint8_t>& pixels, int width, int height,
                         const std::string& path);

private:
    int pixelWidth;
    int pixelHeight;
    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    std::string failure;
};
