/*
 * Grabs a window by piping xwd into convert, parses the binary PPM that comes back and keeps its
 * RGB bytes in one flat array. The pixel lookups index that array, and saving feeds the same bytes
 * to convert again.
 */
#include "tests/support/Screenshot.h"

#include "tests/support/Process.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

Rgb Screenshot::at(int x, int y) const {
    // Rows follow one another without padding: in a 64 wide image, (2, 1) starts at byte (64 + 2)
    // * 3 = 198. Both coordinates must lie inside the image.
    const std::size_t index = (static_cast<std::size_t>(y) * width + x) * 3;
    return {pixels[index], pixels[index + 1], pixels[index + 2]};
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

int Screenshot::countNear(Rgb colour, int tolerance) const {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += near(at(x, y), colour, tolerance);
    return count;
}

bool Screenshot::savePng(const std::string& path) const {
    std::ostringstream command;
    command << "/usr/bin/convert -size " << width << "x" << height << " -depth 8 rgb:- '" << path
            << "'";
    FILE* pipe = popen(command.str().c_str(), "w");
    if (!pipe)
        return false;
    const bool written = fwrite(pixels.data(), 1, pixels.size(), pipe) == pixels.size();
    // pclose runs even after a short write, since it also waits for convert and yields its exit
    // status.
    return pclose(pipe) == 0 && written;
}

namespace {
// The next header number of a PPM, skipping whitespace and '#' comments.
bool readPpmNumber(const std::string& ppm, std::size_t& at, int& value) {
    // Loops because a comment may be followed by more whitespace or another comment.
    for (;;) {
        while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at])))
            ++at;
        if (at < ppm.size() && ppm[at] == '#') {
            while (at < ppm.size() && ppm[at] != '\n')
                ++at;
            continue;
        }
        break;
    }
    const std::size_t start = at;
    while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at])))
        ++at;
    if (at == start)
        return false;
    value = std::stoi(ppm.substr(start, at - start));
    return true;
}
} // namespace

Screenshot captureWindow(const std::string& windowId) {
    // One grab, converted to binary PPM: "P6 <width> <height> 255", one whitespace, RGB bytes.
    const std::string ppm =
        commandOutput("xwd -silent -id " + windowId + " | /usr/bin/convert xwd:- -depth 8 ppm:-");
    Screenshot shot;
    int maximum = 0;
    std::size_t at = 2;
    if (ppm.compare(0, 2, "P6") != 0 || !readPpmNumber(ppm, at, shot.width) ||
        !readPpmNumber(ppm, at, shot.height) || !readPpmNumber(ppm, at, maximum) || maximum != 255)
        return {};
    // Exactly one byte is skipped, as the first pixel bytes may themselves look like whitespace.
    // For "P6\n2 1\n255\n", `at` stops at 10, the pixels start at 11 and 6 bytes must follow.
    const std::size_t offset = at + 1;
    const std::size_t size = static_cast<std::size_t>(shot.width) * shot.height * 3;
    if (ppm.size() < offset + size)
        return {};
    shot.pixels.assign(ppm.begin() + offset, ppm.begin() + offset + size);
    return shot;
}
