/*
 * Keeps two file-wide snapshots of the keys and mouse buttons and derives phases by comparing
 * them. Recording shifts the current snapshot back, so it belongs once in a frame: a second call
 * would hide that frame's changes.
 */
#include "app/InputState.h"

namespace {
zqut_InputSnapshot previous;
zqut_InputSnapshot current;

// The cast depends on the enum's numbering: up before and down now gives 0 + 2 * 1 = 2, down in
// both gives 3, just released gives 1.
zqut_KeyPhase phase(bool wasDown, bool isDown) {
    return static_cast<zqut_KeyPhase>((wasDown ? 1 : 0) + 2 * (isDown ? 1 : 0));
}

bool isNamedKey(int key) {
    return key >= 0 && key < zq_NamedKeyCount;
}
} // namespace

void zqut_RecordPreviousStates(const zqut_InputSnapshot& now) {
    previous = current;
    current = now;
}

zqut_KeyPhase zqut_KeyState(unsigned char code) {
    return phase(code < 255 && previous.keys[code] != 0, current.keys[code] != 0);
}

zqut_KeyPhase zqut_SpecialKeyState(int namedKey) {
    if (!isNamedKey(namedKey))
        return Idle;
    return phase(previous.namedKeys[namedKey] != 0, current.namedKeys[namedKey] != 0);
}

zqut_KeyPhase zqut_MouseButtonState(int button) {
    if (button < 0 || button > 2)
        return Idle;
    return phase(previous.buttons[button] != 0, current.buttons[button] != 0);
}

bool zqut_NamedKeyDown(int namedKey) {
    return isNamedKey(namedKey) && current.namedKeys[namedKey] != 0;
}

const zqut_InputSnapshot& zqut_CurrentInput() {
    return current;
}
