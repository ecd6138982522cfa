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

KeyboardDevice::~KeyboardDevice() {
    close();
}

std::uint8_t KeyboardDevice::scanCodeOf(int xKeyCode) {
    const int kernelCode = xKeyCode - kernelOffset;
    if (kernelCode >= 1 && kernelCode <= 0x58)
        return static_cast<std::uint8_t>(kernelCode);
    for (const Extended& key : extendedKeys)
        if (key.kernelCode == kernelCode)
            return key.scanCode;
    return 0;
}

bool KeyboardDevice::open(unsigned long newWindow) {
    close();
    display = XOpenDisplay(nullptr);
    window = newWindow;
    return display != nullptr;
}

void KeyboardDevice::close() {
    if (display)
        XCloseDisplay(display);
    display = nullptr;
}

bool KeyboardDevice::windowHasFocus() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus may sit on a child of the top-level window.
    for (int depth = 0; focus != None && focus != PointerRoot && depth < 16; ++depth) {
        if (focus == window)
            return true;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

bool KeyboardDevice::read(std::uint8_t (&table)[256]) {
    if (!display || !windowHasFocus())
        return false;
    char keys[32];
    XQueryKeymap(display, keys);
    for (std::uint8_t& entry : table)
        entry = 0;
    for (int code = 0; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8)))
            if (const std::uint8_t scan = scanCodeOf(code))
                table[scan] = 1;
    return true;
}

} // namespace platform
