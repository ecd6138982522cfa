#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    int r;
    int g;
    int b;
};

// An RGB image read back from the X server.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // rows top to bottom, 3 bytes per pixel

    Rgb at(int x, int y) const;
    // Pixels whose channels all lie within `tolerance` of the colour.
    int countNear(Rgb colour, int tolerance) const;
    bool savePng(const std::string& path) const;
};

// Captures an X window (its id as xdotool prints it); an empty image on failure.
Screenshot captureWindow(const std::string& windowId);

bool near(Rgb a, Rgb b, int tolerance);
