#include "app/PadInput.h"

#include <algorithm>
#include <iterator>

namespace {
// -1000, 0 or +1000 from a pair of keys; both or neither down give 0.
std::int16_t fromKeys(bool negative, bool positive) {
    if (negative == positive)
        return 0;
    return negative ? -1000 : 1000;
}
} // namespace

zqut_PadInput::PadSettings::PadSettings() {
    for (int k = 0; k < 32; ++k)
        buttonMap[k] = static_cast<std::uint8_t>(k);
}

int zqut_PadInput::open(unsigned long window) {
    if (!keyboard.open(window))
        return failure;
    std::fill(std::begin(keyTable), std::end(keyTable), 0);
    controllers = 0; // no controller service on this platform
    return success;
}

int zqut_PadInput::poll() {
    if (!keyboard.isOpen())
        return failure;
    // A lost focus is like a device that cannot be re-acquired: no key counts as down.
    if (!keyboard.read(keyTable)) {
        std::fill(std::begin(keyTable), std::end(keyTable), 0);
        return failure;
    }
    return success;
}

void zqut_PadInput::close() {
    keyboard.close();
    controllers = 0;
}

std::int16_t zqut_PadInput::scaleAxis(std::int16_t value, std::int32_t deadZone,
                                      std::int32_t saturation) {
    std::int32_t shifted;
    if (value < 0)
        shifted = std::min(value + deadZone, 0);
    else
        shifted = std::max(value - deadZone, 0);
    // A saturation at or inside the dead zone would divide by zero or flip the sign.
    const std::int32_t range = std::max(saturation - deadZone, 1);
    return static_cast<std::int16_t>(std::clamp(shifted * 1000 / range, -1000, 1000));
}

zqut_PadState zqut_PadInput::padState(int index) const {
    zqut_PadState state;
    if (index != 0 || controllers > 0)
        return state; // no controller behind any index on this platform
    state.up = keyTable[upKey];
    state.down = keyTable[downKey];
    state.left = keyTable[leftKey];
    state.right = keyTable[rightKey];
    state.vertical[0] = fromKeys(state.up, state.down);
    state.horizontal[0] = fromKeys(state.left, state.right);
    const auto pair = [&](int which) {
        const bool first = stickKeys[which][0] && keyTable[stickKeys[which][0]];
        const bool second = stickKeys[which][1] && keyTable[stickKeys[which][1]];
        return fromKeys(first, second);
    };
    state.horizontal[1] = pair(0);
    state.vertical[1] = pair(1);
    state.horizontal[2] = pair(2);
    state.vertical[2] = pair(3);
    static constexpr std::int32_t hatDirections[8] = {31500, 0,     4500,  27000,
                                                      9000,  22500, 18000, 13500};
    state.hat = -1;
    for (int k = 0; k < 8; ++k)
        if (hatKeys[k] && keyTable[hatKeys[k]])
            state.hat = hatDirections[k];
    for (int k = 0; k < 32; ++k)
        state.buttons[k] = buttonKeys[k] ? keyTable[buttonKeys[k]] : 0;
    return state;
}
