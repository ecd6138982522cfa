#pragma once

#include "app/Application.h"
#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "game/BoxCollider.h"
#include "game/CubicModel.h"
#include "math/Vector.h"

#include <cstdint>

// The game: a player's sphere on a stage of blocks and spheres, moved by the arrow keys,
// jumping with Z under a stepped gravity, stopped by the ground and the blocks, making the
// spheres it touches vanish, with music and sounds on the keyboard. All speeds are in world
// units per frame.
class Game : public zqut_Application {
public:
    Game() = default;

    // Configures and shows the windows, builds the stage, the camera rig and the sounds;
    // called once before run.
    void setup();
    // The frame loop; returns once the window is gone. The picture of a frame shows the
    // state the previous frame's simulation left.
    void run();
    // One frame of simulation: move keys, jump, collisions, the move, support, spheres, sounds.
    void simulateFrame();

    void loadSounds();
    void updateJump();
    void collideWithBlocks();
    void checkSupport();
    void touchSpheres();
    void updateSounds();

    enum : std::int32_t { Grounded = 0, Rising = 1, Falling = 2 };

    zqut_SphereModel player;
    zqut_BlockModel ground;
    zqut_ConeModel cameraRig; // an empty model the scene is seen through; never drawn
    zqut_SphereModel spheres[5];
    zqut_BlockModel blocks[5];
    zq_Vector correction;
    zq_Vector velocity;
    std::int32_t jumpState = Grounded;
    zq_AudioStream bgm;
    zq_AudioWavBuffer se0;
    zq_AudioWavBuffer se1;
    zq_AudioWavBuffer se2;
    bool bgmPlaying = false;
    bool se0Playing = false;
    bool se1Playing = false;
    bool se2Playing = false;

private:
    // Whether the player's sphere moving by `motion` touches the box; `correction` then holds
    // the push-back.
    bool sweep(zqut_BoxCollider& collider, const zq_Vector& motion);
};
