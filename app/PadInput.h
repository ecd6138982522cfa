#pragma once

#include "platform/Controllers.h"
#include "platform/EventDevices.h"

#include <cstdint>
#include <string>

// One game pad as the game sees it.
struct zqut_PadState {
    std::uint8_t buttons[32] = {};
    std::uint8_t up = 0;
    std::uint8_t down = 0;
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    // Sticks 1, 2 and 3, each axis -1000 ... 1000.
    std::int16_t horizontal[3] = {};
    std::int16_t vertical[3] = {};
    // Hundredths of a degree clockwise from up; -1 when centred.
    std::int32_t hat = 0;
};

// Up to 16 game pads with their axis and button maps, read from the kernel's event devices,
// and pad 0 emulated from the keyboard when no controller is attached. Controllers plugged in
// later are picked up within a second; one pulled out leaves its pad released and centred.
// The keyboard comes by scan code from the frame's look at it (zqut_InputSnapshot), so the
// pad input asks the X server nothing; like the keyboard, the pads count only while the
// window has the focus.
class zqut_PadInput {
public:
    static constexpr int maximumPads = 16;
    // Result codes of open and poll.
    static constexpr int success = 0;
    static constexpr int failure = -1;

    // Per-pad settings. Axis map entries name slots 1 ... 6 (horizontal 1, vertical 1,
    // horizontal 2, vertical 2, horizontal 3, vertical 3); a negative entry inverts the axis.
    struct PadSettings {
        std::uint8_t buttonMap[32];
        std::int8_t axisMap[6] = {1, 2, 3, 5, 6, 4}; // X, Y, Z, Rx, Ry, Rz
        std::int32_t horizontalThreshold = 500;
        std::int32_t verticalThreshold = 500;
        std::int32_t deadZone = 200;
        std::int32_t saturation = 900;
        PadSettings();
    };

    zqut_PadInput() = default;
    ~zqut_PadInput() { close(); }
    zqut_PadInput(const zqut_PadInput&) = delete;
    zqut_PadInput& operator=(const zqut_PadInput&) = delete;

    // Clears the keyboard table, then opens the controllers. Always succeeds.
    int open();
    // Looks for controllers in deviceFolder. Devices the user may not open are skipped; the
    // first of them is reported once through the error facility with a hint. Always succeeds.
    int openControllers();
    // Takes the keyboard table from the frame's scan codes (1 for down), then reads every
    // controller. Outside the foreground no key counts as down and every pad reads released
    // and centred; an error then, or when a controller was lost.
    int poll(const std::uint8_t (&scanCodes)[256], bool foreground);
    // Reads every controller without blocking and maps it into its pad; outside the
    // foreground every pad reads as released and centred. An error when a controller was lost.
    int pollControllers(bool foreground);
    // A copy of pad `index`. A pad whose controller was pulled out reads released with the
    // hat centred; pad 0 without controllers comes from the keyboard; other pads without a
    // controller are all zero.
    zqut_PadState padState(int index) const;
    void close();
    int controllerCount() const { return controllers.count(); }
    // Where the next open takes its devices from (the kernel's when null); a source that
    // is not the kernel's must outlive the pad input.
    void useEventDevices(platform::EventDevices* devices);

    // The folder of the event devices, read by the next open.
    std::string deviceFolder = "/dev/input";

    PadSettings settings[maximumPads];
    // Keyboard scan codes of the emulated pad: the arrows, the key pairs of sticks 2 and 3
    // (first key -1000, second +1000; 0 for none), the hat's keypad keys 7, 8, 9, 4, 6, 1,
    // 2, 3, and the 32 buttons.
    std::uint8_t upKey = 200;
    std::uint8_t downKey = 208;
    std::uint8_t leftKey = 203;
    std::uint8_t rightKey = 205;
    std::uint8_t stickKeys[4][2] = {}; // horizontal 2, vertical 2, horizontal 3, vertical 3
    std::uint8_t hatKeys[8] = {71, 72, 73, 75, 77, 79, 80, 81};
    std::uint8_t buttonKeys[32] = {};

    // A raw axis value scaled to -1000 ... 1000 with the dead zone and saturation.
    static std::int16_t scaleAxis(std::int16_t value, std::int32_t deadZone,
                                  std::int32_t saturation);
    // Test access to the keyboard table (scan code to 0 or 1).
    std::uint8_t keyTable[256] = {};

private:
    void mapController(int index, bool everyAxis);
    void reportRefusal(const char* methodName);

    platform::KernelEventDevices kernelDevices;
    platform::Controllers controllers{&kernelDevices};
    zqut_PadState records[maximumPads];
    // The records were cleared outside the foreground: the next mapping takes every axis.
    bool recordsCleared = true;
};
