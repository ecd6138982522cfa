#pragma once

#include "bench/peers/OffscreenPeer.h"

// The reference: the scene in a fresh context of its own, drawn by the fewest OpenGL 1.x calls
// that make the picture. The state a hand-written program sets once is set at construction;
// each frame clears, loads the camera, places the light, sets the one material and then per
// model loads its matrix, points at its arrays and draws its triangles.
class PlainPeer final : public OffscreenPeer {
public:
    explicit PlainPeer(const PeerScene& scene);

    void drawFrame() override;

private:
    const PeerScene& scene;
};
