#pragma once

#include "bench/peers/PeerScene.h"

namespace irr {
class IrrlichtDevice;
}

// Irrlicht 1.8 drawing the scene as its users would: one mesh scene node per model with the
// material on it, a directional light scene node and a camera scene node, all drawn by the
// scene manager. Irrlicht's OpenGL driver makes its own GLX context on a window of its own, so
// this side needs an X display (the virtual one of a headless machine will do).
//
// Built as C++17 on its own: Irrlicht 1.8's headers are not valid C++20.
class IrrlichtPeer final : public RenderPeer {
public:
    explicit IrrlichtPeer(const PeerScene& scene);
    ~IrrlichtPeer() override;
    IrrlichtPeer(const IrrlichtPeer&) = delete;
    IrrlichtPeer& operator=(const IrrlichtPeer&) = delete;

    bool ok() const override { return device != nullptr; }
    const std::string& problem() const override { return failure; }
    void makeCurrent() override;
    void release() override;
    void drawFrame() override;
    std::vector<std::uint8_t> readPixels() override;

private:
    irr::IrrlichtDevice* device = nullptr;
    int width;
    int height;
    unsigned background;
    std::string failure;
};
