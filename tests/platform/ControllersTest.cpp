/*
 * Plays devices to platform::Controllers through a FakeEventDevices, so that plugging, refusing,
 * losing and flooding a pad need no hardware. A test adds nodes to the fake, calls open() with a
 * folder and a start time, queues events on a node, and then calls update() with a later time;
 * state(), count() and isConnected() show what came of it. Time is just the number passed in, so
 * the order and size of those numbers decide whether an update() also looks for new devices. The
 * updates expected to return false are those in which a controller is lost.
 */
#include "platform/Controllers.h"

#include "tests/support/CaseName.h"
#include "tests/support/FakeEventDevices.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <linux/input.h>

namespace {

using platform::Controllers;

std::string eventName(int number) {
    return "event" + std::to_string(number);
}

// One controller, event0, found at time 0.
class OneController : public ::testing::Test {
protected:
    // The device has to be in the fake before controllers.open(), whose first look is what finds
    // it. The count of 1 makes sure that slot 0 is the pad the test goes on to use.
    void open(const platform::EventDeviceCapabilities& capabilities = FakeEventDevices::gamepad()) {
        fake.add("event0", capabilities);
        controllers.open(FakeEventDevices::folder, 0);
        ASSERT_EQ(controllers.count(), 1);
    }

    FakeEventDevices fake; // outlives the controllers
    // Declared after the fake on purpose: members are destroyed in reverse order, so the
    // controllers go first, while their pointer to the fake still holds.
    Controllers controllers{&fake};
};

// Slots go by the number in the node's name, not by the order of adding (10 before 9 here) nor by
// text, where "event10" would sort before "event9".
TEST(Controllers, SlotsFollowTheDeviceNumbersAndKeyboardsAreLeftAlone) {
    FakeEventDevices fake;
    fake.add("event10", FakeEventDevices::gamepad());
    fake.add("event2", FakeEventDevices::keyboard());
    fake.add("event9", FakeEventDevices::gamepad());
    fake.add("event3", FakeEventDevices::touchpad());
    Controllers controllers(&fake);
    controllers.open(FakeEventDevices::folder, 0);
    ASSERT_EQ(controllers.count(), 2);

    // A different button on each pad tells the slots apart: index 0 is BTN_SOUTH, index 1
    // BTN_EAST.
    fake.send("event9", EV_KEY, BTN_SOUTH, 1);
    fake.send("event10", EV_KEY, BTN_EAST, 1);
    EXPECT_TRUE(controllers.update(1));
    EXPECT_EQ(controllers.state(0).buttons[0], 1) << "event9 comes before event10";
    EXPECT_EQ(controllers.state(1).buttons[1], 1);

    // Rescans neither take the keyboard nor the touchpad, nor open them again.
    EXPECT_TRUE(controllers.update(600));
    // Two looks, at 600 and at 1200, because a device wrongly forgotten by the first would be
    // opened again only by the second.
    EXPECT_TRUE(controllers.update(1200));
    EXPECT_EQ(controllers.count(), 2);
    EXPECT_EQ(fake.device("event2").opens, 1);
    EXPECT_EQ(fake.device("event3").opens, 1);
    EXPECT_EQ(fake.device("event2").readEnd, -1) << "a keyboard is closed again at once";
}

TEST(Controllers, WhetherADeviceIsAController) {
    // The least that passes: an X axis, a Y axis and one joystick button, with none of a gamepad's
    // buttons.
    platform::EventDeviceCapabilities joystick;
    joystick.absolute.set(ABS_X);
    joystick.absolute.set(ABS_Y);
    joystick.keys.set(BTN_TRIGGER);
    EXPECT_TRUE(Controllers::isController(joystick));
    EXPECT_TRUE(Controllers::isController(FakeEventDevices::gamepad()));
    EXPECT_FALSE(Controllers::isController(FakeEventDevices::keyboard()));
    EXPECT_FALSE(Controllers::isController(FakeEventDevices::touchpad()));

    // One axis short of the gamepad that passed above, so the missing ABS_Y alone decides.
    platform::EventDeviceCapabilities withoutY = FakeEventDevices::gamepad();
    withoutY.absolute.reset(ABS_Y);
    EXPECT_FALSE(Controllers::isController(withoutY));
    platform::EventDeviceCapabilities sensors = FakeEventDevices::gamepad();
    sensors.keys.reset(); // the motion sensors of a pad: axes, no buttons
    EXPECT_FALSE(Controllers::isController(sensors));
}

TEST(Controllers, SixteenAreTakenAndTheSeventeenthWaitsForAFreeSlot) {
    FakeEventDevices fake;
    // Numbers 0 to 16 make seventeen pads: event0 to event15 fill slots 0 to 15, and event16 is
    // not even opened while no slot is free.
    for (int number = 0; number < 17; ++number)
        fake.add(eventName(number), FakeEventDevices::gamepad());
    Controllers controllers(&fake);
    controllers.open(FakeEventDevices::folder, 0);
    EXPECT_EQ(controllers.count(), 16);
    EXPECT_EQ(fake.device("event16").opens, 0);
    // Indexes just outside the slots, 16 and -1, have to answer false instead of reading past the
    // table.
    EXPECT_FALSE(controllers.isConnected(16));
    EXPECT_FALSE(controllers.isConnected(-1));

    fake.pullOut("event5");
    // At 100 the loss is noticed but no look is due yet, so slot 5 stays empty until the update at
    // 500.
    EXPECT_FALSE(controllers.update(100));
    EXPECT_FALSE(controllers.isConnected(5));
    // The count is the highest slot in use plus one, not the number of pads: slot 15 is still
    // taken, so it stays 16 with slot 5 empty. A loop up to count() therefore has to ask
    // isConnected() for each slot.
    EXPECT_EQ(controllers.count(), 16) << "the slots after it stay where they are";
    EXPECT_TRUE(controllers.update(500));
    EXPECT_TRUE(controllers.isConnected(5)) << "the waiting controller takes the free slot";
    // The press is sent on event16 and looked for in slot 5, which proves that the slot reads from
    // the new device.
    fake.send("event16", EV_KEY, BTN_NORTH, 1);
    EXPECT_TRUE(controllers.update(501));
    EXPECT_EQ(controllers.state(5).buttons[2], 1);
}

TEST(Controllers, ALostControllerLeavesItsSlotEmptyAndANewOneIsFoundWithinTheInterval) {
    FakeEventDevices fake;
    fake.add("event4", FakeEventDevices::gamepad());
    fake.add("event5", FakeEventDevices::gamepad());
    Controllers controllers(&fake);
    controllers.open(FakeEventDevices::folder, 1000);
    fake.send("event4", EV_KEY, BTN_SOUTH, 1);
    fake.send("event4", EV_ABS, ABS_HAT0X, 1);
    ASSERT_TRUE(controllers.update(1001));
    // The hat is an angle in hundredths of a degree, clockwise from up: up is 0, right is 9000,
    // and -1 means centred.
    ASSERT_EQ(controllers.state(0).hat, 9000);

    // Pulled out between two events: the first is read, then read() fails.
    fake.send("event4", EV_KEY, BTN_EAST, 1);
    fake.pullOut("event4");
    // The press of BTN_EAST can still be read, but the failing read after it decides the result.
    // The slot then goes back to rest, so that no button or hat direction stays held by a pad that
    // is gone.
    EXPECT_FALSE(controllers.update(1002));
    EXPECT_FALSE(controllers.isConnected(0));
    EXPECT_EQ(controllers.state(0).hat, -1);
    EXPECT_EQ(controllers.state(0).buttons[0], 0);
    EXPECT_EQ(controllers.count(), 2);

    fake.add("event11", FakeEventDevices::gamepad());
    // The interval runs from the look made by open() at 1000, not from the loss at 1002; counted
    // from the loss, the look expected two lines further down would come too early.
    EXPECT_TRUE(controllers.update(1000 + Controllers::rescanInterval - 1));
    EXPECT_FALSE(controllers.isConnected(0)) << "not looked for before the interval";
    EXPECT_TRUE(controllers.update(1000 + Controllers::rescanInterval));
    EXPECT_TRUE(controllers.isConnected(0)) << "the lowest free slot";
    EXPECT_EQ(controllers.count(), 2);

    // A stream that ends (a writer gone) counts as lost too.
    fake.closeWriter("event5");
    // Slot 1 was the highest in use, so this loss does lower the count, from 2 to 1, unlike the
    // loss of slot 0 above.
    EXPECT_FALSE(controllers.update(1501));
    EXPECT_EQ(controllers.count(), 1);
}

TEST(Controllers, TheRescanIntervalHoldsAcrossTheClocksWrap) {
    FakeEventDevices fake;
    Controllers controllers(&fake);
    // The 32-bit clock wraps soon after this start. At UINT32_MAX 100 have passed, too few for a
    // look; at rescanInterval the unsigned difference is rescanInterval + 101, enough for one.
    // Comparing with a stored end time would fail here, since start + interval wraps to a small
    // number and would seem long past at UINT32_MAX.
    controllers.open(FakeEventDevices::folder, UINT32_MAX - 100);
    fake.add("event0", FakeEventDevices::gamepad());
    EXPECT_TRUE(controllers.update(UINT32_MAX));
    EXPECT_EQ(controllers.count(), 0);
    EXPECT_TRUE(controllers.update(Controllers::rescanInterval));
    EXPECT_EQ(controllers.count(), 1);
}

TEST_F(OneController, DroppedEventsAreReplacedByTheDevicesStateAtTheNextReport) {
    // The axes run from 0 to 255, so 255 is expected as 1000 and 0 as -1000.
    open(FakeEventDevices::gamepad(0, 255));
    fake.send("event0", EV_ABS, ABS_X, 255);
    fake.send("event0", EV_KEY, BTN_SOUTH, 1);
    fake.sendReport("event0");
    ASSERT_TRUE(controllers.update(1));
    ASSERT_EQ(controllers.state(0).axes[0], 1000);

    // The kernel's buffer overflows: what happened meanwhile is lost, then comes the drop
    // marker and the tail of a report that must not be believed.
    fake.changeSilently("event0", EV_ABS, ABS_X, 0);
    fake.changeSilently("event0", EV_KEY, BTN_SOUTH, 0);
    fake.changeSilently("event0", EV_ABS, ABS_HAT0Y, -1);
    // From this marker to the next report the events are to be skipped, and at the report the
    // device is asked for its present state.
    fake.send("event0", EV_SYN, SYN_DROPPED, 0);
    // The stream says 255 for Y while the device itself is at 0. Believing the stream would give
    // 1000 instead of -1000.
    fake.send("event0", EV_ABS, ABS_Y, 255);
    fake.changeSilently("event0", EV_ABS, ABS_Y, 0);
    fake.sendReport("event0");
    fake.send("event0", EV_KEY, BTN_EAST, 1); // after the report: read as usual
    ASSERT_TRUE(controllers.update(2));
    const platform::ControllerState& state = controllers.state(0);
    EXPECT_EQ(state.axes[0], -1000);
    EXPECT_EQ(state.axes[1], -1000) << "the stale Y of the dropped report is not kept";
    // No release was ever sent as an event; just the state read from the device can tell that the
    // button is up.
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.buttons[1], 1);
    // Hat up, taken from the silent change of ABS_HAT0Y to -1; a centred hat would be -1.
    EXPECT_EQ(state.hat, 0);
    for (bool moved : state.axisMoved)
        EXPECT_TRUE(moved) << "every axis is taken anew after a drop";
}

TEST_F(OneController, ADeviceThatGoesWhileItsStateIsReadAgainIsLost) {
    open();
    fake.send("event0", EV_SYN, SYN_DROPPED, 0);
    fake.sendReport("event0");
    // The drop marker and the report are already in the stream, so reading them works and the
    // failure comes from asking the device for its state.
    fake.device("event0").gone = true;
    EXPECT_FALSE(controllers.update(1));
    EXPECT_EQ(controllers.count(), 0);
}

TEST_F(OneController, AnEventCutInTwoIsReadWhole) {
    open();
    input_event event{};
    event.type = EV_KEY;
    event.code = BTN_WEST;
    event.value = 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&event);
    // Five bytes end inside the time stamp at the front of input_event. They have to be kept
    // across update() calls and joined with the rest; dropping them would shift each later event
    // in the stream.
    fake.sendBytes("event0", bytes, 5);
    EXPECT_TRUE(controllers.update(1));
    EXPECT_EQ(controllers.state(0).buttons[3], 0);
    fake.sendBytes("event0", bytes + 5, sizeof event - 5);
    EXPECT_TRUE(controllers.update(2));
    // No report follows the event, so a button counts as soon as its event is whole.
    EXPECT_EQ(controllers.state(0).buttons[3], 1);
}

TEST_F(OneController, AFloodingDeviceDoesNotHoldTheFrame) {
    // With a range of 0 to 2000 the value sent is also the number of the event, so the axis shows
    // how far the reading has come: 1000 is reached with the last one.
    open(FakeEventDevices::gamepad(0, 2000));
    // More than one update reads; the pipe holds them all.
    constexpr int events = 2000;
    // 2000 events of 24 bytes are 48000 bytes, within the usual 65536 of a Linux pipe. The limit
    // of one update() has to lie below 2000 events and that of two has to cover them, so a changed
    // limit needs a new number here.
    for (int value = 1; value <= events; ++value)
        ASSERT_TRUE(fake.send("event0", EV_ABS, ABS_X, value));
    EXPECT_TRUE(controllers.update(1));
    EXPECT_LT(controllers.state(0).axes[0], 1000) << "the rest waits for the next frame";
    EXPECT_TRUE(controllers.update(2));
    EXPECT_EQ(controllers.state(0).axes[0], 1000);
}

TEST(Controllers, ARefusedControllerIsHandedOutOnceAndTriedAgainAtEveryLook) {
    FakeEventDevices fake;
    // Both refusal codes, EACCES and EPERM, are covered, and a keyboard comes first to show that
    // it does not use up the hint.
    fake.add("event1", FakeEventDevices::keyboard()).openError = EACCES;
    fake.add("event2", FakeEventDevices::gamepad()).openError = EACCES;
    fake.add("event3", FakeEventDevices::gamepad()).openError = EPERM;
    fake.add("event4", FakeEventDevices::gamepad());
    Controllers controllers(&fake);
    controllers.open(FakeEventDevices::folder, 0);
    EXPECT_EQ(controllers.count(), 1) << "the refused ones are skipped";

    platform::ControllerRefusal refusal;
    ASSERT_TRUE(controllers.takeRefusal(refusal));
    EXPECT_EQ(refusal.path, std::string(FakeEventDevices::folder) + "/event2")
        << "a refused keyboard is no reason for a hint";
    EXPECT_EQ(refusal.error, EACCES);
    // event3 was refused too, but a single hint is handed out, the one for the first pad refused.
    EXPECT_FALSE(controllers.takeRefusal(refusal));

    fake.device("event1").openError = 0;
    fake.device("event2").openError = 0; // the seat's access arrives a moment later
    EXPECT_TRUE(controllers.update(500));
    // event2 takes slot 1 although its number is lower than that of event4: a pad already
    // connected keeps slot 0. Sorting by number holds only within one look.
    EXPECT_EQ(controllers.count(), 2);
    EXPECT_TRUE(controllers.isConnected(0));
    // Its openError was cleared above, so another attempt would now succeed and show in the number
    // of opens.
    EXPECT_EQ(fake.device("event1").opens, 0) << "a refused keyboard is not tried again";
    // event3 is still refused at this look, yet the hint is not given a second time.
    EXPECT_FALSE(controllers.takeRefusal(refusal));
}

TEST(Controllers, ANodeMadeAnewForAnotherDeviceIsLookedAtAgain) {
    FakeEventDevices fake;
    fake.add("event0", FakeEventDevices::keyboard());
    Controllers controllers(&fake);
    controllers.open(FakeEventDevices::folder, 0);
    ASSERT_EQ(controllers.count(), 0);
    // The name stays the same while the node behind it changes. What was learnt about the keyboard
    // belongs to the node, so it must not be carried over to the gamepad.
    fake.replace("event0", FakeEventDevices::gamepad());
    EXPECT_TRUE(controllers.update(500));
    EXPECT_EQ(controllers.count(), 1);
}

TEST(Controllers, ARefusedDeviceUnknownToTheSystemMayBeAController) {
    FakeEventDevices fake;
    FakeEventDevices::Device& hidden = fake.add("event0", FakeEventDevices::keyboard());
    hidden.openError = EACCES;
    // Without an entry in sysfs nothing tells that this is a keyboard, and in doubt the refusal is
    // reported.
    hidden.inSysfs = false;
    fake.add("event1", FakeEventDevices::gamepad()).openError = ENOENT;
    Controllers controllers(&fake);
    controllers.open(FakeEventDevices::folder, 0);
    platform::ControllerRefusal refusal;
    ASSERT_TRUE(controllers.takeRefusal(refusal));
    EXPECT_EQ(refusal.path, std::string(FakeEventDevices::folder) + "/event0");

    // Other failures are no refusal, and tried again too.
    fake.device("event1").openError = 0;
    EXPECT_TRUE(controllers.update(500));
    // Just event1 is connected; event0 still refuses.
    EXPECT_EQ(controllers.count(), 1);
}

TEST(Controllers, AnotherFolderOrNoneFindsNothing) {
    FakeEventDevices fake;
    fake.add("event0", FakeEventDevices::gamepad());
    Controllers controllers(&fake);
    for (const std::string& folder :
         {std::string(), std::string("/elsewhere"), std::string(4096, 'x')}) {
        // The same object is opened again in each round and once more after the loop, so a folder
        // that yields nothing must leave nothing behind that spoils the next open().
        controllers.open(folder, 0);
        EXPECT_EQ(controllers.count(), 0) << folder.substr(0, 20);
        EXPECT_TRUE(controllers.update(1000));
    }
    controllers.open(FakeEventDevices::folder, 0);
    EXPECT_EQ(controllers.count(), 1);
    controllers.close();
    EXPECT_EQ(controllers.count(), 0);
    EXPECT_EQ(fake.device("event0").readEnd, -1) << "closing releases the device";
}

// One call of scaleRange(): a value between minimum and maximum is mapped onto -1000 to 1000, and
// one outside is held at the nearer end, so -40 in 0 to 255 gives -1000. A range that is empty or
// upside down gives 0, which keeps its width from being used as a divisor. The widest range spans
// 4294967295, more than 32 signed bits hold, so the differences need a wider type.
struct RangeCase {
    const char* name;
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t value;
    std::int32_t scaled;
};

class ControllerRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ControllerRange, MapsOntoAThousandEachWay) {
    const RangeCase& row = GetParam();
    EXPECT_EQ(Controllers::scaleRange(row.value, row.minimum, row.maximum), row.scaled);
}

// The ordinary ranges go through whole devices in the pad input's tests; these are the
// ranges and values no device should report.
const RangeCase rangeCases[] = {
    {"WidestRangeLow", INT32_MIN, INT32_MAX, INT32_MIN, -1000},
    {"WidestRangeHigh", INT32_MIN, INT32_MAX, INT32_MAX, 1000},
    {"WidestRangeMiddle", INT32_MIN, INT32_MAX, 0, 0},
    {"BelowTheRange", 0, 255, -40, -1000},
    {"AboveTheRange", 0, 255, INT32_MAX, 1000},
    {"EmptyRange", 7, 7, 7, 0},
    {"UpsideDownRange", 255, 0, 255, 0},
    {"TwoSteps", 0, 1, 1, 1000},
};
INSTANTIATE_TEST_SUITE_P(Extremes, ControllerRange, ::testing::ValuesIn(rangeCases), CaseName());

TEST(Controllers, ButtonsBeyondTheThirtySecondAreIgnored) {
    // Forty extra buttons and BTN_SOUTH make 41 for 32 places. Codes are taken in rising order, so
    // BTN_SOUTH comes first, the next 31 places hold the lowest of the forty, and index 31 is
    // BTN_TRIGGER_HAPPY1 + 30. Writing more would run past the array.
    std::bitset<platform::keyCodeCount> keys;
    for (int code = BTN_TRIGGER_HAPPY1; code <= BTN_TRIGGER_HAPPY40; ++code)
        keys.set(code);
    keys.set(BTN_SOUTH);
    int codes[32];
    ASSERT_EQ(Controllers::buttonCodes(keys, codes), 32);
    EXPECT_EQ(codes[0], BTN_SOUTH);
    EXPECT_EQ(codes[31], BTN_TRIGGER_HAPPY1 + 30);
}

} // namespace
