#pragma once

#include "bench/peers/PeerScene.h"
#include "tools/offscreen/OffscreenGL.h"

#include <memory>

#include <osg/ref_ptr>

namespace osgViewer {
class Viewer;
}

// OpenSceneGraph 3.6 drawing the scene as its users would: one geometry under a transform per
// model, the material, light, light model and culling set once on the root, the light placed
// in the world by a light source, no head light. The viewer is embedded in a context of its own
// and runs single-threaded.
class OsgPeer final : public RenderPeer {
public:
    explicit OsgPeer(const PeerScene& scene);
    ~OsgPeer() override;

    bool ok() const override { return context.ok() && viewer; }
    const std::string& problem() const override { return context.problem(); }
    void makeCurrent() override { context.makeCurrent(); }
    void release() override { context.release(); }
    void drawFrame() override;
    std::vector<std::uint8_t> readPixels() override { return context.readPixels(); }

private:
    OffscreenGL context;
    osg::ref_ptr<osgViewer::Viewer> viewer;
};
