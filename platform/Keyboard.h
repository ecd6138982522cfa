#pragma once

#include <cstdint>

struct _XDisplay;

namespace platform {

// The PC set-1 scan code of an X key code, as game-pad layers number their emulation keys
// (Up 200, Down 208, Left 203, Right 205, keypad 7 = 71 ...); 0 for keys without one.
std::uint8_t scanCodeOf(int xKeyCode);

// One look at the keyboard, one round trip: keyCodes[k] is 1 while X key code k is down.
void queryKeymap(_XDisplay* display, std::uint8_t (&keyCodes)[256]);

// The X key code of a keysym, 0 when no key has it. Xlib answers from its copy of the
// keyboard mapping, fetched once.
int keyCodeOf(_XDisplay* display, unsigned long keysym);

} // namespace platform
