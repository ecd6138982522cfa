/*
 * Copies a window's rectangle out of the root window's picture, which is why overlapping windows
 * appear in it. The window's origin is translated to root coordinates, the output is filled with
 * opaque black, and the part on the screen is then written over it. Rows are copied bytewise for
 * one common pixel layout and through XGetPixel and the channel masks for the others.
 */
#include "platform/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// A channel of a pixel value, by its mask, widened or narrowed to 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no lowest set bit, and the loop below would never end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1ul)) {
        mask >>= 1;
        ++shift;
    }
    int bits = 0;
    while (mask & 1ul) {
        mask >>= 1;
        ++bits;
    }
    const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
    // Wide channels drop their low bits, narrow ones are stretched so that full stays full: of 5
    // bits, 31 gives 255 and 16 gives 131.
    return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8)
                                               : value * 255 / ((1ul << bits) - 1));
}

} // namespace

bool captureWindowArea(_XDisplay* display, unsigned long window, int width, int height,
                       std::uint8_t* rgba) {
    if (!display || !window || width <= 0 || height <= 0 || !rgba)
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    int screenX = 0;
    int screenY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &screenX, &screenY, &child))
        return false;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    // Done before any copying, because both copy loops write only red, green and blue and rely on
    // the alpha set here.
    for (std::size_t at = 0; at < bytes; at += 4) {
        rgba[at] = rgba[at + 1] = rgba[at + 2] = 0;
        rgba[at + 3] = 255;
    }
    // XGetImage refuses a rectangle that leaves the root window: copy the part on the screen.
    const int left = std::max(screenX, 0);
    const int top = std::max(screenY, 0);
    const int right = std::min(screenX + width, WidthOfScreen(attributes.screen));
    const int bottom = std::min(screenY + height, HeightOfScreen(attributes.screen));
    // A window wholly off the screen is a success: the picture is simply black.
    if (left >= right || top >= bottom)
        return true;
    XImage* image =
        XGetImage(display, attributes.root, left, top, static_cast<unsigned>(right - left),
                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!image)
        return false;
    // The bytewise copy needs exactly this layout; with other masks or byte order it would mix up
    // the channels.
    const bool plain32 = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                         image->green_mask == 0xff00 && image->blue_mask == 0xff &&
                         image->byte_order == LSBFirst;
    for (int y = top; y < bottom; ++y) {
        // Screen coordinates turned back into window ones: for a window at x = -10, left is 0 and
        // the first pixel lands in column 10.
        std::uint8_t* target =
            rgba + (static_cast<std::size_t>(y - screenY) * width + (left - screenX)) * 4;
        if (plain32) {
            // Blue, green, red and an unused byte: the fourth byte is not alpha on X.
            const auto* source = reinterpret_cast<const std::uint8_t*>(image->data) +
                                 static_cast<std::size_t>(y - top) * image->bytes_per_line;
            for (int x = left; x < right; ++x, source += 4, target += 4) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
            }
            continue;
        }
        for (int x = left; x < right; ++x, target += 4) {
            const unsigned long pixel = XGetPixel(image, x - left, y - top);
            target[0] = channel(pixel, image->red_mask);
            target[1] = channel(pixel, image->green_mask);
            target[2] = channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

} // namespace platform
