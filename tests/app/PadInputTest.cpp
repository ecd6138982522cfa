/*
 * Checks how pad states are built, from a keyboard scan code table when no controller is attached
 * and from Linux event devices otherwise. The controller tests share a fixture that points the pad
 * input at fake devices, sends events, polls and reads the resulting state. An axis value passes
 * through the device's range, the axis map, and the dead zone and saturation, while the direction
 * flags are taken from the value before the dead zone. Further tests cover lost controllers,
 * losing the foreground, refused devices and the mapping from X key codes to scan codes.
 */
#include "app/PadInput.h"

#include "platform/Keyboard.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakeEventDevices.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include <linux/input.h>

namespace {

struct AxisCase {
    const char* name;
    std::int16_t value;
    std::int16_t scaled;
};

class PadAxis : public ::testing::TestWithParam<AxisCase> {};

// Past the dead zone the result is (|value| - dead zone) * 1000 / (saturation - dead zone), cut
// toward zero and given the sign of the value. So 550 gives 350 * 1000 / 700 = 500, and 207 gives
// 7 * 1000 / 700 = 10. From the saturation on, the result stays at 1000.
TEST_P(PadAxis, ScalesWithDeadZoneAndSaturation) {
    EXPECT_EQ(zqut_PadInput::scaleAxis(GetParam().value, 200, 900), GetParam().scaled);
}

const AxisCase axisCases[] = {
    {"InsideDeadZone", 200, 0},
    {"NegativeInsideDeadZone", -200, 0},
    {"Halfway", 550, 500},
    {"NegativeHalfway", -550, -500},
    {"AtSaturation", 900, 1000},
    {"BeyondSaturation", 32767, 1000},
    {"NegativeBeyond", -32768, -1000},
    {"JustOutsideDeadZone", 207, 10},
};
INSTANTIATE_TEST_SUITE_P(Values, PadAxis, ::testing::ValuesIn(axisCases), CaseName());

// With the saturation at or below the dead zone there is no span left to divide by, so a value
// past the dead zone jumps straight to full deflection with its own sign.
TEST(PadInput, SaturationInsideTheDeadZoneDoesNotDivideByZero) {
    EXPECT_EQ(zqut_PadInput::scaleAxis(300, 200, 200), 1000);
    EXPECT_EQ(zqut_PadInput::scaleAxis(-300, 200, 100), -1000);
}

// The settings are plain 32-bit numbers, and the difference between two extremes does not fit 32
// bits, so the scaling has to survive that and still end within -1000 to 1000.
TEST(PadInput, ExtremeDeadZonesAndSaturationsStayInRange) {
    const std::int32_t extremes[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
    for (std::int32_t deadZone : extremes)
        for (std::int32_t saturation : extremes)
            for (int value : {INT16_MIN, -1000, 0, 1000, INT16_MAX}) {
                const int scaled = zqut_PadInput::scaleAxis(static_cast<std::int16_t>(value),
                                                            deadZone, saturation);
                EXPECT_GE(scaled, -1000);
                EXPECT_LE(scaled, 1000);
            }
    // The dead zone is decided before the saturation: 1000 lies inside a dead zone of INT32_MAX
    // and gives 0 although the two limits are equal.
    EXPECT_EQ(zqut_PadInput::scaleAxis(1000, INT32_MAX, INT32_MAX), 0);
    // A negative dead zone widens the span: (100 + 100) * 1000 / (900 + 100) = 200.
    EXPECT_EQ(zqut_PadInput::scaleAxis(100, -100, 900), 200) << "a negative dead zone";
}

// The key table is indexed by scan code, and padState works from its present contents, so a key
// set here shows in the next call without a poll. A centred hat is -1 because 0 already means up.
TEST(PadInput, PadZeroIsEmulatedFromTheKeyboardWithoutControllers) {
    zqut_PadInput pad;
    EXPECT_EQ(pad.controllerCount(), 0);
    zqut_PadState state = pad.padState(0);
    EXPECT_EQ(state.hat, -1);
    EXPECT_EQ(state.vertical[0], 0);

    pad.keyTable[200] = 1; // Up
    state = pad.padState(0);
    EXPECT_EQ(state.up, 1);
    EXPECT_EQ(state.vertical[0], -1000);
    pad.keyTable[208] = 1; // Down too: the axis cancels, both flags stay
    state = pad.padState(0);
    EXPECT_EQ(state.vertical[0], 0);
    EXPECT_EQ(state.down, 1);

    pad.keyTable[205] = 1; // Right
    pad.keyTable[77] = 1;  // keypad 6
    state = pad.padState(0);
    EXPECT_EQ(state.horizontal[0], 1000);
    EXPECT_EQ(state.hat, 9000);
    // The hat is not combined from the keys held: with keypad 6 (9000) and keypad 3 (13500) both
    // down, the later one replaces the earlier.
    pad.keyTable[81] = 1; // keypad 3 comes later in the order and wins
    EXPECT_EQ(pad.padState(0).hat, 13500);
}

// The keyboard stands in for pad 0 alone. Other indexes, negative and extreme ones included, give
// a zeroed state whose hat is 0, unlike the -1 of a centred hat on pad 0.
TEST(PadInput, OtherPadsWithoutControllersAreAllZero) {
    zqut_PadInput pad;
    pad.keyTable[200] = 1;
    for (int index : {1, 15, 16, -1, INT_MIN, INT_MAX}) {
        const zqut_PadState state = pad.padState(index);
        EXPECT_EQ(state.up, 0) << index;
        EXPECT_EQ(state.vertical[0], 0) << index;
        EXPECT_EQ(state.hat, 0) << index;
    }
}

TEST(PadInput, StickPairsAndButtonsFollowTheirEmulationKeys) {
    zqut_PadInput pad;
    // The first index picks the stick axis and the second its direction: entry 0 pulls toward
    // -1000 and entry 1 toward 1000. Holding S therefore gives vertical[1] = 1000.
    pad.stickKeys[1][0] = 17; // vertical 2: W up
    pad.stickKeys[1][1] = 31; // S down
    pad.buttonKeys[3] = 57;   // space
    pad.keyTable[31] = 1;
    pad.keyTable[57] = 1;
    const zqut_PadState state = pad.padState(0);
    EXPECT_EQ(state.vertical[1], 1000);
    EXPECT_EQ(state.buttons[3], 1);
    EXPECT_EQ(state.buttons[0], 0) << "a button without a key is never down";
}

// A poll in the foreground copies the caller's scan codes, so later changes to that array stay
// unseen until the next poll. A poll outside the foreground returns failure and also clears the
// table, which keeps a key from staying down while another window has the input.
TEST(PadInput, PollTakesTheFramesScanCodesOnlyInTheForeground) {
    zqut_PadInput pad;
    // A folder that does not exist keeps controllers of the machine running the test from taking
    // over pad 0. Opening still succeeds, since having no controllers is not an error.
    pad.deviceFolder = "/nonexistent-folder";
    ASSERT_EQ(pad.open(), zqut_PadInput::success);
    std::uint8_t scanCodes[256] = {};
    scanCodes[200] = 1; // Up
    scanCodes[77] = 1;  // keypad 6
    EXPECT_EQ(pad.poll(scanCodes, true), zqut_PadInput::success);
    EXPECT_EQ(pad.padState(0).up, 1);
    EXPECT_EQ(pad.padState(0).hat, 9000);
    scanCodes[200] = 0;
    EXPECT_EQ(pad.padState(0).up, 1) << "the table is the last poll's";

    EXPECT_EQ(pad.poll(scanCodes, false), zqut_PadInput::failure);
    EXPECT_EQ(pad.padState(0).hat, -1) << "no key counts outside the foreground";
    EXPECT_EQ(pad.keyTable[77], 0);
    EXPECT_EQ(pad.poll(scanCodes, true), zqut_PadInput::success);
    EXPECT_EQ(pad.padState(0).up, 0);
    EXPECT_EQ(pad.padState(0).hat, 9000);
}

TEST(PadInput, DefaultAxisAndButtonMaps) {
    const zqut_PadInput::PadSettings settings;
    EXPECT_EQ(settings.buttonMap[7], 7);
    // The entries stand for X, Y, Z, Rx, Ry and Rz in that order, and the values are slots counted
    // from 1: horizontal and vertical of the first stick, then of the second, then of the third.
    // Rz holds 4, so it drives vertical[1].
    const std::int8_t axes[6] = {1, 2, 3, 5, 6, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(settings.axisMap[i], axes[i]);
    EXPECT_EQ(settings.deadZone, 200);
    EXPECT_EQ(settings.saturation, 900);
}

// A pad input reading fake controllers from a folder of their own.
class PadWithControllers : public ::testing::Test {
protected:
    // The fake devices and their folder must be in place before controllers are opened, which is
    // why the constructor sets them and leaves the opening to the tests.
    PadWithControllers() {
        pad.useEventDevices(&fake);
        pad.deviceFolder = FakeEventDevices::folder;
    }
    // One controller with this range on every stick axis, opened and read once.
    void openWith(const platform::EventDeviceCapabilities& capabilities) {
        fake.add("event0", capabilities);
        pad.openControllers();
        ASSERT_EQ(pad.controllerCount(), 1);
    }
    // Sends events to event0 as one report and reads them.
    zqut_PadState after(std::initializer_list<std::array<int, 3>> events, int index = 0) {
        for (const auto& [type, code, value] : events)
            EXPECT_TRUE(fake.send("event0", type, code, value));
        fake.sendReport("event0");
        pad.pollControllers(true);
        return pad.padState(index);
    }

    // Members are destroyed in reverse order of declaration, and the constructor hands pad a
    // pointer to this one, so the two must not be swapped.
    FakeEventDevices fake; // outlives the pad input
    zqut_PadInput pad;
};

struct RangeCase {
    const char* name;
    int minimum;
    int maximum;
    int raw;
    std::int16_t axis; // horizontal 1 after range, dead zone and saturation
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PadRange : public PadWithControllers, public ::testing::WithParamInterface<RangeCase> {};

// The device's range is first mapped to -1000 to 1000, rounded to the nearest number, as (2 * raw
// - minimum - maximum) * 1000 / (maximum - minimum). Raw 154 in 0 to 255 gives 53 * 1000 / 255 =
// 207.8, so 208, and the dead zone step turns that into 8 * 1000 / 700 = 11. A raw value beyond
// the range is held at its end.
TEST_P(PadRange, DeviceRangeThenDeadZoneAndSaturation) {
    const RangeCase& row = GetParam();
    openWith(FakeEventDevices::gamepad(row.minimum, row.maximum));
    EXPECT_EQ(after({{EV_ABS, ABS_X, row.raw}}).horizontal[0], row.axis);
    EXPECT_EQ(after({{EV_ABS, ABS_Y, row.raw}}).vertical[0], row.axis);
}

// The scaled value in each name's comment; the dead zone is 200 and the saturation 900.
const RangeCase rangeCases[] = {
    {"ByteLow", 0, 255, 0, -1000},
    {"ByteHigh", 0, 255, 255, 1000},
    {"ByteRest", 0, 255, 128, 0},              // 4
    {"ByteDeadZoneEdge", 0, 255, 153, 0},      // 200
    {"ByteOutsideDeadZone", 0, 255, 154, 11},  // 208
    {"ByteBelowSaturation", 0, 255, 242, 997}, // 898
    {"ByteAtSaturation", 0, 255, 243, 1000},   // 906
    {"ShortLow", -32768, 32767, -32768, -1000},
    {"ShortHigh", -32768, 32767, 32767, 1000},
    {"ShortRest", -32768, 32767, 0, 0},
    {"ShortDeadZoneEdge", -32768, 32767, 6553, 0},             // 200
    {"ShortOutsideDeadZone", -32768, 32767, 6783, 10},         // 207
    {"ShortHalfway", -32768, 32767, 18022, 500},               // 550
    {"ShortBelowSaturation", -32768, 32767, 29473, 998},       // 899
    {"ShortAtSaturation", -32768, 32767, 29490, 1000},         // 900
    {"ShortNegativeSaturation", -32768, 32767, -29491, -1000}, // -900
    {"TenBitLow", 0, 1023, 0, -1000},
    {"TenBitHigh", 0, 1023, 1023, 1000},
    {"TenBitBelowMiddle", 0, 1023, 511, 0},      // -1
    {"TenBitAboveMiddle", 0, 1023, 512, 0},      // 1
    {"TenBitDeadZoneEdge", 0, 1023, 409, 0},     // -200
    {"TenBitOutsideDeadZone", 0, 1023, 408, -2}, // -202
    {"TenBitHalfway", 0, 1023, 793, 500},        // 550
    {"TenBitBeyondRange", 0, 1023, 5000, 1000},
};
INSTANTIATE_TEST_SUITE_P(Devices, PadRange, ::testing::ValuesIn(rangeCases), CaseName());

// The thresholds start at 500 and include that value: -500 is left, 499 is not yet down. After the
// dead zone, -500 would be just -428 and miss the threshold, so the flags have to use the value
// before it.
TEST_F(PadWithControllers, DirectionsFollowTheThresholdsBeforeTheDeadZone) {
    openWith(FakeEventDevices::gamepad(-1000, 1000));
    zqut_PadState state = after({{EV_ABS, ABS_X, -500}, {EV_ABS, ABS_Y, 499}});
    EXPECT_EQ(state.left, 1);
    EXPECT_EQ(state.right, 0);
    EXPECT_EQ(state.down, 0);
    EXPECT_EQ(state.up, 0);
    state = after({{EV_ABS, ABS_X, 500}, {EV_ABS, ABS_Y, -500}});
    EXPECT_EQ(state.left, 0);
    EXPECT_EQ(state.right, 1);
    EXPECT_EQ(state.up, 1);
    pad.settings[0].verticalThreshold = 900;
    // The opposite of INT32_MIN does not fit 32 bits, so comparing with the negated threshold
    // needs a wider type. Any X is then at or above the threshold and at or below its opposite,
    // which sets both flags.
    pad.settings[0].horizontalThreshold = INT32_MIN; // hostile: every X is both ways
    // No axis moves here. Y is still -500, now short of the raised threshold of 900, so up goes
    // off through the changed setting alone.
    state = after({});
    EXPECT_EQ(state.up, 0);
    EXPECT_EQ(state.left, 1);
    EXPECT_EQ(state.right, 1);
}

TEST_F(PadWithControllers, AxisMapsMoveAndInvertAxesAndIgnoreSlotsOutsideTheSix) {
    openWith(FakeEventDevices::gamepad(-1000, 1000));
    zqut_PadState state = after({{EV_ABS, ABS_Z, 900},
                                 {EV_ABS, ABS_RX, 900},
                                 {EV_ABS, ABS_RY, -900},
                                 {EV_ABS, ABS_RZ, 550}});
    EXPECT_EQ(state.horizontal[1], 1000); // Z
    EXPECT_EQ(state.horizontal[2], 1000); // Rx
    EXPECT_EQ(state.vertical[2], -1000);  // Ry
    EXPECT_EQ(state.vertical[1], 500);    // Rz

    zqut_PadInput::PadSettings& settings = pad.settings[0];
    // A negative slot inverts the axis: Z at -550 with slot -4 gives vertical[1] = 500. Slots 0, 7
    // and -128 drive nothing, and -128 is the one value whose opposite does not fit std::int8_t.
    // An output that no axis drives any more keeps its last value, so horizontal[2] and
    // vertical[2] still show the first report.
    const std::int8_t axisMap[6] = {-1, 2, -4, 0, 7, -128};
    std::copy(std::begin(axisMap), std::end(axisMap), settings.axisMap);
    state = after({{EV_ABS, ABS_X, 900},
                   {EV_ABS, ABS_Y, 550},
                   {EV_ABS, ABS_Z, -550},
                   {EV_ABS, ABS_RX, -900},
                   {EV_ABS, ABS_RY, 900},
                   {EV_ABS, ABS_RZ, -900}});
    EXPECT_EQ(state.horizontal[0], -1000) << "X inverted";
    EXPECT_EQ(state.vertical[0], 500);
    EXPECT_EQ(state.vertical[1], 500) << "Z inverted into vertical 2";
    EXPECT_EQ(state.horizontal[2], 1000) << "Rx drives nothing now: horizontal 3 keeps its value";
    EXPECT_EQ(state.vertical[2], -1000) << "Ry with slot 7 drives nothing";
    EXPECT_EQ(state.right, 1) << "the directions look at the device's X as it is";
}

struct ButtonCase {
    const char* name;
    int code;
    int button; // -1: none
};

class PadButton : public PadWithControllers, public ::testing::WithParamInterface<ButtonCase> {};

// Numbers go first to the device's codes from BTN_SOUTH through the gamepad block, then to the
// lower button codes, and last to the BTN_TRIGGER_HAPPY ones, although those are the highest.
// Codes the device lacks take no number, so BTN_THUMB2 directly follows BTN_TRIGGER.
TEST_P(PadButton, NumberedInCodeOrderWithGamepadButtonsFirst) {
    platform::EventDeviceCapabilities capabilities = FakeEventDevices::gamepad();
    // The fake gamepad's own buttons would take numbers too, so they are cleared before the six
    // under test are set.
    capabilities.keys.reset();
    for (int code : {BTN_0, BTN_TRIGGER, BTN_THUMB2, BTN_SOUTH, BTN_WEST, BTN_TRIGGER_HAPPY1})
        capabilities.keys.set(code);
    openWith(capabilities);
    const zqut_PadState state = after({{EV_KEY, GetParam().code, 1}});
    // Looking at all 32 buttons also catches an event that sets a second button, or one that sets
    // a button when none is expected.
    for (int button = 0; button < 32; ++button)
        EXPECT_EQ(state.buttons[button], button == GetParam().button ? 1 : 0) << button;
}

const ButtonCase buttonCases[] = {
    {"South", BTN_SOUTH, 0},
    {"West", BTN_WEST, 1},
    {"Misc", BTN_0, 2},
    {"Trigger", BTN_TRIGGER, 3},
    {"ThumbAfterAGap", BTN_THUMB2, 4},
    {"TriggerHappy", BTN_TRIGGER_HAPPY1, 5},
    {"NotOnTheDevice", BTN_THUMB, -1},
    {"Keyboard", KEY_A, -1},
};
INSTANTIATE_TEST_SUITE_P(Codes, PadButton, ::testing::ValuesIn(buttonCases), CaseName());

// The index is the device's button number and the entry is the button reported for it. South is 0
// and goes to 7, Start is 7 and goes to 0, and East is 1, whose entry 255 lies past the last
// button, so its press is dropped.
TEST_F(PadWithControllers, TheButtonMapMovesButtonsAndIgnoresEntriesBeyondThirtyTwo) {
    openWith(FakeEventDevices::gamepad());
    pad.settings[0].buttonMap[0] = 7; // South and Start swapped
    pad.settings[0].buttonMap[7] = 0;
    pad.settings[0].buttonMap[1] = 255;
    zqut_PadState state = after({{EV_KEY, BTN_SOUTH, 1}, {EV_KEY, BTN_EAST, 1}});
    EXPECT_EQ(state.buttons[7], 1);
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.buttons[1], 0);
    EXPECT_EQ(after({{EV_KEY, BTN_START, 1}}).buttons[0], 1);
    state = after({{EV_KEY, BTN_SOUTH, 2}}); // an autorepeat is still down
    EXPECT_EQ(state.buttons[7], 1);
    state = after({{EV_KEY, BTN_SOUTH, 0}});
    EXPECT_EQ(state.buttons[7], 0);
}

struct HatCase {
    const char* name;
    int x;
    int y;
    std::int32_t hat;
};

class PadHat : public PadWithControllers, public ::testing::WithParamInterface<HatCase> {};

// The device reports x as positive to the right and y as positive downward. Right and down
// together are 135 degrees clockwise from up, which is 13500. With both at 0 the result is -1,
// since 0 means up.
TEST_P(PadHat, InHundredthsOfADegreeClockwiseFromUp) {
    openWith(FakeEventDevices::gamepad());
    const HatCase& row = GetParam();
    EXPECT_EQ(after({{EV_ABS, ABS_HAT0X, row.x}, {EV_ABS, ABS_HAT0Y, row.y}}).hat, row.hat);
}

const HatCase hatCases[] = {
    {"Up", 0, -1, 0},           {"UpRight", 1, -1, 4500},  {"Right", 1, 0, 9000},
    {"DownRight", 1, 1, 13500}, {"Down", 0, 1, 18000},     {"DownLeft", -1, 1, 22500},
    {"Left", -1, 0, 27000},     {"UpLeft", -1, -1, 31500}, {"Centred", 0, 0, -1},
};
INSTANTIATE_TEST_SUITE_P(Directions, PadHat, ::testing::ValuesIn(hatCases), CaseName());

// The event is sent even though the device does not announce a hat, so the result must come from
// the capabilities and not from whatever arrives.
TEST_F(PadWithControllers, AControllerWithoutAHatIsCentred) {
    platform::EventDeviceCapabilities capabilities = FakeEventDevices::gamepad();
    capabilities.absolute.reset(ABS_HAT0X);
    capabilities.absolute.reset(ABS_HAT0Y);
    openWith(capabilities);
    EXPECT_EQ(after({{EV_ABS, ABS_HAT0X, 1}}).hat, -1);
}

// Losing a controller makes one poll return failure: the poll that notices it. Until the last one
// is gone the count stays at 2, and the lost pad reads as an untouched controller with a centred
// hat.
TEST_F(PadWithControllers, PulledOutControllersAreReleasedAndTheKeyboardReturnsWithoutAny) {
    fake.add("event0", FakeEventDevices::gamepad(-1000, 1000));
    fake.add("event1", FakeEventDevices::gamepad(-1000, 1000));
    pad.openControllers();
    pad.keyTable[200] = 1; // Up, ignored while a controller is attached
    zqut_PadState state = after({{EV_ABS, ABS_X, 1000}, {EV_KEY, BTN_SOUTH, 1}});
    ASSERT_EQ(state.horizontal[0], 1000);
    ASSERT_EQ(state.up, 0);

    fake.pullOut("event0");
    EXPECT_EQ(pad.pollControllers(true), zqut_PadInput::failure);
    EXPECT_EQ(pad.controllerCount(), 2);
    state = pad.padState(0);
    EXPECT_EQ(state.horizontal[0], 0);
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.hat, -1);
    EXPECT_EQ(pad.pollControllers(true), zqut_PadInput::success);

    fake.pullOut("event1");
    EXPECT_EQ(pad.pollControllers(true), zqut_PadInput::failure);
    // With the last controller gone the count drops to 0 at once. Pad 0 then follows the key
    // table, where Up has been set since the start, and pad 1 gives the zeroed state with hat 0
    // again.
    EXPECT_EQ(pad.controllerCount(), 0);
    EXPECT_EQ(pad.padState(0).up, 1) << "pad 0 comes from the keyboard again";
    EXPECT_EQ(pad.padState(1).hat, 0);
}

TEST_F(PadWithControllers, OutsideTheForegroundPadsAreReleasedAndComeBackAsTheyAre) {
    openWith(FakeEventDevices::gamepad(-1000, 1000));
    ASSERT_EQ(after({{EV_ABS, ABS_Y, -1000}, {EV_ABS, ABS_HAT0X, 1}}).vertical[0], -1000);
    // The button goes down before the poll outside the foreground, and nothing is sent afterwards.
    // The poll on return therefore has to show what is held on the device at that moment, the
    // button included, and cannot wait for new events.
    fake.send("event0", EV_KEY, BTN_NORTH, 1);
    pad.pollControllers(false);
    zqut_PadState state = pad.padState(0);
    EXPECT_EQ(state.vertical[0], 0);
    EXPECT_EQ(state.up, 0);
    EXPECT_EQ(state.buttons[2], 0);
    EXPECT_EQ(state.hat, -1);

    pad.pollControllers(true); // nothing moved meanwhile, yet everything is back
    state = pad.padState(0);
    EXPECT_EQ(state.vertical[0], -1000);
    EXPECT_EQ(state.up, 1);
    EXPECT_EQ(state.buttons[2], 1);
    EXPECT_EQ(state.hat, 9000);
}

// No event is sent and no poll is made, so these values can come only from the device's state read
// while opening. Z at 0 in a range of 0 to 255 is its lower end and gives -1000: a trigger at rest
// is not a centred axis.
TEST_F(PadWithControllers, AStickHeldAtOpenIsSeenAtOnce) {
    platform::EventDeviceCapabilities capabilities = FakeEventDevices::gamepad(0, 255);
    capabilities.axes[ABS_Z].value = 0; // a trigger at rest
    capabilities.axes[ABS_X].value = 255;
    fake.add("event0", capabilities).now.keysDown.set(BTN_START);
    pad.openControllers();
    const zqut_PadState state = pad.padState(0);
    EXPECT_EQ(state.horizontal[0], 1000);
    EXPECT_EQ(state.horizontal[1], -1000);
    EXPECT_EQ(state.buttons[7], 1);
}

// The expected text names event3, the first device refused. A second refused device in the same
// folder must not bring a message of its own.
const char* const permissionHint =
    "Permission Error. Cannot open the game controller /fake/input/event3 (Permission denied): "
    "controllers are skipped until the user may read them. Add the user to the \"input\" "
    "group, or give the seat access with a udev rule (TAG+=\"uaccess\").";

// Two devices are refused and one opens, so opening still counts as a success with one controller.
// Opening again and polling must not repeat the report.
TEST_F(PadWithControllers, ARefusedControllerIsReportedOnceWithAHint) {
    ReportCapture capture;
    fake.add("event3", FakeEventDevices::gamepad()).openError = EACCES;
    fake.add("event4", FakeEventDevices::gamepad()).openError = EACCES;
    fake.add("event5", FakeEventDevices::gamepad());
    EXPECT_EQ(pad.openControllers(), zqut_PadInput::success);
    EXPECT_EQ(pad.controllerCount(), 1);
    EXPECT_TRUE(reportedOnce(capture, "zqut_PadInput", "open", 1, permissionHint));
    pad.openControllers();
    pad.pollControllers(true);
    EXPECT_EQ(capture.records().size(), 1u);
}

// The folder is empty when the controllers are opened, so the refusal first shows when a poll
// looks at the folder again. The wait is 50 ms longer than the rescan interval so that this poll
// is due to look, and the report names poll instead of open.
TEST_F(PadWithControllers, AControllerRefusedWhenPluggedInIsReportedByThePoll) {
    ReportCapture capture;
    pad.openControllers();
    fake.add("event3", FakeEventDevices::gamepad()).openError = EACCES;
    // The next look at the folder comes within the rescan interval.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(platform::Controllers::rescanInterval + 50));
    pad.pollControllers(true);
    EXPECT_TRUE(reportedOnce(capture, "zqut_PadInput", "poll", 1, permissionHint));
}

// X key codes are the Linux key codes plus 8, so A is 38 - 8 = 30 and keypad 7 is 79 - 8 = 71. The
// arrow keys do not follow that: 111 - 8 is 103, yet Up must be 200, the index the key table uses.
// A code without a scan code gives 0.
TEST(Keyboard, XKeyCodesMapToScanCodes) {
    EXPECT_EQ(platform::scanCodeOf(111), 200); // Up
    EXPECT_EQ(platform::scanCodeOf(116), 208); // Down
    EXPECT_EQ(platform::scanCodeOf(113), 203); // Left
    EXPECT_EQ(platform::scanCodeOf(114), 205); // Right
    EXPECT_EQ(platform::scanCodeOf(79), 71);   // keypad 7
    EXPECT_EQ(platform::scanCodeOf(38), 30);   // A
    EXPECT_EQ(platform::scanCodeOf(255), 0);
    EXPECT_EQ(platform::scanCodeOf(3), 0);
}

} // namespace
