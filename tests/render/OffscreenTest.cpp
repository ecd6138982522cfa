/*
 * Checks the offscreen context that the picture tests draw into: the row order and colours of its
 * read-back, and that two contexts share neither picture nor state. Each picture is made with
 * clears alone, so the engine plays no part.
 */
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

TEST(OffscreenGL, ClearColourReadsBackTopDown) {
    OffscreenGL gl(8, 4);
    ASSERT_TRUE(gl.ok()) << gl.problem();
    glClearColor(0.3f, 0.6f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A red row at the bottom of the picture must come out last.
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts rows from the bottom and glClear respects the scissor box, so the second clear
    // reaches the bottom row alone.
    glScissor(0, 0, 8, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const auto pixels = gl.readPixels();
    ASSERT_EQ(pixels.size(), 8u * 4u * 4u);
    // 0.3 * 255 is 76.5, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR(pixels[0], 76, 1);
    EXPECT_NEAR(pixels[1], 153, 1);
    EXPECT_NEAR(pixels[2], 204, 1);
    const std::size_t lastRow = 3 * 8 * 4;
    EXPECT_EQ(pixels[lastRow], 255);
    EXPECT_EQ(pixels[lastRow + 1], 0);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(std::string(renderer).find("llvmpipe"), std::string::npos) << renderer;
}

TEST(OffscreenGL, TwoContextsKeepTheirOwnPicturesAndStateAcrossSwitches) {
    OffscreenGL first(4, 4);
    OffscreenGL second(4, 4);
    ASSERT_TRUE(first.ok() && second.ok()) << first.problem() << second.problem();
    ASSERT_TRUE(first.makeCurrent());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Culling is off by default, so it serves as a mark of the first context's state.
    glEnable(GL_CULL_FACE);
    first.release();
    ASSERT_TRUE(second.makeCurrent());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "a fresh context starts at OpenGL's defaults";
    EXPECT_EQ(second.readPixels()[2], 255);

    ASSERT_TRUE(first.makeCurrent());
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    const auto pixels = first.readPixels();
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 0);
}
