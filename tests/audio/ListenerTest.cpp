/*
 * Checks where playing a sound puts the OpenAL listener and how loud each output channel then is.
 * A test hands a zq_Model to zq_AudioBase::setListenerModel, plays a sound, and either reads the
 * listener back from OpenAL or measures samples rendered by the loopback device. The model is set
 * through a static call, so it is shared beyond the fixture and has to be cleared between tests.
 * Sounds given a position follow the model, while sounds without one leave the listener where it
 * was.
 */
#include "audio/AudioWavBuffer.h"
#include "model/Model.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CaseName.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

class ListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sound.open(
            writeTestFile(currentTestName() + ".wav", wavFileBytes(levelBlocks(20 * blockFrames)))
                .c_str()));
    }
    void TearDown() override { zq_AudioBase::clearListenerModel(); }

    // Declared before the sound so that it is built first and destroyed last: the sound still has
    // a device when its destructor runs.
    LoopbackAudio audio;
    zq_AudioWavBuffer sound;
};

void expectListenerAt(const zq_Vector& position, const zq_Vector& sight, const zq_Vector& up) {
    ALfloat x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, static_cast<float>(position.x));
    EXPECT_FLOAT_EQ(y, static_cast<float>(position.y));
    EXPECT_FLOAT_EQ(z, static_cast<float>(position.z));
    // OpenAL returns the orientation as six floats, the viewing direction followed by the up
    // vector, which is the order of the expected array.
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    const double expected[6] = {sight.x, sight.y, sight.z, up.x, up.y, up.z};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(orientation[i], expected[i], 1e-6) << "orientation " << i;
}

TEST_F(ListenerTest, PositionalSoundPutsTheListenerAtTheModelsGlobalPlacement) {
    zq_Model player;
    zq_Model rig;
    rig.glMoveTo(0, 100, 200);
    rig.glFocus(0, 0, 0);
    rig.setParent(&player, false);
    player.glMoveTo(30, 10, -5); // the rig follows its parent
    zq_AudioBase::setListenerModel(rig);
    sound.setPosition(0, 0, 0);
    ASSERT_TRUE(sound.play());
    expectListenerAt(rig.getInhPosition(), rig.getInhVec(), rig.getInhUpvec());
    // Pins the inherited value itself, 0 from the rig plus 30 from the player; the comparison
    // above would also pass if both sides had missed the parent.
    EXPECT_NEAR(rig.getInhPosition().x, 30.0, 1e-9);

    // Nothing has been rendered since the first play, so this play meets a sound that is still
    // running and must move the listener all the same.
    player.glMoveTo(-60, 10, 0);
    sound.play();
    expectListenerAt(rig.getInhPosition(), rig.getInhVec(), rig.getInhUpvec());
}

TEST_F(ListenerTest, ListenerStaysWithoutAModelAndForListenerRelativeSounds) {
    alListener3f(AL_POSITION, 1, 2, 3);
    sound.setPosition(0, 0, 0);
    ASSERT_TRUE(sound.play());
    // The position was set directly in OpenAL, and the orientation is OpenAL's default: looking
    // along -z with +y up.
    expectListenerAt({1, 2, 3}, {0, 0, -1}, {0, 1, 0});

    zq_Model elsewhere;
    elsewhere.glMoveTo(50, 0, 0);
    zq_AudioBase::setListenerModel(elsewhere);
    zq_AudioWavBuffer relative;
    ASSERT_TRUE(relative.open(
        writeTestFile(currentTestName() + ".wav", wavFileBytes(levelBlocks(blockFrames))).c_str()));
    ASSERT_TRUE(relative.play());
    expectListenerAt({1, 2, 3}, {0, 0, -1}, {0, 1, 0});
}

enum class Side { Left, Right, Centre };

struct PlacementCase {
    const char* name;
    bool positional;
    zq_Vector listener;
    zq_Vector focus; // the point the listener looks at
    Side louder;
};

// The source, when placed, stands at (100, 0, 0).
const PlacementCase placementCases[] = {
    {"SourceToTheRightOfTheListener", true, {0, 0, 0}, {0, 0, -1}, Side::Right},
    {"ListenerBeyondTheSource", true, {200, 0, 0}, {200, 0, -1}, Side::Left},
    {"ListenerFacingTheSource", true, {0, 0, 0}, {1, 0, 0}, Side::Centre},
    {"ListenerRelativeSoundIgnoresTheListener", false, {200, 0, 0}, {200, 0, -1}, Side::Centre},
};

class PlacementTest : public ListenerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, SoundComesFromTheSourcesSideOfTheListener) {
    const PlacementCase& row = GetParam();
    zq_Model listener;
    listener.glMoveTo(row.listener);
    listener.glFocus(row.focus);
    zq_AudioBase::setListenerModel(listener);
    if (row.positional) {
        sound.setPosition(100, 0, 0);
        // In the positional rows the listener is 100 away from the source, so at this reference
        // distance the gain is still full and direction alone separates the channels.
        sound.setReferenceDistance(100);
    }
    const PlayRun run = playInSlices(sound, audio, 2, 2048);
    const double left = rms(run.out.left, 0, 4096);
    const double right = rms(run.out.right, 0, 4096);
    // Two silent channels would pass the Centre check, since 0 is near 0.
    ASSERT_GT(left + right, 0.0);
    switch (row.louder) {
    case Side::Left:
        EXPECT_GT(left, 2 * right);
        break;
    case Side::Right:
        EXPECT_GT(right, 2 * left);
        break;
    case Side::Centre:
        EXPECT_NEAR(left, right, 1e-3 * left);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest, ::testing::ValuesIn(placementCases),
                         CaseName());

TEST_F(ListenerTest, ReferenceDistanceIsWhereTheGainStartsToFall) {
    zq_Model listener;
    zq_AudioBase::setListenerModel(listener);
    sound.setPosition(0, 0, -200);
    const auto levelWith = [&](double referenceDistance) {
        // Ends the previous run first, so that each level is measured over the first 2048 frames
        // of a new play.
        sound.end();
        sound.setReferenceDistance(referenceDistance);
        return rms(playInSlices(sound, audio, 1, 2048).out.left, 0, 2048);
    };
    const double full = levelWith(200);
    ASSERT_GT(full, 0.0);
    // The source at distance 200 is nearer than 400, and being inside the reference distance must
    // not make it louder than full gain.
    EXPECT_NEAR(levelWith(400), full, 1e-6);
    // Inverse distance: 100 / (100 + (200 - 100)).
    const double half = levelWith(100);
    EXPECT_NEAR(half, full / 2, 1e-3 * full);

    // What OpenAL would refuse keeps the previous distance and place.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The distance of 100 from the last accepted call still applies, hence half the level again.
    EXPECT_NEAR(levelWith(nan), half, 1e-6);
    EXPECT_NEAR(levelWith(inf), half, 1e-6);
    sound.setPosition(nan, 0, 0);
    sound.setPosition(0, -inf, 0);
    EXPECT_NEAR(levelWith(100), half, 1e-6);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

} // namespace
