#include "platform/Keyboard.h"

#include <X11/Xlib.h>

namespace platform {

namespace {

// X servers on Linux number keys by the kernel's event codes plus 8. Those codes equal the
// set-1 scan codes for the keys of the original keyboard; the extended keys (arrows and the
// block above them, right-hand modifiers) carry 0x80 in their scan code and other event codes.
constexpr int kernelOffset = 8;

struct Extended {
    int kernelCode;
    std::uint8_t scanCode;
};
constexpr Extended extendedKeys[] = {
    {96, 0x9C},  // keypad enter
    {97, 0x9D},  // right control
    {98, 0xB5},  // keypad divide
    {100, 0xB8}, // right alt
    {102, 0xC7}, // home
    {103, 0xC8}, // up
    {104, 0xC9}, // page up
    {105, 0xCB}, // left
    {106, 0xCD}, // right
    {107, 0xCF}, // end
    {108, 0xD0}, // down
    {109, 0xD1}, // page down
    {110, 0xD2}, // insert
    {111, 0xD3}, // delete
    {125, 0xDB}, // left windows
    {126, 0xDC}, // right windows
    {127, 0xDD}, // menu
};

} // namespace

std::uint8_t scanCodeOf(int xKeyCode) {
    const int kernelCode = xKeyCode - kernelOffset;
    if (kernelCode >= 1 && kernelCode <= 0x58)
        return static_cast<std::uint8_t>(kernelCode);
    for (const Extended& key : extendedKeys)
        if (key.kernelCode == kernelCode)
            return key.scanCode;
    return 0;
}

void queryKeymap(_XDisplay* display, std::uint8_t (&keyCodes)[256]) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int code = 0; code < 256; ++code)
        keyCodes[code] = (static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1;
}

int keyCodeOf(_XDisplay* display, unsigned long keysym) {
    return XKeysymToKeycode(display, keysym);
}

} // namespace platform
