#include "app/PadInput.h"

#include "platform/Keyboard.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct AxisCase {
    const char* name;
    std::int16_t value;
    std::int16_t scaled;
};

class PadAxis : public ::testing::TestWithParam<AxisCase> {};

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

TEST(PadInput, SaturationInsideTheDeadZoneDoesNotDivideByZero) {
    EXPECT_EQ(zqut_PadInput::scaleAxis(300, 200, 200), 1000);
    EXPECT_EQ(zqut_PadInput::scaleAxis(-300, 200, 100), -1000);
}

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
    pad.keyTable[81] = 1; // keypad 3 comes later in the order and wins
    EXPECT_EQ(pad.padState(0).hat, 13500);
}

TEST(PadInput, OtherPadsWithoutControllersAreAllZero) {
    zqut_PadInput pad;
    pad.keyTable[200] = 1;
    const zqut_PadState state = pad.padState(1);
    EXPECT_EQ(state.up, 0);
    EXPECT_EQ(state.vertical[0], 0);
    EXPECT_EQ(state.hat, 0);
}

TEST(PadInput, StickPairsAndButtonsFollowTheirEmulationKeys) {
    zqut_PadInput pad;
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

TEST(PadInput, DefaultAxisAndButtonMaps) {
    const zqut_PadInput::PadSettings settings;
    EXPECT_EQ(settings.buttonMap[7], 7);
    const std::int8_t axes[6] = {1, 2, 3, 5, 6, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(settings.axisMap[i], axes[i]);
    EXPECT_EQ(settings.deadZone, 200);
    EXPECT_EQ(settings.saturation, 900);
}

TEST(KeyboardDevice, XKeyCodesMapToScanCodes) {
    EXPECT_EQ(platform::KeyboardDevice::scanCodeOf(111), 200); // Up
    EXPECT_EQ(platform::KeyboardDevice::scanCodeOf(116), 208); // Down
    EXPECT_EQ(platform::KeyboardDevice::scanCodeOf(113), 203); // Left
    EXPECT_EQ(platform::KeyboardDevice::scanCodeOf(114), 205); // Right
    EXPECT_EQ(platform::KeyboardDevice::scanCodeOf(79), 71);   // keypad 7
    EXPECT_EQ(platform::KeyboardDevice::scanCodeOf(38), 30);   // A
    EXPECT_EQ(platform::KeyboardDevice::scanCodeOf(255), 0);
    EXPECT_EQ(platform::KeyboardDevice::scanCodeOf(3), 0);
}

} // namespace
