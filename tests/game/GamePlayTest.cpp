/*
 * Plays the game inside the test process: keys go down and up through a separate X connection,
 * frames are stepped by hand, and the outcome is read from the player's position, velocity, jump
 * state and the scene's model list. A frame is nextFrame followed by simulateFrame, in that order.
 * The fixture sets the game up and runs two frames first, so the tests begin with a standing
 * player.
 */
#include "game/Game.h"
#include "tests/support/FltkWindows.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/XClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// The game with its scene in reach, driven frame by frame as its loop would.
class PlayedGame : public Game {
public:
    bool listed(const zq_Model& model) const {
        const zq_ModelList& list = scene.getModelList();
        // Compares addresses, so it finds this very object and not one that looks alike.
        return std::find(list.begin(), list.end(), &model) != list.end();
    }
};

class GamePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "no X display";
        game.setup();
        frames(2);
    }
    void TearDown() override {
        // The X server holds the keyboard state, so a key left down here could still be down for
        // the next test.
        for (const char* key : {"Left", "Right", "Up", "Down", "z"})
            display.keyUp(key);
        pumpEvents(0.02);
    }

    // A failed ASSERT returns from this helper only; the calling test carries on.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(game.nextFrame(false));
            game.simulateFrame();
        }
    }

    // One frame that is the first to see the keys down (or up): they went down after the
    // previous frame's look at the keyboard.
    void frameWith(std::initializer_list<const char*> down,
                   std::initializer_list<const char*> up = {}) {
        for (const char* key : down)
            ASSERT_TRUE(display.keyDown(key)) << key;
        for (const char* key : up)
            ASSERT_TRUE(display.keyUp(key)) << key;
        ASSERT_TRUE(game.nextFrame(false));
        game.simulateFrame();
    }

    zq_Vector at() const { return game.player.getInhPosition(); }

    XClient display; // the test's own connection, for the keyboard
    PlayedGame game;
};

TEST_F(GamePlayTest, StandingStillTheStageIsAsBuilt) {
    EXPECT_TRUE(sameVector(at(), {0, 10, 0}));
    EXPECT_EQ(game.jumpState, Game::Grounded);
    frames(10);
    EXPECT_TRUE(sameVector(at(), {0, 10, 0})) << "no drift without keys";
    EXPECT_TRUE(sameVector(game.velocity, {0, 0, 0}));
    // The camera keeps 100 above and 200 behind the player, whose centre rests at y = 10.
    EXPECT_TRUE(sameVector(game.cameraRig.getInhPosition(), {0, 110, 200}));
    const zq_Model* stage[] = {&game.player, &game.ground, &game.spheres[4], &game.blocks[0]};
    for (const zq_Model* model : stage)
        EXPECT_TRUE(game.listed(*model));
    EXPECT_FALSE(game.listed(game.cameraRig));
}

TEST_F(GamePlayTest, AnArrowMovesOneUnitPerFrameFromTheSecondFrameOn) {
    frameWith({"Right"});
    EXPECT_TRUE(sameVector(at(), {0, 10, 0})) << "the first frame reports Pressed";
    frames(5);
    // Six frames have run, but the one that reported Pressed did not move the player, so x is 5.
    EXPECT_TRUE(sameVector(at(), {5, 10, 0}));
    EXPECT_TRUE(sameVector(game.cameraRig.getInhPosition(), {5, 110, 200})) << "the camera follows";
}

TEST_F(GamePlayTest, OppositeArrowsTogetherMoveTowardsPlus) {
    frameWith({"Left", "Right", "Up", "Down"});
    frames(3);
    EXPECT_TRUE(sameVector(at(), {3, 10, 3}));
}

TEST_F(GamePlayTest, JumpRisesUnderSteppedGravityAndLandsAgain) {
    frameWith({"z"});
    EXPECT_DOUBLE_EQ(at().y, 18.0) << "pressing Z gives vy = 8 in that frame";
    EXPECT_EQ(game.jumpState, Game::Falling) << "nothing below: falling from the second frame";
    frameWith({}, {"z"});
    // Gravity has taken 0.5 off the speed: 10 + 8 = 18, then 18 + 7.5 = 25.5. At that rate the
    // player is back at 10 after 33 frames, so 60 more leave a margin.
    EXPECT_DOUBLE_EQ(at().y, 25.5) << "then 7.5";
    frames(60);
    EXPECT_NEAR(at().y, 10.0, 1e-6);
    EXPECT_EQ(game.jumpState, Game::Grounded);
}

TEST_F(GamePlayTest, ZWhileInTheAirDoesNotJumpAgain) {
    frameWith({"z"});
    frameWith({}, {"z"});
    frames(1);
    const double height = at().y;
    const double speed = game.velocity.y;
    frameWith({"z"});
    // A second jump would lift the player by 8 again; a rise below the last speed shows that
    // gravity simply went on.
    EXPECT_LT(at().y - height, speed) << "no new push upwards";
}

TEST_F(GamePlayTest, ABlockSideStopsThePlayer) {
    // Block 0 spans x -107.5 ... -92.5 around z = 50.
    game.player.glMoveTo(-140, 10, 50);
    frameWith({"Right"});
    frames(40);
    // Unhindered, 40 steps from -140 would reach -100. The block's near side at -107.5 less the
    // player's radius of 10 gives -117.5, and the tolerance is one step.
    EXPECT_NEAR(at().x, -117.5, 1.0);
    EXPECT_NEAR(at().y, 10.0, 1e-6);
}

TEST_F(GamePlayTest, ThePlayerLandsOnABlockAndWalksOnIt) {
    game.player.glMoveTo(-100, 40, 50);
    // Set by hand, so that the player starts this test already falling.
    game.jumpState = Game::Falling;
    frames(30);
    // The block's top at 15 plus the player's radius of 10.
    EXPECT_NEAR(at().y, 25.0, 1e-6);
    EXPECT_EQ(game.jumpState, Game::Grounded);
    frameWith({"Left"});
    frames(3);
    EXPECT_NEAR(at().y, 25.0, 1e-6);
    EXPECT_LT(at().x, -100.0);
}

TEST_F(GamePlayTest, WalkingOffTheGroundsEdgeThePlayerFalls) {
    game.player.glMoveTo(495, 10, 0);
    frameWith({"Right"});
    frames(40);
    EXPECT_EQ(game.jumpState, Game::Falling);
    EXPECT_LT(at().y, -20.0);
    EXPECT_GT(at().x, 520.0);
}

TEST_F(GamePlayTest, ATouchedSphereVanishesAndStaysGone) {
    EXPECT_TRUE(game.listed(game.spheres[0]));
    // 19.5 from the sphere's centre, just under the touching distance of 20.
    game.player.glMoveTo(-100 + 19.5, 10, -50);
    frames(1);
    EXPECT_FALSE(game.listed(game.spheres[0]));
    EXPECT_TRUE(game.listed(game.spheres[1]));
    frames(2);
    EXPECT_FALSE(game.listed(game.spheres[0]));
}

// The touch test is strict: a distance equal to the limit does not count.
TEST_F(GamePlayTest, SpheresExactlyTwentyApartDoNotTouch) {
    game.player.glMoveTo(-100 + 20, 10, -50);
    frames(1);
    EXPECT_TRUE(game.listed(game.spheres[0]));
}

} // namespace
