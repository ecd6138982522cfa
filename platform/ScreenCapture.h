#pragma once

#include <cstdint>

struct _XDisplay;

namespace platform {

// Copies what the screen shows where an X window lies (other windows over it included) as
// width x height RGBA pixels, rows from the top, into `rgba`. Pixels of the rectangle that lie
// off the screen are opaque black; the others are opaque. False when the window's place on the
// screen cannot be found or the server gives no picture.
bool captureWindowArea(_XDisplay* display, unsigned long window, int width, int height,
                       std::uint8_t* rgba);

} // namespace platform
