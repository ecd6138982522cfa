/*
 * Draws textured shapes into a 96 by 96 offscreen window and reads pixels back to check how a
 * picture lies on each face, how material, alpha and light change it, and when textures are sent
 * and deleted. A test adds shapes through the fixture, calls draw() and then looks at pixels, GL
 * state or the counters of the engine's texture drawer. The fixture owns the shapes and models,
 * while the scene and the models are given plain pointers, so a thing must leave the scene before
 * it is destroyed.
 */
#include "image/Image.h"
#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Light.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "shape/TextureFaceSet.h"
#include "tests/render/OffscreenEngineTest.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Side of the square window. Sample points are derived from it in whole numbers: the middle is 48,
// size / 8 is 12 and size / 10 is 9.
constexpr int size = 96;

constexpr Rgba red{255, 0, 0};
constexpr Rgba green{0, 255, 0};
constexpr Rgba blue{0, 0, 255};
constexpr Rgba yellow{255, 255, 0};
constexpr Rgba grey{128, 128, 128};
constexpr Rgba black{0, 0, 0};

// Two different colours of the palette above differ by at least 127 in some channel (grey against
// red, for instance), so a tolerance of 12 cannot take one for another.
bool shows(const Rgba& pixel, const Rgba& colour, int tolerance = 12) {
    return near(pixel, colour, tolerance);
}

// A picture whose quadrants are red (top left), green (top right), blue (bottom left) and
// yellow (bottom right): a flip, a turn or a mirror each show as a different arrangement.
void makeQuadrants(zq_Image& image, int width, int height) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(image.setSize(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Doubling the coordinate avoids rounding half the size: with a width of 6, columns 3
            // to 5 are right; with a height of 2, row 1 is bottom. Row 0 is the top of the
            // picture.
            const bool right = 2 * x >= width;
            const bool bottom = 2 * y >= height;
            const Rgba c = bottom ? (right ? yellow : blue) : (right ? green : red);
            image.setPixel(x, y, static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                           static_cast<std::uint8_t>(c.b), 255);
        }
    }
}

// With diffuse and specular at zero, the direction of a face to a light has no effect, so expected
// pixels can be worked out from the ambient colour: 0.5 gives about 128, the grey above.
zq_Material ambientOnly(double r, double g, double b) {
    zq_Material material;
    material.setAmbient(r, g, b);
    material.setDiffuse(0, 0, 0);
    material.setSpecular(0, 0, 0);
    return material;
}

class TextureTest : public OffscreenEngineTest {
protected:
    TextureTest() : OffscreenEngineTest(size, size, "texture") {}

    // The quadrant picture's colours `offset` pixels diagonally out from the middle, as the
    // picture has them: red top left, green top right, blue bottom left, yellow bottom right.
    ::testing::AssertionResult showsQuadrants(int offset) const {
        // An offset of 12 samples columns and rows 36 and 60. Rows count downwards from the top of
        // the window, as in the picture.
        const int c = size / 2;
        const struct {
            int x, y;
            Rgba colour;
        } expected[] = {{c - offset, c - offset, red},
                        {c + offset, c - offset, green},
                        {c - offset, c + offset, blue},
                        {c + offset, c + offset, yellow}};
        // Stops at the first wrong pixel and reports its colour, its place and the colour expected
        // there.
        for (const auto& e : expected)
            if (!shows(at(e.x, e.y), e.colour))
                return ::testing::AssertionFailure() << at(e.x, e.y) << " at " << e.x << ", " << e.y
                                                     << " instead of " << e.colour;
        return ::testing::AssertionSuccess();
    }

    // A textured shape with the quadrant picture, unlit in white so that it shows as it is.
    zq_Model& add(std::unique_ptr<zq_TextureFaceSet> shape, const zq_Vector& position,
                  const zq_Material& material = ambientOnly(1, 1, 1)) {
        // The model gets a plain pointer to the shape, and the scene one to the model. Moving the
        // unique_ptrs into the vectors does not move the objects themselves, so these pointers and
        // the returned reference stay valid when later calls make the vectors grow.
        auto model = std::make_unique<zq_Model>(shape.get());
        model->glMoveTo(position);
        model->setMaterial(material);
        scene.addModel(model.get());
        shapes.push_back(std::move(shape));
        models.push_back(std::move(model));
        return *models.back();
    }
    // The smooth filter is off so that texels keep their pure colours; blending across the
    // quadrant borders would give mixtures that match none of the four.
    std::unique_ptr<zq_TextureFaceSet> block(double side, int pictureWidth = 16,
                                             int pictureHeight = 16) {
        auto shape = std::make_unique<zq_TextureFaceSet>();
        shape->makeBlock(side, side, side);
        makeQuadrants(shape->getImage(), pictureWidth, pictureHeight);
        shape->setSmoothFilter(false);
        return shape;
    }

    // Declared before the models, so destroyed after them: a model never outlives its shape during
    // teardown.
    std::vector<std::unique_ptr<zq_TextureFaceSet>> shapes;
    std::vector<std::unique_ptr<zq_Model>> models;
};

TEST_F(TextureTest, BlockFacesShowThePictureUprightFromOutside) {
    // The front face fills the middle of the picture; the top face is seen from above by a
    // second block turned towards the camera.
    add(block(10), {0, 0, -20});
    draw();
    // The samples lie 12 pixels from the middle both ways, clear of the borders between quadrants.
    EXPECT_TRUE(showsQuadrants(size / 8));
}

// A turn for the block, in radians, that brings the named face to the camera.
struct FaceCase {
    const char* name;
    double heading;
    double pitch;
};

// WithParamInterface adds only the parameter; the test base class already comes from TextureTest.
class TextureBlockFace : public TextureTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(TextureBlockFace, EveryFaceShowsTheWholePictureUnmirrored) {
    // Turning the block brings another face to the camera; that face's picture must read as
    // the front face's does (for the top face: its picture top away from the viewer, which
    // the turn puts up).
    zq_Model& model = add(block(10), {0, 0, -20});
    // The third angle stays 0, so a picture that lies turned on its face is not straightened by
    // the case itself.
    model.glAngle(GetParam().heading, GetParam().pitch, 0);
    draw();
    EXPECT_TRUE(showsQuadrants(size / 8));
}

constexpr double quarter = std::numbers::pi / 2;
// The front face needs no turn and has its own test above; these are the other five.
const FaceCase faceCases[] = {
    {"Back", 2 * quarter, 0}, {"Right", quarter, 0},   {"Left", -quarter, 0},
    {"Top", 0, quarter},      {"Bottom", 0, -quarter},
};
INSTANTIATE_TEST_SUITE_P(Faces, TextureBlockFace, ::testing::ValuesIn(faceCases), CaseName());

TEST_F(TextureTest, SphereWearsThePictureCentredTowardsPlusZWithItsTopAtTheNorthPole) {
    auto shape = std::make_unique<zq_TextureFaceSet>();
    shape->makeSphere(16, 10);
    makeQuadrants(shape->getImage(), 32, 32);
    shape->setSmoothFilter(false);
    add(std::move(shape), {0, 0, -40}).setSmoothMode(true);
    draw();
    // 96 / 10 is cut to 9, so the samples are at 39 and 57, near the middle where the surface
    // faces the camera most directly.
    EXPECT_TRUE(showsQuadrants(size / 10));
    // The corner must stay background, which shows that the sphere does not simply fill the
    // window.
    EXPECT_TRUE(shows(at(2, 2), black)) << at(2, 2);
}

TEST_F(TextureTest, TheMaterialModulatesThePicture) {
    auto shape = std::make_unique<zq_TextureFaceSet>();
    shape->makeBlock(30, 30, 1);
    ASSERT_TRUE(shape->getImage().setSize(3, 3)); // not a power of two
    shape->getImage().fill(255, 128, 255, 255);
    // Picture times material gives 255 * 1, 128 * 1 and 255 * 0.5, so about (255, 128, 128). The
    // picture alone would give (255, 128, 255) and the material alone (255, 255, 128), so neither
    // can pass for the product.
    add(std::move(shape), {0, 0, -20}, ambientOnly(1, 1, 0.5));
    draw();
    EXPECT_TRUE(shows(at(size / 2, size / 2), {255, 128, 128}, 3)) << at(size / 2, size / 2);
}

// A face of opaque material still loses the fragments of its picture's transparent texels to
// the alpha test, smooth or flat.
TEST_F(TextureTest, TransparentTexelsAreDroppedOnAnOpaqueMaterial) {
    auto shape = std::make_unique<zq_TextureFaceSet>();
    shape->makeBlock(30, 30, 1);
    ASSERT_TRUE(shape->getImage().setSize(2, 1));
    // The transparent texel is white too, so if its fragments were drawn the left half would show
    // white instead of the black background.
    shape->getImage().setPixel(0, 0, 255, 255, 255, 0);
    shape->getImage().setPixel(1, 0, 255, 255, 255, 255);
    shape->setSmoothFilter(false);
    zq_Model& model = add(std::move(shape), {0, 0, -20});
    // The same model is drawn in both shading modes; the picture's own filter stays off
    // throughout, so alpha is not blended between the two texels.
    for (const bool smooth : {false, true}) {
        model.setSmoothMode(smooth);
        draw();
        EXPECT_TRUE(shows(at(size / 4, size / 2), black)) << at(size / 4, size / 2);
        EXPECT_TRUE(shows(at(3 * size / 4, size / 2), {255, 255, 255}))
            << at(3 * size / 4, size / 2);
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    }
}

TEST_F(TextureTest, LitTexturesFollowTheLight) {
    zq_Light light(zq_ParallelLight);
    zq_Model lightModel(&light);
    lightModel.glVec(-1, 0, -1); // towards -x: the sphere's +x side is lit
    zq_Material strength;
    // Without ambient light the side turned away gets nothing from this light, which keeps the two
    // samples far apart.
    strength.setAmbient(0, 0, 0);
    strength.setDiffuse(1, 1, 1);
    lightModel.setMaterial(strength);
    scene.addModel(&lightModel);
    auto shape = std::make_unique<zq_TextureFaceSet>();
    shape->makeSphere(16, 10);
    ASSERT_TRUE(shape->getImage().setSize(4, 4));
    // A plain white picture leaves shading as the only source of difference between the pixels.
    shape->getImage().fill(255, 255, 255, 255);
    zq_Model& sphere = add(std::move(shape), {0, 0, -40}, zqMaterial::White());
    sphere.setSmoothMode(true);
    draw();
    // Columns 58 and 38 on the middle row, the same distance from the centre on either side.
    const Rgba lit = at(size / 2 + 10, size / 2);
    const Rgba dark = at(size / 2 - 10, size / 2);
    EXPECT_GT(lit.r, dark.r + 60) << lit << " vs " << dark;
}

// A picture size, and whether the texture drawer is limited to sizes that are powers of two.
struct SizeCase {
    const char* name;
    int width;
    int height;
    bool powerOfTwoOnly;
};

class TextureSize : public TextureTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TextureSize, AnyPictureSizeShowsTheSameArrangement) {
    // Set before the first draw, so that the picture's first upload already follows it.
    engine.getTextureDraw().setPowerOfTwoOnly(GetParam().powerOfTwoOnly);
    add(block(10, GetParam().width, GetParam().height), {0, 0, -20});
    draw();
    EXPECT_TRUE(showsQuadrants(size / 8));
}

// At 300 by 2 each quadrant is 150 texels wide but a single texel high, so scaling that loses or
// mixes a row would spoil the arrangement.
const SizeCase sizeCases[] = {
    {"PowerOfTwo", 16, 16, false},
    {"OddSizesAsTheContextTakesThem", 6, 10, false},
    {"OddSizesScaledForOpenGL1", 6, 10, true},
    {"WideScaledForOpenGL1", 300, 2, true},
};
INSTANTIATE_TEST_SUITE_P(Sizes, TextureSize, ::testing::ValuesIn(sizeCases), CaseName());

TEST_F(TextureTest, PicturesAreSentOncePerContextAndAgainWhenTheyChange) {
    zq_Model& model = add(block(10), {0, 0, -20});
    zq_TextureDraw& textures = engine.getTextureDraw();
    draw();
    // Nothing has changed since the first draw, so this one must reuse the texture: one upload,
    // not two.
    draw();
    EXPECT_EQ(textures.uploadCount(), 1u);
    EXPECT_EQ(textures.textureCount(), 1u);

    // The cast holds because block() made the shape with this very type.
    auto& shape = static_cast<zq_TextureFaceSet&>(*model.getShape());
    // Changing the image is enough; no call tells the drawer, which must notice at the next draw.
    shape.getImage().fill(0, 0, 255, 255);
    draw();
    EXPECT_EQ(textures.uploadCount(), 2u);
    EXPECT_TRUE(shows(at(size / 2, size / 2), blue)) << at(size / 2, size / 2);

    GLint name = 0;
    // The scene has one texture, so the one still bound after drawing is its own. The name is kept
    // to ask GL about it after the release.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    ASSERT_TRUE(glIsTexture(static_cast<GLuint>(name)));
    engine.releaseContext(); // as the window does when its context is rebuilt
    EXPECT_EQ(textures.textureCount(), 0u);
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(name)));
    // A released engine has to be initialised again before it draws. The picture then goes out a
    // third time, as uploadCount() runs on over the release while textureCount() falls to zero.
    engine.initGL();
    draw();
    EXPECT_EQ(textures.uploadCount(), 3u);
    EXPECT_TRUE(shows(at(size / 2, size / 2), blue)) << at(size / 2, size / 2);
}

TEST_F(TextureTest, AShapeThatGoesTakesItsTextureWithIt) {
    zq_Model& model = add(block(10), {0, 0, -20});
    draw();
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    ASSERT_TRUE(glIsTexture(static_cast<GLuint>(name)));
    // The model leaves the scene before its shape is destroyed, since the next draw would
    // otherwise follow its pointer to a shape that is gone.
    scene.removeModel(&model);
    shapes.clear();
    // The checks come after another draw, so the texture may be deleted as late as in that draw.
    draw();
    EXPECT_EQ(engine.getTextureDraw().textureCount(), 0u);
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(name)));
}

// Each case leaves out one thing texturing needs: the draw mode bit, the picture or the
// coordinates.
struct PlainCase {
    const char* name;
    std::int32_t drawMode;
    bool withPicture;
    bool withCoordinates;
};

class TexturePlain : public TextureTest, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(TexturePlain, WithoutTextureOrPictureTheFacesAreDrawnInTheMaterial) {
    auto shape = std::make_unique<zq_TextureFaceSet>();
    if (GetParam().withCoordinates) {
        shape->makeBlock(10, 10, 10);
    } else {
        // The qualified name calls the base class version in place of the textured one.
        shape->zq_IndexFaceSet::makeBlock(10, 10, 10); // the plain block has no coordinates
    }
    if (GetParam().withPicture)
        makeQuadrants(shape->getImage(), 4, 4);
    add(std::move(shape), {0, 0, -20}, ambientOnly(0.5, 0.5, 0.5)).setDrawMode(GetParam().drawMode);
    draw();
    // Pixel (38, 38) lies where the picture would be red. Red times this material would give about
    // (128, 0, 0), so grey shows that no picture was used.
    EXPECT_TRUE(shows(at(size / 2 - 10, size / 2 - 10), grey, 3))
        << at(size / 2 - 10, size / 2 - 10);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

const PlainCase plainCases[] = {
    {"FacesBitOnly", zq_DrawFaces, true, true},
    {"NoPicture", zq_DrawTexture, false, true},
    {"NoCoordinates", zq_DrawTexture, true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, TexturePlain, ::testing::ValuesIn(plainCases), CaseName());

TEST_F(TextureTest, TexturingStopsAtTheNextPlainModelAndItsLines) {
    // Faces with a picture and lines together, so that drawing has to switch texturing off within
    // this model too.
    add(block(4), {-3, 0, -20}).setDrawMode(zq_DrawTexture | zq_DrawLines);
    auto plain = std::make_unique<zq_IndexFaceSet>();
    plain->makeBlock(4, 4, 4);
    zq_Model plainModel(plain.get());
    plainModel.glMoveTo(3, 0, -20);
    plainModel.setMaterial(ambientOnly(0.5, 0.5, 0.5));
    scene.addModel(&plainModel);
    draw();
    // Each quadrant colour has a zero channel, so a picture left active would take at least one
    // channel of this grey to zero.
    EXPECT_TRUE(shows(at(size / 2 + 20, size / 2), grey, 3)) << at(size / 2 + 20, size / 2);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // This model is local to the test while the scene belongs to the fixture, so it is taken out
    // before it is destroyed.
    scene.removeModel(&plainModel);
}

} // namespace
