#pragma once

#include "bench/peers/PeerScene.h"
#include "tools/offscreen/OffscreenGL.h"

// The reference: the scene in a fresh context of its own, drawn by the fewest OpenGL 1.x calls
// that make the picture. The state a hand-written program sets once is set at construction;
// each frame clears, loads the camera, places the light, sets the one material and then per
// model loads its matrix, points at its arrays and draws its triangles.
class PlainPeer final : public RenderPeer {
public:
    explicit PlainPeer(const PeerScene& scene);

    bool ok() const override { return context.ok(); }
    const std::string& problem() const override { return context.problem(); }
    void makeCurrent() override { context.makeCurrent(); }
    void release() override { context.release(); }
    void drawFrame() override;
    std::vector<std::uint8_t> readPixels() override { return context.readPixels(); }

private:
    const PeerScene& scene;
    OffscreenGL context;
};
