#pragma once

#include "render/GraphicsEngine.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "tests/support/Image.h"
#include "tests/support/Process.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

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

    // One frame, which must not misuse OpenGL; its picture then, in `frame`.
    void draw() {
        engine.drawFrame(false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the frame misused OpenGL";
        frame = gl.readImage();
    }

    // (x, y) from the top left of the last frame's picture.
    Rgba at(int x, int y) const { return frame.at(x, y); }

    OffscreenGL gl;
    zq_GraphicsEngine engine;
    zq_Scene scene;
    Image frame;

private:
    std::string prefix;
};
