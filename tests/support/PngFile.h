#pragma once

#include "tests/support/Image.h"

#include <string>

// Reads a PNG file of any colour type and depth as 8-bit RGBA, through the toolkit's image.
// False with the reason in `problem`, and `image` left as it was, when the file cannot be
// read, is no PNG file or holds more pixels than the toolkit's image or maximumImagePixels
// allow.
bool loadPng(const std::string& path, Image& image, std::string& problem);
// Writes the image as an 8-bit RGBA PNG file; false when the image is empty or
// inconsistent, or the file cannot be written.
bool savePng(const std::string& path, const Image& image);
