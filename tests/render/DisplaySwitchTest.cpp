// Alone in its executable: with a single engine in the process the engine applies projection
// and fog only when it sees another display, which is what this test is about.
#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Projection.h"
#include "scene/Scene.h"
#include "shape/IndexFaceSet.h"
#include "tests/support/Process.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int size = 32;

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(const OffscreenGL& gl, int x, int y) {
    const std::vector<std::uint8_t> pixels = gl.readPixels();
    const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

::testing::AssertionResult isColour(Pixel p, int r, int g, int b) {
    if (std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

TEST(DisplaySwitch, ANewSceneWithTheOldOnesIdAndCountGetsItsOwnProjectionAndFog) {
    OffscreenGL gl(size, size);
    ASSERT_TRUE(gl.ok()) << gl.problem();
    zq_GraphicsEngine engine;
    engine.attach(size, size);
    engine.initGL();

    zq_IndexFaceSet square;
    const std::vector<zq_Vector> corners = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const std::vector<std::vector<std::int32_t>> faces = {{1, 2, 3, 4}};
    ASSERT_TRUE(square.buildMesh(&corners, &faces));
    zq_Model model(&square);
    model.glMoveTo(0, 0, -50);
    zq_Material white;
    white.setAmbient(1, 1, 1);
    model.setMaterial(white);

    // Orthographic, four units wide: the square covers the middle half of the picture, and
    // a fog ending at distance 1 paints it red.
    auto first = std::make_unique<zq_Scene>();
    const zq_Ortho ortho(-2, 2, -2, 2, 0, 100);
    first->setProjection(&ortho);
    first->setFogMode(zq_Fog::Linear);
    first->setFogRange(0, 1);
    first->setFogColor(1.0, 0.0, 0.0, 1.0);
    first->addModel(&model);
    engine.setDisplayLink(first.get());
    engine.drawFrame(false);
    ASSERT_TRUE(isColour(pixelAt(gl, size / 2 + 6, size / 2), 255, 0, 0));

    const std::int32_t id = first->getDisplayID();
    first.reset();
    zq_Scene second;
    ASSERT_EQ(second.getDisplayID(), id) << "a destroyed scene's ID is given out again";
    const zq_Perspective perspective;
    second.setProjection(&perspective);
    ASSERT_EQ(second.getChangeCount(), 1);
    // As if another window had drawn the new scene first and taken its fog change.
    second.takeFogChange();
    second.addModel(&model);
    engine.setDisplayLink(&second);
    engine.drawFrame(false);
    // Fifty units away in the 40 degree perspective the square is about two pixels wide.
    EXPECT_TRUE(isColour(pixelAt(gl, size / 2, size / 2), 255, 255, 255)) << "no fog";
    EXPECT_TRUE(isColour(pixelAt(gl, size / 2 + 6, size / 2), 0, 0, 0)) << "perspective";
    if (HasFailure())
        gl.savePng(testOutputPath("render-display-switch.png"));
}

} // namespace
