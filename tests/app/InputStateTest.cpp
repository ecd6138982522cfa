/*
 * Checks that the phase of a character key, a named key and a mouse button comes from comparing
 * the last recorded snapshot with the one before it. The tests fill a snapshot, hand it to
 * zqut_RecordPreviousStates and then ask for phases. The recorded snapshots outlive a test, so the
 * sequence fixture first records an empty one.
 */
#include "app/InputState.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Which of a character key, a named key and a mouse button each frame's snapshot sees down.
struct Frame {
    bool down;
    zqut_KeyPhase phase;
};

struct SequenceCase {
    const char* name;
    std::vector<Frame> frames;
};

class KeyPhaseSequence : public ::testing::TestWithParam<SequenceCase> {
protected:
    // Starts from a frame that saw nothing down.
    void SetUp() override { zqut_RecordPreviousStates(zqut_InputSnapshot()); }
};

TEST_P(KeyPhaseSequence, EachFrameComparesItsSnapshotWithThePreviousOne) {
    int frame = 0;
    for (const Frame& step : GetParam().frames) {
        zqut_InputSnapshot now;
        now.keys[static_cast<unsigned char>('z')] = step.down;
        now.namedKeys[Enter] = step.down;
        now.buttons[2] = step.down;
        zqut_RecordPreviousStates(now);
        // Asking twice shows that a query does not use up the phase: Pressed stays Pressed until
        // the next snapshot is recorded.
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(zqut_KeyState('z'), step.phase) << "frame " << frame;
            EXPECT_EQ(zqut_SpecialKeyState(Enter), step.phase) << "frame " << frame;
            EXPECT_EQ(zqut_MouseButtonState(2), step.phase) << "frame " << frame;
        }
        EXPECT_EQ(zqut_NamedKeyDown(Enter), step.down) << "frame " << frame;
        EXPECT_EQ(zqut_KeyState('a'), Idle);
        EXPECT_EQ(zqut_SpecialKeyState(ShiftLeft), Idle);
        EXPECT_EQ(zqut_MouseButtonState(0), Idle);
        ++frame;
    }
}

const SequenceCase sequences[] = {
    {"PressHoldReleaseIdle",
     {{true, Pressed}, {true, Held}, {true, Held}, {false, Released}, {false, Idle}}},
    {"TappedForOneFrame", {{true, Pressed}, {false, Released}, {true, Pressed}}},
    {"NeverDown", {{false, Idle}, {false, Idle}}},
};
INSTANTIATE_TEST_SUITE_P(Frames, KeyPhaseSequence, ::testing::ValuesIn(sequences), CaseName());

// Two snapshots with a key down normally give Held. For code 255 no earlier state is kept, so the
// second still gives Pressed, and letting go gives Idle without passing through Released.
TEST(KeyPhase, CodeTwoFiftyFiveHasNoPreviousStateAndOnlyEverIsPressed) {
    zqut_InputSnapshot down;
    down.keys[255] = 1;
    zqut_RecordPreviousStates(down);
    zqut_RecordPreviousStates(down);
    EXPECT_EQ(zqut_KeyState(255), Pressed);
    zqut_RecordPreviousStates(zqut_InputSnapshot());
    EXPECT_EQ(zqut_KeyState(255), Idle);
}

TEST(KeyPhase, KeysAndButtonsOutsideTheTablesAreIdle) {
    zqut_InputSnapshot everything;
    for (auto& key : everything.keys)
        key = 1;
    for (auto& key : everything.namedKeys)
        key = 1;
    for (auto& button : everything.buttons)
        button = 1;
    zqut_RecordPreviousStates(everything);
    // The second recording puts the down state on both sides of the comparison, so valid entries
    // read Held, as the last two checks confirm, while indexes outside must still read Idle.
    zqut_RecordPreviousStates(everything);
    for (const int outside : {-1, static_cast<int>(zq_NamedKeyCount), INT_MIN, INT_MAX}) {
        EXPECT_EQ(zqut_SpecialKeyState(outside), Idle) << outside;
        EXPECT_FALSE(zqut_NamedKeyDown(outside)) << outside;
    }
    for (const int outside : {-1, 3, INT_MIN, INT_MAX})
        EXPECT_EQ(zqut_MouseButtonState(outside), Idle) << outside;
    EXPECT_EQ(zqut_SpecialKeyState(F12), Held);
    EXPECT_EQ(zqut_MouseButtonState(1), Held);
}

} // namespace
