#pragma once

#include "render/GraphicsEngine.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "tests/support/Process.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// An engine drawing a scene into an offscreen context; the scene's internal camera sits at the
// origin looking down -z. A test that fails leaves its last picture in the test output, named
// after the fixture's prefix and the test.
class OffscreenEngineTest : public ::testing::Test {
protected:
    OffscreenEngineTest(int width, int height, std::string picturePrefix)
        : gl(width, height), prefix(std::move(picturePrefix)) {}

    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.problem();
        zq_SetupPresetMaterials();
        engine.attach(gl.width(), gl.height());
        engine.setDisplayLink(&scene);
        engine.initGL();
    }

    void TearDown() override {
        if (HasFailure()) {
            const std::string name =
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
            gl.savePng(testOutputPath(prefix + "-" + name + ".png"));
        }
    }

    // One frame, which must not misuse OpenGL; its pixels then, rows from the top.
    void draw() {
        engine.drawFrame(false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the frame misused OpenGL";
        pixels = gl.readPixels();
    }

    OffscreenGL gl;
    zq_GraphicsEngine engine;
    zq_Scene scene;
    std::vector<std::uint8_t> pixels;

private:
    std::string prefix;
};
