#pragma once

#include "bench/peers/OffscreenPeer.h"

#include <memory>

#include <osg/ref_ptr>

namespace osgViewer {
class Viewer;
}

// OpenSceneGraph 3.6 drawing the scene as its users would: one geometry under a transform per
// model, the material, light, light model and culling set once on the root, the light placed
// in the world by a light source, no head light. The viewer is embedded in a context of its own
// and runs single-threaded.
class OsgPeer final : public OffscreenPeer {
public:
    explicit OsgPeer(const PeerScene& scene);
    ~OsgPeer() override;

    bool ok() const override { return context.ok() && viewer; }
    void drawFrame() override;

private:
    osg::ref_ptr<osgViewer::Viewer> viewer;
};
