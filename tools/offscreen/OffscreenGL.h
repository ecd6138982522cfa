#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An OpenGL compatibility context without any window: Mesa's surfaceless EGL platform with
// a pbuffer of the given size. The context is current while the object lives.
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
    int height() const { return pixelHeight; }

    // The colour buffer as RGBA bytes, rows from the top of the picture down.
    std::vector<std::uint8_t> readPixels() const;
    // Writes the colour buffer as a PNG (through ImageMagick); false when that fails.
    bool savePng(const std::string& path) const;

private:
    int pixelWidth;
    int pixelHeight;
    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    std::string failure;
};
