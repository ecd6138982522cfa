// Streamed music and a positional sound: the music is decoded piece by piece while it plays,
// a ringing sample loops at the red sphere, and the listener (the blue head, its nose in
// front) walks round it,
// so the ring moves from ear to ear and grows and fades with the distance. The camera looks
// on from above. The sound files are the game's, found beside the program as the game finds
// them; without them the example runs silent.
#pragma once

#include "app/Application.h"
#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "scene/PresetMaterials.h"
#include "shape/IndexFaceSet.h"

#include <cmath>
#include <cstdio>

class MusicWalk : public zqut_Application {
public:
    // Set-up: the scene, then the two sounds and the listener.
    void setUp() {
        resizeWindow(640, 480);
        setBackgroundColor(0.9, 0.88, 0.8);
        showAxesAndGrid(zqut_GuideGridXZ);

        sourceShape.makeSphere(16, 6);
        source.setShape(&sourceShape);
        source.setMaterial(zqMaterial::Red());
        source.setSmoothMode(true);
        addModel(&source);
        // The listener: a head with its nose along its line of sight (-z), a child that turns
        // with it.
        headShape.makeBlock(8, 8, 8);
        listener.setShape(&headShape);
        listener.setMaterial(zqMaterial::Blue());
        noseShape.makeBlock(3, 3, 6);
        nose.setShape(&noseShape);
        nose.setMaterial(zqMaterial::Blue());
        nose.setParent(&listener);
        nose.glMoveTo(0, 0, -7);
        addModel(&listener);
        addModel(&nose);
        camera.glMoveTo(0, 80, 100);
        camera.glFocus(0, 0, 0);
        show();

        // The music streams without a position; the sample sounds from where the sphere is,
        // heard 40 units away at its own loudness.
        if (!music.open("BGM/stage_01.ogg") || !ring.open("SE/iPhone.wav"))
            std::fprintf(stderr, "music_walk: the sound files are not beside the program\n");
        music.setLoopMode(true);
        ring.setLoopMode(true);
        ring.setPosition(0, 0, 0);
        ring.setReferenceDistance(40);
        zq_AudioBase::setListenerModel(listener); // heard from its position and heading
        update();
    }

    // Update: the listener takes a step along its circle, facing the sphere, and each play
    // refills the sounds' queues: audio advances only through these calls.
    void update() {
        const double around = 0.01 * frame++;
        listener.glMoveTo(50 * std::cos(around), 0, 50 * std::sin(around));
        listener.glFocus(0, 0, 0);
        music.play();
        ring.play();
    }

private:
    zq_IndexFaceSet sourceShape;
    zq_IndexFaceSet headShape;
    zq_IndexFaceSet noseShape;
    zq_Model source;
    zq_Model listener;
    zq_Model nose;
    zq_AudioStream music;
    zq_AudioWavBuffer ring;
    int frame = 0;
};
