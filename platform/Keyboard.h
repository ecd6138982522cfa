#pragma once

#include <cstdint>

struct _XDisplay;

namespace platform {

// The keyboard as a table of scan codes (the PC set-1 codes that game-pad layers number
// their emulation keys with: Up 200, Down 208, Left 203, Right 205, keypad 7 = 71 ...),
// read only while the window has the keyboard focus.
class KeyboardDevice {
public:
    KeyboardDevice() = default;
    ~KeyboardDevice();
    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;

    // Connects for the given top-level window (an X window id); false when the display
    // cannot be opened.
    bool open(unsigned long window);
    // Fills table[code] with 1 for the keys down now; false, leaving the table as it is,
    // while the window does not have the focus or the device is not open.
    bool read(std::uint8_t (&table)[256]);
    void close();
    bool isOpen() const { return display != nullptr; }

    // The scan code of an X key code (0 for keys without one).
    static std::uint8_t scanCodeOf(int xKeyCode);

private:
    bool windowHasFocus() const;

    _XDisplay* display = nullptr;
    unsigned long window = 0;
};

} // namespace platform
