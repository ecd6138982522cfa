// Feeds a controller with arbitrary ranges and pad settings an arbitrary byte stream as its
// events, poll by poll: nothing may crash or invoke undefined behaviour, and every pad record
// must stay within its documented values.

#include "app/PadInput.h"
#include "tests/fuzz/FuzzBytes.h"
#include "tests/support/FakeEventDevices.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <linux/input.h>

namespace {

// Accepts -1 or one of the eight steps 0, 4500, ... 31500; a full turn of 36000 must have been
// brought back to 0.
bool isDirection(std::int32_t hat) {
    return hat == -1 || (hat >= 0 && hat <= 31500 && hat % 4500 == 0);
}

// Tests a whole record and traps on any value out of range, so that the fuzzer sees a wrong record
// as a crash. The directions and buttons need only an upper limit where they are unsigned, as the
// buttons are.
void check(const zqut_PadState& state) {
    bool sound = isDirection(state.hat) && state.up <= 1 && state.down <= 1 && state.left <= 1 &&
                 state.right <= 1;
    for (int stick = 0; stick < 3; ++stick)
        sound = sound && state.horizontal[stick] >= -1000 && state.horizontal[stick] <= 1000 &&
                state.vertical[stick] >= -1000 && state.vertical[stick] <= 1000;
    for (std::uint8_t button : state.buttons)
        sound = sound && button <= 1;
    if (!sound)
        __builtin_trap();
}

} // namespace

// The input is used up in a fixed order: device, settings, then events. Adding or moving a next()
// call changes what every saved input means.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes input(data, size);
    platform::EventDeviceCapabilities capabilities;
    for (int code : {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y}) {
        // X and Y are present whatever the input says, and the short circuit reads no byte for
        // them.
        capabilities.absolute[code] = code <= ABS_Y || input.next<std::uint8_t>() % 2;
        // Braces evaluate their values from left to right, so the input is read in a set order.
        // Nothing sorts the numbers: a range may be empty or reversed.
        capabilities.axes[code] = {input.next<std::int32_t>(), input.next<std::int32_t>(),
                                   input.next<std::int32_t>()};
    }
    capabilities.keys.set(BTN_SOUTH);
    // The remainder keeps each key inside the set; the same key may come up twice.
    for (int key = 0; key < 8; ++key)
        capabilities.keys.set(input.next<std::uint16_t>() % platform::keyCodeCount);

    // Declared before the pad, which is given its address, so that it is destroyed after the pad.
    FakeEventDevices fake;
    fake.add("event0", capabilities);
    zqut_PadInput pad;
    zqut_PadInput::PadSettings& settings = pad.settings[0];
    settings.deadZone = input.next<std::int32_t>();
    settings.saturation = input.next<std::int32_t>();
    settings.horizontalThreshold = input.next<std::int32_t>();
    settings.verticalThreshold = input.next<std::int32_t>();
    for (std::int8_t& slot : settings.axisMap)
        slot = input.next<std::int8_t>();
    for (std::uint8_t& button : settings.buttonMap)
        button = input.next<std::uint8_t>();
    // The fake and its folder have to be in place before the controllers are opened, or the pad
    // would not look for event0 there.
    pad.useEventDevices(&fake);
    pad.deviceFolder = FakeEventDevices::folder;
    pad.openControllers();

    // Events of the usual types, the drop marker and bytes that cut events in two, with a
    // poll now and then, in and out of the foreground.
    static constexpr int types[] = {EV_SYN, EV_KEY, EV_ABS, EV_REL, EV_MSC};
    // Every pass takes at least one byte, so the loop ends; a value cut short by the end of the
    // input is filled up with zeros.
    while (input.restSize() > 0) {
        const std::uint8_t what = input.next<std::uint8_t>();
        if (what < 200) {
            // The first byte picks the type by its remainder: 7 gives 7 % 5 = 2, EV_ABS. EV_SYN
            // codes are kept to 0 ... 3 so that SYN_DROPPED, which is 3, comes up often; the
            // others stay below 0x300.
            const int code = input.next<std::uint16_t>() % (what % 5 == 0 ? 4 : 0x300);
            fake.send("event0", types[what % 5], code, input.next<std::int32_t>());
        } else if (what < 220) {
            std::uint8_t bytes[sizeof(input_event)];
            // The remainder is always smaller than an input_event, so this never sends a complete
            // one.
            const std::size_t count = input.next<std::uint8_t>() % sizeof bytes;
            for (std::size_t index = 0; index < count; ++index)
                bytes[index] = input.next<std::uint8_t>();
            fake.sendBytes("event0", bytes, count);
        } else {
            // Only 255 polls as if in the background; 220 to 254 poll in the foreground.
            pad.pollControllers(what != 255);
            for (int index = 0; index < zqut_PadInput::maximumPads; ++index)
                check(pad.padState(index));
        }
    }
    // Events sent since the last poll would otherwise go unread, and an input without any poll
    // would check nothing.
    pad.pollControllers(true);
    for (int index = 0; index < zqut_PadInput::maximumPads; ++index)
        check(pad.padState(index));
    return 0;
}
