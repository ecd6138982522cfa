// Alone in its executable: the engine re-applies the projection every frame once a second
// engine exists in the process, so this must run with exactly one engine attached first.
#include "render/GraphicsEngine.h"
#include "scene/Projection.h"
#include "scene/Scene.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

bool projectionIsIdentity() {
    GLdouble matrix[16];
    glGetDoublev(GL_PROJECTION_MATRIX, matrix);
    for (int i = 0; i < 16; ++i)
        if (matrix[i] != (i % 5 == 0 ? 1.0 : 0.0))
            return false;
    return true;
}

// Loads identity into the projection, so that a frame that leaves it shows it was not set.
void spoilProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST(GraphicsEngine, ProjectionIsSetOnlyWhenItChangesUntilASecondEngineAppears) {
    OffscreenGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.problem();
    zq_Scene scene;
    zq_GraphicsEngine engine;
    engine.attach(32, 32);
    ASSERT_EQ(zq_GraphicsEngine::contextGeneration(), 2);
    engine.setDisplayLink(&scene);
    engine.initGL();

    engine.drawFrame(false);
    EXPECT_FALSE(projectionIsIdentity()) << "the first frame sets the projection";
    spoilProjection();
    engine.drawFrame(false);
    EXPECT_TRUE(projectionIsIdentity()) << "an unchanged display sets nothing";

    const zq_Ortho ortho(-1, 1, -1, 1, 0, 10);
    scene.setProjection(&ortho);
    engine.drawFrame(false);
    EXPECT_FALSE(projectionIsIdentity()) << "a new projection is applied";
    spoilProjection();
    engine.drawFrame(false);
    EXPECT_TRUE(projectionIsIdentity()) << "once, not on every frame after it";

    engine.resize(32, 32);
    engine.drawFrame(false);
    EXPECT_FALSE(projectionIsIdentity()) << "a resize sets it again";

    zq_GraphicsEngine second;
    second.attach(16, 16);
    spoilProjection();
    engine.drawFrame(false);
    EXPECT_FALSE(projectionIsIdentity()) << "with two engines every frame sets it";
    spoilProjection();
    engine.drawFrame(false);
    EXPECT_FALSE(projectionIsIdentity());
}

} // namespace
