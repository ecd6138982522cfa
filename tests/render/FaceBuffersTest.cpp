/*
 * Checks when a shape's faces are sent to the OpenGL context, when the copy kept there is reused
 * and when it is dropped. The engine tests put smooth squares into the scene, draw frames, then
 * read a pixel on either side of the picture and the two counters of the engine's buffers. The
 * pixels show that the current geometry was drawn, the counters how often it had to be sent. The
 * upload count keeps adding up across contexts, while the shape count falls when a copy goes. The
 * last test drives a buffers object of its own, without the engine.
 */
#include "render/FaceBuffers.h"

#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Scene.h"
#include "shape/IndexFaceSet.h"
#include "tests/render/OffscreenEngineTest.h"
#include "tests/support/Image.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int size = 64;
constexpr Rgba background{0, 0, 0};
constexpr Rgba red{255, 0, 0};

// With no light in the scene a face shows its material's ambient colour, so setting that alone
// fixes the pixel a test expects.
zq_Material flat(double r, double g, double b) {
    zq_Material material;
    material.setAmbient(r, g, b);
    return material;
}

// A square of side 2 facing the camera, its centre at x = centreX in the plane z = 0.
void makeSquare(zq_IndexFaceSet& shape, double centreX) {
    const std::vector<zq_Vector> corners = {
        {centreX - 1, -1, 0}, {centreX + 1, -1, 0}, {centreX + 1, 1, 0}, {centreX - 1, 1, 0}};
    // buildMesh numbers the corners from 1, while setVertexPos below counts vertices from 0.
    const std::vector<std::vector<std::int32_t>> faces = {{1, 2, 3, 4}};
    ASSERT_TRUE(shape.buildMesh(&corners, &faces));
}

// Smooth, unlit models: the faces that keep a copy of their draw in the context.
class FaceBuffersTest : public OffscreenEngineTest {
protected:
    FaceBuffersTest() : OffscreenEngineTest(size, size, "face-buffers") {}

    // A smooth model of the shape 10 in front of the camera, where a unit is 8.8 pixels.
    zq_Model& addModel(zq_IndexFaceSet& shape, const zq_Material& material) {
        // The scene gets the model's address, and the unique_ptr keeps that address unchanged when
        // the vector grows.
        models.push_back(std::make_unique<zq_Model>(&shape));
        zq_Model& model = *models.back();
        model.glMoveTo(0, 0, -10);
        model.setSmoothMode(true);
        model.setMaterial(material);
        scene.addModel(&model);
        return model;
    }

    // 16 pixels are 16 / 8.8 = 1.8 units, which lies inside a square centred at x = -2.5, as that
    // one spans -3.5 to -1.5.
    Rgba left() const { return at(size / 2 - 16, size / 2); }
    Rgba right() const { return at(size / 2 + 16, size / 2); }
    const zq_FaceBuffers& buffers() const { return engine.getFaceBuffers(); }

    std::vector<std::unique_ptr<zq_Model>> models;
};

TEST_F(FaceBuffersTest, AShapeThatStaysIsSentOnce) {
    zq_IndexFaceSet square;
    makeSquare(square, -2.5);
    addModel(square, flat(1, 0, 0));
    for (int round = 0; round < 3; ++round) {
        draw();
        EXPECT_TRUE(near(left(), red, 3)) << left();
        EXPECT_TRUE(near(right(), background, 3)) << right();
    }
    EXPECT_EQ(buffers().shapeCount(), 1u);
    EXPECT_EQ(buffers().uploadCount(), 1u);
}

TEST_F(FaceBuffersTest, AShapeThatChangesEveryFrameIsDrawnAsItIsNow) {
    zq_IndexFaceSet square;
    makeSquare(square, -2.5);
    addModel(square, flat(1, 0, 0));
    for (int round = 0; round < 4; ++round) {
        const double side = round % 2 ? 2.5 : -2.5;
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // The corners are rewritten in place, so the shape keeps its identity and only its changed
        // geometry can show that the copy is out of date.
        for (std::int32_t vertex = 0; vertex < 4; ++vertex)
            ASSERT_TRUE(
                square.setVertexPos(vertex, {side + corners[vertex][0], corners[vertex][1], 0}));
        draw();
        EXPECT_TRUE(near(side < 0 ? left() : right(), red, 3)) << "frame " << round;
        EXPECT_TRUE(near(side < 0 ? right() : left(), background, 3)) << "frame " << round;
    }
    EXPECT_EQ(buffers().uploadCount(), 4u);
}

TEST_F(FaceBuffersTest, ANewShapeWhereOneWentIsSentAnew) {
    // Built alike, both shapes show the same geometry change count: only their identity
    // tells them apart.
    std::optional<zq_IndexFaceSet> storage(std::in_place);
    makeSquare(*storage, -2.5);
    zq_Model& model = addModel(*storage, flat(1, 0, 0));
    draw();
    ASSERT_TRUE(near(left(), red, 3)) << left();
    storage.reset();
    // The optional builds the second shape in its own storage, so it has the very address of the
    // first one. A copy looked up by address and change count would be taken for the new shape's
    // and show the square on the left.
    storage.emplace();
    makeSquare(*storage, 2.5);
    model.setShape(&*storage);
    draw();
    EXPECT_TRUE(near(right(), red, 3)) << right();
    EXPECT_TRUE(near(left(), background, 3)) << left();
}

TEST_F(FaceBuffersTest, LinesAfterBufferedFacesReadTheirOwnIndices) {
    zq_IndexFaceSet faces;
    makeSquare(faces, -2.5);
    addModel(faces, flat(1, 0, 0));
    zq_IndexFaceSet edges;
    makeSquare(edges, 2.5);
    zq_Model& lines = addModel(edges, flat(0, 1, 0));
    lines.setDrawMode(zq_DrawLines);
    lines.setWidth(3);
    // While an element buffer is bound, OpenGL takes an index pointer as an offset into that
    // buffer, so a binding left over from the red faces would spoil indices read from memory.
    draw();
    EXPECT_TRUE(near(left(), red, 3)) << left();
    // The right square's top edge, 9 pixels above the centre row.
    EXPECT_TRUE(near(at(size / 2 + 16, size / 2 - 9), {0, 255, 0}, 40))
        << at(size / 2 + 16, size / 2 - 9);
}

TEST_F(FaceBuffersTest, CopiesGoWithTheirShapeAndWithTheContext) {
    auto gone = std::make_unique<zq_IndexFaceSet>();
    makeSquare(*gone, 2.5);
    zq_Model& goneModel = addModel(*gone, flat(1, 0, 0));
    zq_IndexFaceSet kept;
    makeSquare(kept, -2.5);
    addModel(kept, flat(1, 0, 0));
    draw();
    ASSERT_EQ(buffers().shapeCount(), 2u);
    // The model leaves the scene before its shape is destroyed, so that the next frame does not
    // reach the dead shape.
    scene.removeModel(&goneModel);
    gone.reset();
    draw();
    EXPECT_EQ(buffers().shapeCount(), 1u);

    engine.releaseContext(); // as the window does when its context is rebuilt
    EXPECT_EQ(buffers().shapeCount(), 0u);
    engine.initGL();
    draw();
    EXPECT_TRUE(near(left(), red, 3)) << left();
    // Two uploads in the first frame, none in the second, and one for the remaining shape in the
    // renewed context make 3.
    EXPECT_EQ(buffers().uploadCount(), 3u);

    engine.forgetContext(); // a context that is gone: nothing to delete in it
    EXPECT_EQ(buffers().shapeCount(), 0u);
    draw();
    EXPECT_TRUE(near(left(), red, 3)) << left();
    EXPECT_EQ(buffers().uploadCount(), 4u);
}

TEST_F(FaceBuffersTest, AnErrorLeftByEarlierCallsDoesNotRefuseTheCopy) {
    zq_IndexFaceSet square;
    makeSquare(square, -2.5);
    addModel(square, flat(1, 0, 0));
    glEnable(0xFFFF); // GL_INVALID_ENUM, pending when the frame begins
    // An OpenGL error stays pending until glGetError fetches it, and draw() expects none after the
    // frame. The frame therefore has to clear this one as well as not blame its own upload for it.
    draw();
    EXPECT_TRUE(near(left(), red, 3)) << left();
    EXPECT_EQ(buffers().uploadCount(), 1u);
    EXPECT_EQ(buffers().shapeCount(), 1u);
    draw();
    EXPECT_EQ(buffers().uploadCount(), 1u);
}

TEST_F(FaceBuffersTest, ArraysShorterThanTheDrawAreNeverSent) {
    zq_IndexFaceSet square;
    makeSquare(square, -2.5);
    zq_FaceBuffers copies;
    // Multiplied by the size of an index, this count would wrap around, so a size check on the
    // product could let it pass.
    EXPECT_FALSE(copies.draw(square, GL_QUADS, std::numeric_limits<std::size_t>::max()));
    EXPECT_FALSE(copies.draw(square, GL_QUADS, square.getFaceIndices().size() + 1));
    // With the normals gone the index count fits again, and the draw must be refused for the
    // missing array alone.
    square.discardNormals();
    EXPECT_FALSE(copies.draw(square, GL_QUADS, square.getFaceIndices().size()));
    EXPECT_EQ(copies.shapeCount(), 0u);
    EXPECT_EQ(copies.uploadCount(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
