#pragma once

#include "tests/support/Image.h"

#include <string>

// Reads a PNG file of any colour type and depth as 8-bit RGBA. False with the reason in
// `problem`, and `image` left as it was, when the file cannot be read or holds more than
// maximumPngPixels pixels.
bool loadPng(const std::string& path, Image& image, std::string& problem);
// Writes the image as an 8-bit RGBA PNG file; false when the image is empty or
// inconsistent, or the file cannot be written.
bool savePng(const std::string& path, const Image& image);

// Large enough for any screen; a header asking for more is refused before anything is
// allocated.
constexpr long long maximumPngPixels = 64LL * 1024 * 1024;
