#pragma once

#include <cstdint>

class zq_Window;

// A key's phase in this frame: previous + 2 x current, where previous is whether it was down
// at the start of the frame and current whether it is down now.
enum zqut_KeyPhase : std::int32_t {
    Idle = 0,
    Released = 1,
    Pressed = 2,
    Held = 3,
};

// The states at the start of the frame, shared by every framework object of the process.
// recordPreviousStates copies the window's current key, named-key and mouse-button states
// into them; the phase queries compare them with the window's live answer.
void zqut_RecordPreviousStates(const zq_Window& window);
// Character code 255 has no table entry: it is only ever Idle or Pressed.
zqut_KeyPhase zqut_KeyState(const zq_Window& window, unsigned char code);
zqut_KeyPhase zqut_SpecialKeyState(const zq_Window& window, int namedKey);
