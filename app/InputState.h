#pragma once

#include "window/NamedKey.h"

#include <cstdint>

// A key's phase in this frame: previous + 2 x current, where current is whether it was down
// in this frame's snapshot and previous whether it was down in the previous frame's.
enum zqut_KeyPhase : std::int32_t {
    Idle = 0,
    Released = 1,
    Pressed = 2,
    Held = 3,
};

// One look at the keyboard and the mouse buttons, 1 for down: character codes 0 ... 255, the
// named keys, buttons 0 left, 1 middle, 2 right, and every key by its PC scan code (what the
// pad input emulates pad 0 from).
struct zqut_InputSnapshot {
    std::uint8_t keys[256] = {};
    std::uint8_t namedKeys[zq_NamedKeyCount] = {};
    std::uint8_t buttons[3] = {};
    std::uint8_t scanCodes[256] = {};
};

// Starts a frame's phases, shared by every framework object of the process: the snapshot
// taken at the previous call becomes the previous states and `now` the current ones. Every
// query until the next call answers from these two, so a key that goes down at any moment
// between two calls and is still down at the second is Pressed in exactly that frame, and
// one that goes down and up again between them is never seen.
void zqut_RecordPreviousStates(const zqut_InputSnapshot& now);
// Character code 255 has no previous entry: it is only ever Idle or Pressed.
zqut_KeyPhase zqut_KeyState(unsigned char code);
// A zq_NamedKey; any other value is Idle.
zqut_KeyPhase zqut_SpecialKeyState(int namedKey);
// Buttons 0, 1, 2; any other value is Idle.
zqut_KeyPhase zqut_MouseButtonState(int button);
// Whether the named key was down in this frame's snapshot.
bool zqut_NamedKeyDown(int namedKey);
// This frame's snapshot: the one given to the last zqut_RecordPreviousStates.
const zqut_InputSnapshot& zqut_CurrentInput();
