#include "game/Game.h"

#include "scene/PresetMaterials.h"
#include "window/NamedKey.h"

#include <FL/fl_ask.H>

#include <filesystem>
#include <string>

namespace {
constexpr double playerRadius = 10.0;
const zq_Vector supportProbe(0.0, -0.5, 0.0);

// The sound files lie beside the executable in a build tree, and in the data folder beside
// bin/ once installed; the working directory is the executable's folder by now.
std::string soundFolder() {
    std::error_code error;
    if (std::filesystem::is_directory("BGM", error))
        return "";
    return ZQ_INSTALLED_SOUNDS "/";
}
} // namespace

void Game::setup() {
    resizeWindow(800, 600);
    setBackgroundColor(0.3, 0.6, 0.8);
    setCameraControl(true);
    showAxesAndGrid(15);
    show();

    player.makeSphere(8, 10);
    player.radius = playerRadius;
    player.setMaterial(zqMaterial::Amber());
    player.glMoveTo(0, 10, 0);
    addModel(&player);

    ground.makeBlock(1000, 1, 1000);
    ground.collider.setSize(1000, 1, 1000);
    ground.collider.setModel(&ground);
    ground.glMoveTo(0, -0.5, 0);
    ground.setMaterial(zqMaterial::Brown());
    addModel(&ground);

    // The rig keeps its placement relative to the player: 100 above, 200 behind, looking at
    // the player's centre as it moves.
    cameraRig.glMoveTo(0, 100, 200);
    cameraRig.glFocus(0, 0, 0);
    cameraRig.setParent(&player, false);
    useCamera(&cameraRig);

    for (int i = 0; i < 5; ++i) {
        spheres[i].makeSphere(8, 10);
        spheres[i].radius = 10;
        spheres[i].glMoveTo(60 * i - 100, 10, -50);
        spheres[i].setMaterial(zqMaterial::Red());
        addModel(&spheres[i]);
    }
    for (int i = 0; i < 5; ++i) {
        blocks[i].makeBlock(15, 15, 15);
        blocks[i].collider.setSize(15, 15, 15);
        blocks[i].collider.setModel(&blocks[i]);
        blocks[i].glMoveTo(60 * i - 100, 7.5, 50);
        blocks[i].setMaterial(zqMaterial::Green());
        addModel(&blocks[i]);
    }

    jumpState = Grounded;
    velocity = zq_Vector(0, 0, 0);
    loadSounds();
}

void Game::loadSounds() {
    const std::string folder = soundFolder();
    if (!bgm.open((folder + "BGM/stage_01.ogg").c_str()))
        fl_message("bgm open() failed.");
    bgm.setLoopMode(true);
    if (!se0.open((folder + "drum/BDTIGHT2.wav").c_str()))
        fl_message("se0 open() failed.");
    if (!se1.open((folder + "drum/SDCRKRM.wav").c_str()))
        fl_message("se1 open() failed.");
    if (!se2.open((folder + "SE/iPhone.wav").c_str()))
        fl_message("se2 open() failed.");
    se2.setLoopMode(true);
    se2.setPosition(zq_Vector(0, 0, 0));
    se2.setReferenceDistance(100);
    zq_AudioBase::setListenerModel(cameraRig);
    bgmPlaying = false;
    se0Playing = false;
    se1Playing = false;
    se2Playing = false;
}

void Game::run() {
    while (nextFrame(false))
        simulateFrame();
}

void Game::simulateFrame() {
    velocity.x = 0;
    velocity.z = 0;
    // Only Held counts: the frame of the first press does not move the player, and where two
    // opposite keys are held the later test (Down, Right) wins.
    if (specialKeyState(Up) == Held)
        velocity.z = -1;
    if (specialKeyState(Down) == Held)
        velocity.z = 1;
    if (specialKeyState(Left) == Held)
        velocity.x = -1;
    if (specialKeyState(Right) == Held)
        velocity.x = 1;
    updateJump();
    collideWithBlocks();
    player.glTranslate(velocity);
    checkSupport();
    touchSpheres();
    updateSounds();
}

void Game::updateJump() {
    double& vy = velocity.y;
    switch (jumpState) {
    case Grounded:
        if (keyState('z') == Pressed) {
            jumpState = Rising;
            vy = 8;
        }
        break;
    case Rising:
        if (vy > 4)
            vy -= 1;
        else if (vy > 0)
            vy -= 0.5;
        else
            jumpState = Falling; // vy stays as it is this frame
        break;
    case Falling:
        vy -= vy > -4 ? 0.5 : 1.0;
        break;
    default:
        break;
    }
}

bool Game::sweep(zqut_BoxCollider& collider, const zq_Vector& motion) {
    return collider.sweptSphereTest(player.getInhPosition(), player.radius, motion, correction);
}

void Game::collideWithBlocks() {
    // Any contact, with a side too, counts as landing; later tests see the corrected motion.
    const auto land = [&] {
        velocity -= correction;
        velocity.y = 0;
        jumpState = Grounded;
    };
    if (sweep(ground.collider, velocity))
        land();
    for (zqut_BlockModel& block : blocks)
        if (sweep(block.collider, velocity))
            land();
}

void Game::checkSupport() {
    if (sweep(ground.collider, supportProbe))
        return;
    for (zqut_BlockModel& block : blocks)
        if (sweep(block.collider, supportProbe))
            return;
    jumpState = Falling;
}

void Game::touchSpheres() {
    const zq_Vector at = player.getInhPosition();
    for (zqut_SphereModel& sphere : spheres) {
        // A removed sphere stays in the array and keeps being tested; removing it again
        // changes nothing.
        if ((at - sphere.getInhPosition()).length() < sphere.radius + player.radius)
            removeModel(&sphere);
    }
}

void Game::updateSounds() {
    if (keyState('a') == Pressed) {
        se0Playing = true;
        se0.seek(0);
    }
    if (se0Playing)
        se0Playing = se0.play();
    if (keyState('s') == Pressed) {
        se1Playing = true;
        se1.seek(0);
    }
    if (se1Playing)
        se1Playing = se1.play();
    if (keyState(' ') == Pressed) {
        if (bgmPlaying) {
            bgmPlaying = false;
            bgm.pause();
        } else {
            bgmPlaying = true;
        }
    }
    if (bgmPlaying)
        bgmPlaying = bgm.play();
    if (specialKeyState(Enter) == Pressed) {
        if (se2Playing) {
            se2Playing = false;
            se2.pause();
        } else {
            se2Playing = true;
        }
    }
    if (se2Playing)
        se2Playing = se2.play();
}
