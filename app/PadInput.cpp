/*
 * Turns controller readings and keyboard scan codes into pad states. Opening fills the records
 * once; after that poll first replaces keyTable, then updates the controllers and, in the
 * foreground, maps each connected one into its record. padState only reads: it copies a record for
 * an index within the controllers' count, and otherwise builds pad 0 from keyTable at the moment
 * of the call. Axes are normally rewritten only when they moved, so the records carry state from
 * one poll to the next.
 */
#include "app/PadInput.h"

#include "platform/Time.h"
#include "window/Report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>

namespace {

// What a controller that is lost, or read outside the foreground, reports.
zqut_PadState releasedPad() {
    // A default state has hat 0, which means up, so the centred -1 has to be set explicitly.
    zqut_PadState state;
    state.hat = -1;
    return state;
}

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

int zqut_PadInput::open() {
    std::fill(std::begin(keyTable), std::end(keyTable), 0);
    return openControllers();
}

int zqut_PadInput::openControllers() {
    controllers.open(deviceFolder, platform::timeGetTime());
    std::fill(std::begin(records), std::end(records), releasedPad());
    recordsCleared = true;
    reportRefusal("open");
    for (int index = 0; index < maximumPads; ++index)
        if (controllers.isConnected(index))
            mapController(index, true);
    recordsCleared = false;
    return success;
}

int zqut_PadInput::poll(const std::uint8_t (&scanCodes)[256], bool foreground) {
    int result = success;
    // A lost focus is like a device that cannot be re-acquired: no key counts as down.
    if (foreground) {
        std::copy(std::begin(scanCodes), std::end(scanCodes), std::begin(keyTable));
    } else {
        std::fill(std::begin(keyTable), std::end(keyTable), 0);
        result = failure;
    }
    // The controllers are polled even after the keyboard part has failed, because their records
    // must be released too.
    if (pollControllers(foreground) != success)
        result = failure;
    return result;
}

int zqut_PadInput::pollControllers(bool foreground) {
    // The update also runs without the focus, so a controller lost meanwhile still makes the
    // result a failure.
    const bool nothingLost = controllers.update(platform::timeGetTime());
    reportRefusal("poll");
    for (int index = 0; index < maximumPads; ++index) {
        if (!foreground || !controllers.isConnected(index))
            records[index] = releasedPad();
        else
            mapController(index, recordsCleared);
    }
    // Clearing the records drops the position of a stick that is held still. Taking every axis on
    // the first poll back in the foreground restores it; otherwise it would read 0 until it moved.
    recordsCleared = !foreground;
    return nothingLost ? success : failure;
}

void zqut_PadInput::mapController(int index, bool everyAxis) {
    const platform::ControllerState& device = controllers.state(index);
    const PadSettings& setting = settings[index];
    zqut_PadState& record = records[index];
    // Slot n is entry n - 1. When two axes name the same slot, the later one written in the loop
    // wins.
    std::int16_t* const axisSlots[6] = {&record.horizontal[0], &record.vertical[0],
                                        &record.horizontal[1], &record.vertical[1],
                                        &record.horizontal[2], &record.vertical[2]};
    for (int axis = 0; axis < 6; ++axis) {
        const int slot = setting.axisMap[axis];
        // Entries outside the six slots drive nothing.
        if (slot == 0 || slot < -6 || slot > 6 || !(everyAxis || device.axisMoved[axis]))
            continue;
        // With the default dead zone 200 and saturation 900, a raw 500 on an axis mapped to -2
        // scales to 428 and is stored as -428 in vertical[0].
        const std::int16_t value = scaleAxis(static_cast<std::int16_t>(device.axes[axis]),
                                             setting.deadZone, setting.saturation);
        *axisSlots[std::abs(slot) - 1] = static_cast<std::int16_t>(slot < 0 ? -value : value);
    }
    // The direction flags follow the device's X and Y as they are, before the dead zone.
    const std::int64_t x = device.axes[0];
    const std::int64_t y = device.axes[1];
    // The thresholds are widened before negation, since the lowest 32-bit value has no positive
    // counterpart.
    record.up = y <= -static_cast<std::int64_t>(setting.verticalThreshold);
    record.down = y >= setting.verticalThreshold;
    record.left = x <= -static_cast<std::int64_t>(setting.horizontalThreshold);
    record.right = x >= setting.horizontalThreshold;
    record.hat = device.hat;
    // Targets of 32 and above discard the button. If several buttons share a target, the
    // highest-numbered one decides, even when it is up.
    for (int button = 0; button < 32; ++button)
        if (setting.buttonMap[button] < 32)
            record.buttons[setting.buttonMap[button]] = device.buttons[button];
}

void zqut_PadInput::reportRefusal(const char* methodName) {
    platform::ControllerRefusal refusal;
    if (!controllers.takeRefusal(refusal))
        return;
    // Building the message allocates and may throw; the fallback passes a plain literal instead,
    // so the refusal is still reported.
    try {
        const std::string message =
            "Permission Error. Cannot open the game controller " + refusal.path + " (" +
            std::strerror(refusal.error) +
            "): controllers are skipped until the user may read them. Add the user to the "
            "\"input\" group, or give the seat access with a udev rule (TAG+=\"uaccess\").";
        zq_ReportError("zqut_PadInput", methodName, 1, message.c_str());
    } catch (const std::exception&) {
        zq_ReportError("zqut_PadInput", methodName, 1, "Permission Error.");
    }
}

void zqut_PadInput::close() {
    controllers.close();
    std::fill(std::begin(records), std::end(records), zqut_PadState{});
}

void zqut_PadInput::useEventDevices(platform::EventDevices* devices) {
    // Null selects the member kernelDevices, which is declared before controllers and therefore
    // outlives it on destruction.
    controllers.useDevices(devices ? devices : &kernelDevices);
}

std::int16_t zqut_PadInput::scaleAxis(std::int16_t value, std::int32_t deadZone,
                                      std::int32_t saturation) {
    // In 64 bits, so that no setting can overflow.
    const std::int64_t zone = deadZone;
    std::int64_t shifted;
    if (value < 0)
        shifted = std::min<std::int64_t>(value + zone, 0);
    else
        shifted = std::max<std::int64_t>(value - zone, 0);
    // A saturation at or inside the dead zone would divide by zero or flip the sign.
    const std::int64_t range = std::max<std::int64_t>(saturation - zone, 1);
    // With zone 200 and saturation 900, 200 gives 0, 550 gives 350 * 1000 / 700 = 500, and 1000
    // gives 1142, clamped to 1000.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(shifted * 1000 / range, -1000, 1000));
}

zqut_PadState zqut_PadInput::padState(int index) const {
    if (index >= 0 && index < controllers.count())
        return records[index];
    zqut_PadState state;
    if (index != 0)
        return state;
    state.up = keyTable[upKey];
    state.down = keyTable[downKey];
    state.left = keyTable[leftKey];
    state.right = keyTable[rightKey];
    // Opposite arrows held together cancel to 0 here, although both direction flags stay set.
    state.vertical[0] = fromKeys(state.up, state.down);
    state.horizontal[0] = fromKeys(state.left, state.right);
    // Code 0 means no key, so it is tested before the table lookup and entry 0 never counts as
    // pressed.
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
    // The last held key in table order wins and directions are not combined: keypad 8 and 6
    // together give 9000, not 4500.
    for (int k = 0; k < 8; ++k)
        if (hatKeys[k] && keyTable[hatKeys[k]])
            state.hat = hatDirections[k];
    for (int k = 0; k < 32; ++k)
        state.buttons[k] = buttonKeys[k] ? keyTable[buttonKeys[k]] : 0;
    return state;
}
