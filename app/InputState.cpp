#include "app/InputState.h"

#include "window/NamedKey.h"
#include "window/Window.h"

namespace {
std::uint8_t previousKeys[255];
std::uint8_t previousNamedKeys[zq_NamedKeyCount];
std::uint8_t previousButtons[3];

zqut_KeyPhase phase(bool previous, bool current) {
    return static_cast<zqut_KeyPhase>((previous ? 1 : 0) + 2 * (current ? 1 : 0));
}
} // namespace

void zqut_RecordPreviousStates(const zq_Window& window) {
    window.readKeyStates(previousKeys, previousNamedKeys);
    for (int button = 0; button < 3; ++button)
        previousButtons[button] = window.isMouseButtonDown(button, false) ? 1 : 0;
}

zqut_KeyPhase zqut_KeyState(const zq_Window& window, unsigned char code) {
    const bool previous = code < 255 && previousKeys[code] != 0;
    return phase(previous, window.isKeyDown(static_cast<char>(code), false));
}

zqut_KeyPhase zqut_SpecialKeyState(const zq_Window& window, int namedKey) {
    const bool previous =
        namedKey >= 0 && namedKey < zq_NamedKeyCount && previousNamedKeys[namedKey] != 0;
    return phase(previous, window.isNamedKeyDown(namedKey, false));
}
