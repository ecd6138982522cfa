#pragma once

#include "bench/peers/PeerScene.h"
#include "tools/offscreen/OffscreenGL.h"

// A side that draws into an offscreen context of its own, of the scene's size.
class OffscreenPeer : public RenderPeer {
public:
    bool ok() const override { return context.ok(); }
    const std::string& problem() const override { return context.problem(); }
    void makeCurrent() override { context.makeCurrent(); }
    void release() override { context.release(); }
    std::vector<std::uint8_t> readPixels() override { return context.readPixels(); }

protected:
    OffscreenPeer(int width, int height) : context(width, height) {}

    OffscreenGL context;
};
