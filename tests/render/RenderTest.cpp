/*
 * Draws small scenes through the engine into a 64 by 64 offscreen picture, then checks pixels and
 * the OpenGL state that the frame left behind. The fixture's helpers build a shape and a model,
 * place the model and hand its address to the scene; a test adjusts it, draws a frame and samples
 * the picture. Sample positions follow from the default view, where a unit is about 8.8 pixels at
 * distance 10 and shrinks in proportion to the distance. Tests that draw several frames rely on
 * state carried from one to the next.
 */
#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Light.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "shape/IndexFaceSet.h"
#include "shape/Line.h"
#include "tests/render/OffscreenEngineTest.h"
#include "tests/support/CaseName.h"
#include "tests/support/ImageComparison.h"
#include "tests/support/Process.h"
#include "tests/support/SmallStack.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int size = 64;

// Within the rounding of llvmpipe's lighting and blending.
bool shows(Rgba pixel, Rgba colour, int tolerance = 3) {
    return near(pixel, colour, tolerance);
}

// Diffuse and specular are zeroed so that the ambient colour is the one part of the material that
// can show.
zq_Material flat(double r, double g, double b) {
    zq_Material material;
    material.setAmbient(r, g, b);
    material.setDiffuse(0, 0, 0);
    material.setSpecular(0, 0, 0);
    return material;
}

// A unit square in the plane z = 0, facing +z (towards a camera in front of it), or -z.
void makeSquare(zq_IndexFaceSet& shape, double half, bool facingCamera) {
    // half is half the side length: with 1.0 the square has side 2 and covers about 18 pixels at
    // distance 10.
    const std::vector<zq_Vector> corners = {
        {-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    const std::vector<std::vector<std::int32_t>> front = {{1, 2, 3, 4}};
    // The reversed corner order turns the winding round, and with it the side that counts as the
    // front.
    const std::vector<std::vector<std::int32_t>> back = {{4, 3, 2, 1}};
    ASSERT_TRUE(shape.buildMesh(&corners, facingCamera ? &front : &back));
}

// Keeps the shapes and models that its helpers create alive for the whole test, since the scene
// and the models are given plain pointers to them. Tests may also add models of their own.
class RenderTest : public OffscreenEngineTest {
protected:
    RenderTest() : OffscreenEngineTest(size, size, "render") {}

    Rgba centre() const { return at(size / 2, size / 2); }

    // A square model `distance` in front of the camera.
    template <typename ModelType = zq_Model>
    ModelType& addSquare(double distance, const zq_Material& material, bool facingCamera = true,
                         double half = 1.0) {
        auto shape = std::make_unique<zq_IndexFaceSet>();
        makeSquare(*shape, half, facingCamera);
        auto model = std::make_unique<ModelType>(shape.get());
        // Moving the unique_ptr into the vector leaves the model where it is, so this reference
        // stays valid for the caller.
        ModelType& added = *model;
        model->glMoveTo(0, 0, -distance);
        model->setMaterial(material);
        scene.addModel(model.get());
        shapes.push_back(std::move(shape));
        models.push_back(std::move(model));
        return added;
    }

    // A smooth white sphere of radius 5, 30 in front of the camera.
    void addWhiteSphere() {
        auto shape = std::make_unique<zq_IndexFaceSet>();
        shape->makeSphere(8, 5);
        auto model = std::make_unique<zq_Model>(shape.get());
        model->glMoveTo(0, 0, -30);
        model->setSmoothMode(true);
        model->setMaterial(zqMaterial::White());
        scene.addModel(model.get());
        shapes.push_back(std::move(shape));
        models.push_back(std::move(model));
    }

    // A parallel light model shining along `direction`.
    zq_Model& addParallelLight(const zq_Vector& direction, double strength) {
        // The light models share one zq_Light; their direction comes from the model and their
        // strength from its material.
        auto model = std::make_unique<zq_Model>(&parallel);
        model->glVec(direction);
        zq_Material material;
        material.setAmbient(0, 0, 0);
        material.setAmbientDiffuse(strength, strength, strength);
        // Set last, so that the ambient part is zero whatever setAmbientDiffuse did to it.
        material.setAmbient(0, 0, 0);
        model->setMaterial(material);
        scene.addModel(model.get());
        models.push_back(std::move(model));
        return *models.back();
    }

    // A red line 3 wide across the middle of a square 10 in front of the camera; not in the
    // scene until a test adds it.
    zq_Model& redLineOnSquare() {
        // Each call adds another edge to the shared line, so a test calls this once.
        redLine.addLine({-1, 0, 0}, {1, 0, 0});
        redLineModel.glMoveTo(0, 0, -10);
        redLineModel.setLineColor(1.0f, 0.0f, 0.0f);
        redLineModel.setWidth(3.0);
        return redLineModel;
    }

    // Red pixels on the middle row around the centre.
    int redAcrossCentre() const {
        // The line runs from x = -1 to 1, about pixels 23 to 41. The 13 pixels from 26 to 38 stay
        // clear of its ends, and the tests ask for at least 10 of them.
        int red = 0;
        for (int x = size / 2 - 6; x <= size / 2 + 6; ++x)
            red += shows(at(x, size / 2), {255, 0, 0}, 40);
        return red;
    }

    zq_Light parallel{zq_ParallelLight};
    // Declared before the models, so that they are destroyed after the models that point to them.
    std::vector<std::unique_ptr<zq_IndexFaceSet>> shapes;
    std::vector<std::unique_ptr<zq_Model>> models;
    zq_Line redLine;
    zq_Model redLineModel{&redLine};
};

TEST_F(RenderTest, BackgroundClearsWithAlphaOneWhateverItsAlpha) {
    scene.setBackgroundColor(zq_Color(0.2, 0.4, 0.6, 0.3));
    draw();
    // The colours are 0.2, 0.4 and 0.6 times 255. An alpha of 0.3 that got through would read back
    // as about 77 instead of 255.
    EXPECT_TRUE(compareImages(Image(size, size, {51, 102, 153, 255}), frame, 1, 0));
}

TEST_F(RenderTest, WithoutDisplayLinkTheFrameIsBlackAndNothingIsSetUp) {
    scene.setBackgroundColor(0.2f, 0.4f, 0.6f);
    addSquare(10, flat(1, 0, 0));
    addParallelLight({0, 0, -1}, 1.0);
    // The scene linked in SetUp holds a background, a face and a light by now, so anything of it
    // that still reached the frame would show.
    engine.setDisplayLink(nullptr);
    draw();
    EXPECT_TRUE(compareImages(Image(size, size, {0, 0, 0, 255}), frame, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(RenderTest, UnlitFaceShowsItsMaterialsAmbientColour) {
    zq_Material material = flat(0.2, 0.4, 0.6);
    material.setDiffuse(1, 1, 1); // ignored without lights
    addSquare(10, material);
    draw();
    EXPECT_TRUE(shows(centre(), {51, 102, 153})) << centre();
    // The square covers about pixels 23 to 41 in both directions, so this corner must still be
    // background.
    EXPECT_TRUE(shows(at(2, 2), {0, 0, 0})) << at(2, 2);
}

TEST_F(RenderTest, ModelOfMaterialModeZeroDrawsNoFaces) {
    addSquare(10, flat(1, 1, 1)).setMaterialMode(0);
    draw();
    EXPECT_TRUE(compareImages(Image(size, size, {0, 0, 0, 255}), frame, 0, 0));
}

TEST_F(RenderTest, LitSphereIsBrighterTowardsTheLight) {
    addWhiteSphere();
    addParallelLight({-1, 0, 0}, 1.0); // travels towards -x: lights the +x side
    draw();
    // At distance 30 a unit is about 2.9 pixels and the sphere's radius about 15, so both samples
    // lie well inside its outline.
    const Rgba right = at(size / 2 + 8, size / 2);
    const Rgba left = at(size / 2 - 8, size / 2);
    EXPECT_GT(right.r, left.r + 60) << right << " vs " << left;
    EXPECT_GT(left.r, 0) << "the dark side still shows the ambient light";
}

// Sends its own emission before its shape is drawn, as a draw hook may.
class GreenHook : public zq_Model {
public:
    using zq_Model::zq_Model;
    // This goes straight to OpenGL, past any record the engine keeps of the material it sent last.
    void preDraw() override {
        const float green[4] = {0, 1, 0, 1};
        glMaterialfv(GL_FRONT, GL_EMISSION, green);
    }
};

// Emission is added to a lit face whatever the light's direction, so the pixel shows this colour
// exactly.
zq_Material glowing(double r, double g, double b) {
    zq_Material material = flat(0, 0, 0);
    material.setDiffuse(0, 0, 0);
    EXPECT_TRUE(material.setEmission(r, g, b));
    return material;
}

TEST_F(RenderTest, EachLitModelShowsItsOwnMaterialWhateverWasSentBefore) {
    addParallelLight({0, 0, -1}, 1.0);
    // At x = -2 the centre falls on pixel 32 - 2 * 8.8 = 14, and the right square's, at x = 2, on
    // pixel 50. A half side of 0.5 is about 4 pixels, so the three squares do not touch.
    zq_Model& left = addSquare(10, glowing(1, 0, 0), true, 0.5);
    left.glMoveTo(-2, 0, -10);
    // The left square's material again, after the hook sent another emission.
    GreenHook& middle = addSquare<GreenHook>(10, glowing(1, 0, 0), true, 0.5);
    zq_Model& right = addSquare(10, glowing(0, 0, 1), true, 0.5);
    right.glMoveTo(2, 0, -10);
    // Left and middle have equal materials. If the engine skipped the second one as already sent,
    // the hook's green would stay and the middle square would show it. Smooth and flat faces are
    // both tried.
    for (const bool smooth : {false, true}) {
        // The elements of a braced list in a range-for must have one type, so the hook's pointer
        // is converted to the base class.
        for (zq_Model* model : {&left, static_cast<zq_Model*>(&middle), &right})
            model->setSmoothMode(smooth);
        draw();
        EXPECT_TRUE(shows(at(14, size / 2), {255, 0, 0})) << at(14, size / 2);
        EXPECT_TRUE(shows(at(size / 2, size / 2), {255, 0, 0})) << at(size / 2, size / 2);
        EXPECT_TRUE(shows(at(50, size / 2), {0, 0, 255})) << at(50, size / 2);
    }
}

// One draw mode, the way the square faces, and whether it should be seen then.
struct CullCase {
    const char* name;
    std::int32_t drawMode;
    bool facingCamera;
    bool visible;
};

class RenderCulling : public RenderTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(RenderCulling, DrawModeDecidesWhichSidesShow) {
    addSquare(10, flat(1, 1, 1), GetParam().facingCamera).setDrawMode(GetParam().drawMode);
    draw();
    EXPECT_EQ(shows(centre(), {255, 255, 255}), GetParam().visible) << centre();
}

// In these cases a mode without 0x04 shows no faces, as 0x18 does. With 0x04 alone the front
// shows, adding 0x08 selects the back instead, and adding 0x10 shows both sides even when 0x08 is
// set as well.
const CullCase cullCases[] = {
    {"FrontFacingFrontOnly", 0x04, true, true},       {"BackFacingFrontOnly", 0x04, false, false},
    {"FrontFacingBackOnly", 0x0C, true, false},       {"BackFacingBackOnly", 0x0C, false, true},
    {"BackFacingBothSides", 0x14, false, true},       {"FrontFacingBothSides", 0x14, true, true},
    {"BackFacingAllBitsMeanBoth", 0x1C, false, true}, {"NoFacesBit", 0x18, true, false},
};
INSTANTIATE_TEST_SUITE_P(Modes, RenderCulling, ::testing::ValuesIn(cullCases), CaseName());

// The alpha test drops fragments of alpha 0.01 or less, lit or not, smooth or flat.
struct AlphaCase {
    const char* name;
    bool lit;
    double alpha;
    bool visible;
};

class RenderAlpha : public RenderTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(RenderAlpha, FacesOfAlphaAtMostOnePercentAreDropped) {
    const AlphaCase& c = GetParam();
    zq_Material material = flat(1, 1, 1);
    ASSERT_TRUE(material.setAlpha(c.alpha));
    zq_Model& square = addSquare(10, material);
    if (c.lit)
        addParallelLight({0, 0, -1}, 1.0);
    for (const bool smooth : {true, false}) {
        square.setSmoothMode(smooth);
        draw();
        // Visible means not black instead of white, because a faint face adds little: white of
        // alpha 0.015 blended over black gives about 0.015 * 255 = 4, just beyond the tolerance of
        // 3.
        EXPECT_EQ(!shows(centre(), {0, 0, 0}), c.visible)
            << (smooth ? "smooth " : "flat ") << centre();
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    }
}

const AlphaCase alphaCases[] = {
    {"LitAtTheLimit", true, 0.01, false},        {"UnlitAtTheLimit", false, 0.01, false},
    {"LitJustAboveTheLimit", true, 0.015, true}, {"UnlitJustAboveTheLimit", false, 0.015, true},
    {"LitHalfTransparent", true, 0.5, true},     {"UnlitOpaque", false, 1.0, true},
};
INSTANTIATE_TEST_SUITE_P(Materials, RenderAlpha, ::testing::ValuesIn(alphaCases), CaseName());

TEST_F(RenderTest, LineLyingOnAFaceStaysVisible) {
    addSquare(10, flat(1, 1, 1));
    scene.addModel(&redLineOnSquare());
    // Line and face have the same depth, so without the faces' depth offset rounding would decide
    // pixel by pixel which of them shows.
    draw();
    EXPECT_GE(redAcrossCentre(), 10) << "centre " << centre();
}

// Draws a red line across its shape's middle after the shape, as a draw hook may.
class LineHook : public zq_Model {
public:
    using zq_Model::zq_Model;
    // The model's matrices are still in force here, so depth 0 is the plane of the square itself.
    void postDraw() override { drawRedLine(0); }

    // From x -1 to 1 at height 0, depth z, in the current matrices.
    static void drawRedLine(double z) {
        // With lighting on, OpenGL would take the colour from the material instead of from
        // glColor. The setting is not restored afterwards.
        glDisable(GL_LIGHTING);
        glLineWidth(3.0f);
        glColor4f(1, 0, 0, 1);
        glBegin(GL_LINES);
        glVertex3d(-1, 0, z);
        glVertex3d(1, 0, z);
        glEnd();
    }
};

// What a case adds to the white square, or draws on it, to test the choice of depth offset.
enum class Drawn { facesOnly, lineShape, edges, points, overlayEdges, hook, shapeless, outside };

struct OffsetCase {
    const char* name;
    Drawn drawn;
    // Whether polygon offset is expected to be on once the frame has been drawn.
    bool offset;
};

// A white square 10 in front of the camera, and whatever else the case draws on it. Its red
// line (if any) must show on the square: faces keep their depth offset in every frame that may
// draw a line or a point, whoever draws it. A model without shape is left out of the frame,
// whatever its draw mode says.
class RenderOffset : public RenderTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(RenderOffset, FacesAreOffsetExactlyInFramesThatMayDrawLinesOrPoints) {
    const Drawn drawn = GetParam().drawn;
    zq_Model& square = drawn == Drawn::hook ? addSquare<LineHook>(10, flat(1, 1, 1))
                                            : addSquare(10, flat(1, 1, 1));
    if (drawn == Drawn::edges || drawn == Drawn::points) {
        // The faces stay on, so the edges or points have to win against the faces they lie on.
        square.setDrawMode(zq_DrawFaces | (drawn == Drawn::edges ? zq_DrawLines : zq_DrawPoints));
        square.setLineColor(1.0f, 0.0f, 0.0f);
        square.setPointColor(1.0f, 0.0f, 0.0f);
        square.setSize(5.0);
    }
    if (drawn == Drawn::lineShape)
        scene.addModel(&redLineOnSquare());
    // Built for all cases and at this level, although one case adds it, because the scene holds a
    // pointer that must still be good when the frame is drawn.
    zq_IndexFaceSet farShape;
    makeSquare(farShape, 0.2, true);
    zq_Model overlay(&farShape);
    overlay.glMoveTo(0, 10, -50); // off the picture: only its edges' bit counts
    overlay.setDrawMode(zq_DrawFaces | zq_DrawLines);
    if (drawn == Drawn::overlayEdges)
        scene.addOverlayModel(&overlay);
    zq_Model shapeless;
    shapeless.setDrawMode(zq_DrawFaces | zq_DrawLines | zq_DrawPoints);
    if (drawn == Drawn::shapeless)
        scene.addModel(&shapeless);
    // Draw hooks are drawing besides the engine's, which the program declares.
    engine.setOutsideDrawing(drawn == Drawn::outside || drawn == Drawn::hook);

    // Called directly instead of through draw(), which would read the picture before the outside
    // line is in it.
    engine.drawFrame(false);
    // After the frame the square's own matrices no longer apply, so the line is placed in the
    // camera's space, 10 in front of it.
    if (drawn == Drawn::outside)
        LineHook::drawRedLine(-10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GetParam().offset ? GL_TRUE : GL_FALSE);
    frame = gl.readImage();
    if (drawn == Drawn::lineShape || drawn == Drawn::hook || drawn == Drawn::outside) {
        EXPECT_GE(redAcrossCentre(), 10) << "centre " << centre();
    }
    if (drawn == Drawn::edges || drawn == Drawn::points) {
        // The square's border or its corners, over the square.
        int red = 0;
        // White pixels fail the limit on green and black ones the limit on red, which leaves the
        // red of edges and points, with some room for smoothing.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                red += at(x, y).r > 128 && at(x, y).g < 100;
        // The border is about 4 * 18 = 70 pixels long, and over 40 must show. For the four corner
        // points of size 5 the limit is an average of more than 9 pixels each.
        EXPECT_GT(red, drawn == Drawn::edges ? 40 : 4 * 9);
    }
}

const OffsetCase offsetCases[] = {
    {"FacesOnly", Drawn::facesOnly, false},
    {"LineShape", Drawn::lineShape, true},
    {"FaceEdges", Drawn::edges, true},
    {"FacePoints", Drawn::points, true},
    {"OverlayEdges", Drawn::overlayEdges, true},
    {"ModelWithDrawHooks", Drawn::hook, true},
    {"ModelWithoutShape", Drawn::shapeless, false},
    {"DrawingOutsideTheEngine", Drawn::outside, true},
};
INSTANTIATE_TEST_SUITE_P(Frames, RenderOffset, ::testing::ValuesIn(offsetCases), CaseName());

TEST_F(RenderTest, OffsetFollowsWhatEachFrameDraws) {
    // With outside drawing declared, even a frame of faces alone would be offset, and the first
    // check below would fail.
    engine.setOutsideDrawing(false);
    addSquare(10, flat(1, 1, 1));
    draw();
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    const Image facesAlone = frame;
    zq_Model& lineModel = redLineOnSquare();
    scene.addModel(&lineModel);
    draw();
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    // The model stays in the scene but draws nothing, so the offset has to follow the draw mode
    // and not just the presence of a line shape.
    lineModel.setDrawMode(zq_DrawNone);
    draw();
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    // With the offset off again the picture must match the first one exactly.
    EXPECT_TRUE(compareImages(facesAlone, frame, 0, 0));
}

TEST_F(RenderTest, OverlayModelsAreNeverHidden) {
    // At distance 5 half the view is about 1.8 units, so a half side of 3 fills the whole picture
    // and would hide anything behind it.
    addSquare(5, flat(0, 0, 1), true, 3.0); // a near blue wall
    zq_IndexFaceSet farShape;
    makeSquare(farShape, 1.0, true);
    zq_Model overlay(&farShape);
    overlay.glMoveTo(0, 0, -20);
    overlay.setMaterial(flat(0, 1, 0));
    scene.addOverlayModel(&overlay);
    draw();
    EXPECT_TRUE(shows(centre(), {0, 255, 0})) << centre();
    // Overlay drawing must not leave the depth test off, or the next frame's models would be drawn
    // over each other in list order.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(RenderTest, LinearFogTintsFartherFacesMore) {
    scene.setFogMode(zq_Fog::Linear);
    scene.setFogRange(5, 50);
    scene.setFogColor(1.0, 1.0, 1.0, 1.0);
    zq_Model& nearSquare = addSquare(10, flat(0, 0, 0), true, 0.5);
    // This replaces the position set by addSquare. The two squares end up about 13 pixels left and
    // right of the centre, each about 9 pixels wide.
    nearSquare.glMoveTo(-1.5, 0, -10);
    zq_Model& farSquare = addSquare(40, flat(0, 0, 0), true, 2.0);
    farSquare.glMoveTo(6, 0, -40);
    draw();
    const Rgba nearPixel = at(size / 2 - 15, size / 2);
    const Rgba farPixel = at(size / 2 + 15, size / 2);
    // Linear fog: (end - z) / (end - start) of the face's own colour remains.
    EXPECT_TRUE(shows(nearPixel, {28, 28, 28}, 4)) << nearPixel;
    // The squares are black and the fog white, so the fog's share is what shows: (10 - 5) / 45 *
    // 255 = 28 for the near one and (40 - 5) / 45 * 255 = 198 for the far one.
    EXPECT_TRUE(shows(farPixel, {198, 198, 198}, 4)) << farPixel;
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_LINEAR);
}

TEST_F(RenderTest, BothExponentialFogModesSendTheSameMode) {
    for (std::int32_t fogMode : {zq_Fog::Exponential, zq_Fog::Exponential2}) {
        // A linear frame comes first in each round, so that GL_EXP has to be sent anew and cannot
        // be left over from the round before.
        scene.setFogMode(zq_Fog::Linear);
        draw();
        scene.setFogMode(fogMode);
        scene.setFogDensity(0.25);
        draw();
        GLint mode = 0;
        GLfloat density = 0;
        glGetIntegerv(GL_FOG_MODE, &mode);
        glGetFloatv(GL_FOG_DENSITY, &density);
        EXPECT_EQ(mode, GL_EXP) << "fog mode " << fogMode;
        EXPECT_FLOAT_EQ(density, 0.25f);
        EXPECT_TRUE(glIsEnabled(GL_FOG));
    }
    scene.setFogMode(zq_Fog::Off);
    draw();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(RenderTest, LightsAreEnabledInListOrderUpToEight) {
    for (int i = 0; i < 3; ++i)
        addParallelLight({0, 0, -1}, 0.5);
    draw();
    // The light constants are consecutive, so GL_LIGHT0 + i names slot i. Three light models must
    // switch on slots 0 to 2 and leave the other five off.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(glIsEnabled(GL_LIGHT0 + i) == GL_TRUE, i < 3) << "light " << i;
    GLfloat position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 0.0f);
    EXPECT_FLOAT_EQ(position[1], 0.0f);
    // OpenGL wants the direction towards the light, so light travelling along (0, 0, -1) is sent
    // as (0, 0, 1). The fourth value, 0, marks it as a direction and not a place.
    EXPECT_FLOAT_EQ(position[2], 1.0f);
    EXPECT_FLOAT_EQ(position[3], 0.0f);
}

TEST_F(RenderTest, TheNinthLightChangesNothing) {
    addWhiteSphere();
    for (int i = 0; i < 8; ++i)
        addParallelLight({-1, 0, 0}, 0.1);
    draw();
    const Image withEight = frame;
    // The ninth is strong and shines the opposite way, so it would brighten the side that the
    // eight leave dark.
    addParallelLight({1, 0, 0}, 1.0);
    draw();
    EXPECT_TRUE(compareImages(withEight, frame, 0, 0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
}

TEST_F(RenderTest, PointAndSpotLightsSendTheirParameters) {
    zq_Light point(zq_PointLight);
    // The linear factor comes first and the constant one last, as the checks below show: 0.5 must
    // arrive as linear and 2.0 as constant attenuation.
    point.setAttenuation(0.5, 0.25, 2.0);
    zq_Light spot(zq_SpotLight);
    spot.setSpotCutOff(0.5);
    spot.setSpotExponent(3.0);
    zq_Model pointModel(&point);
    pointModel.glMoveTo(1, 2, 3);
    zq_Model spotModel(&spot);
    spotModel.glVec(0, -1, 0);
    // Slots follow the order of adding: the point light gets GL_LIGHT0 and the spot GL_LIGHT1.
    scene.addModel(&pointModel);
    scene.addModel(&spotModel);
    draw();
    GLfloat value[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, value);
    EXPECT_FLOAT_EQ(value[0], 1.0f);
    EXPECT_FLOAT_EQ(value[2], 3.0f);
    EXPECT_FLOAT_EQ(value[3], 1.0f);
    glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, value);
    EXPECT_FLOAT_EQ(value[0], 0.5f);
    glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, value);
    EXPECT_FLOAT_EQ(value[0], 2.0f);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, value);
    // 180 is OpenGL's special value for a light without a cone, shining in all directions.
    EXPECT_FLOAT_EQ(value[0], 180.0f);
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, value);
    // The cut-off is set in radians and OpenGL takes degrees, so 0.5 must arrive as about 28.65.
    EXPECT_NEAR(value[0], 0.5 * 180.0 / 3.141592653589793, 1e-4);
    glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, value);
    EXPECT_FLOAT_EQ(value[0], 3.0f);
    glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, value);
    EXPECT_NEAR(value[1], -1.0f, 1e-6);
}

struct SlotReuseCase {
    const char* name;
    zq_LightType type;
};

class LightSlotReuse : public RenderTest, public ::testing::WithParamInterface<SlotReuseCase> {};

// A narrow spot turned away from the face leaves light slot 0 to a light that has no cone.
TEST_P(LightSlotReuse, LightAfterASpotInTheSameSlotKeepsNoCone) {
    // Without ambient the face is black until a light reaches it. The same material also gives
    // both lights their white.
    zq_Material white;
    white.setAmbient(0, 0, 0);
    white.setDiffuse(1, 1, 1);
    white.setSpecular(0, 0, 0);
    addSquare(10, white);
    zq_Light spot(zq_SpotLight);
    spot.setSpotCutOff(0.1);
    spot.setSpotExponent(5.0);
    zq_Model spotModel(&spot);
    // The cone of 0.1 radians, about 5.7 degrees, points to +z while the face lies at -z, so the
    // face stays dark.
    spotModel.glVec(0, 0, 1);
    spotModel.setMaterial(white);
    scene.addModel(&spotModel);
    draw();
    ASSERT_TRUE(shows(centre(), {0, 0, 0})) << centre();

    zq_Light next(GetParam().type);
    zq_Model nextModel(&next);
    nextModel.glVec(0, 0, -1); // shining onto the face from the camera's side
    nextModel.setMaterial(white);
    // The spot has to leave the scene, or the next light would go to slot 1 and not inherit
    // anything.
    scene.removeModel(&spotModel);
    scene.addModel(&nextModel);
    draw();
    EXPECT_TRUE(shows(centre(), {255, 255, 255})) << centre();
    GLfloat value = 0;
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &value);
    // A cut-off or exponent left from the spot would go on shaping this light, since OpenGL keeps
    // light parameters until they are set again.
    EXPECT_EQ(value, 180.0f);
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &value);
    EXPECT_EQ(value, 0.0f);
}

const SlotReuseCase slotReuseCases[] = {
    {"Parallel", zq_ParallelLight},
    {"Point", zq_PointLight},
};
INSTANTIATE_TEST_SUITE_P(Types, LightSlotReuse, ::testing::ValuesIn(slotReuseCases), CaseName());

TEST_F(RenderTest, NewProjectionOnTheDisplayLinkIsApplied) {
    const zq_Ortho ortho(-2, 2, -2, 2, 0, 100);
    scene.setProjection(&ortho);
    addSquare(50, flat(1, 1, 1), true, 1.0); // half the view wide, whatever the distance
    draw();
    // The view is 4 units wide on 64 pixels, 16 pixels a unit, so the square ends 16 pixels from
    // the centre: 14 is inside and 18 outside.
    EXPECT_TRUE(shows(at(size / 2 + 14, size / 2), {255, 255, 255})) << at(46, 32);
    EXPECT_TRUE(shows(at(size / 2 + 18, size / 2), {0, 0, 0})) << at(50, 32);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // The first element of an orthographic matrix is 2 / (right - left), here 2 / 4.
    EXPECT_NEAR(projection[0], 0.5, 1e-12);
}

TEST_F(RenderTest, PerFaceMaterialsSwitchOnlyBetweenRunsOfIds) {
    zq_IndexFaceSet strip;
    std::vector<zq_Vector> corners;
    std::vector<std::vector<std::int32_t>> faces;
    for (int i = 0; i < 5; ++i) {
        const double x = -2.5 + i;
        // Faces share no corners: face i owns the four numbered 4 * i + 1 to 4 * i + 4, so face 1
        // uses 5 to 8.
        corners.insert(corners.end(), {{x, -1, 0}, {x + 1, -1, 0}, {x + 1, 1, 0}, {x, 1, 0}});
        faces.push_back({4 * i + 1, 4 * i + 2, 4 * i + 3, 4 * i + 4});
    }
    // Two runs of two equal IDs, then one ID that lies beyond the palette of entries 0 to 5.
    const std::vector<std::int32_t> ids = {2, 2, 5, 5, 9};
    ASSERT_TRUE(strip.buildMesh(&corners, &faces, &ids));
    // The comparisons turn into 1 or 0 as colour parts, so the other four entries are black and a
    // wrong lookup would show.
    for (int i = 0; i < 6; ++i)
        strip.setPalette(flat(i == 2, i == 5, 0), i); // entry 2 red, entry 5 green
    zq_Model model(&strip);
    model.glMoveTo(0, 0, -8);
    model.setMaterialMode(2);
    model.setMaterial(flat(0, 0, 1)); // for the out-of-range ID
    scene.addModel(&model);
    draw();
    const int step = 8; // one face is about 8.8 pixels wide at this distance
    EXPECT_TRUE(shows(at(size / 2 - 2 * step, size / 2), {255, 0, 0})) << at(16, 32);
    EXPECT_TRUE(shows(at(size / 2 - step, size / 2), {255, 0, 0}));
    EXPECT_TRUE(shows(at(size / 2 + 1, size / 2), {0, 255, 0})) << at(33, 32);
    EXPECT_TRUE(shows(at(size / 2 + step + 1, size / 2), {0, 255, 0}));
    EXPECT_TRUE(shows(at(size / 2 + 2 * step + 2, size / 2), {0, 0, 255})) << at(50, 32);
}

TEST_F(RenderTest, LineColourComesFromTheNearestAncestorOrTheAmbient) {
    zq_Line line;
    line.addLine({-3, 0, 0}, {3, 0, 0});
    // The parent has no shape and is not added to the scene; the child finds the line colour
    // through its parent link. It is declared first so that it outlives the child.
    zq_Model parent;
    parent.setLineColor(1.0f, 0.0f, 0.0f);
    zq_Model child(&line);
    child.setParent(&parent);
    child.glMoveTo(0, 0, -10);
    child.setWidth(3.0);
    scene.addModel(&child);
    draw();
    EXPECT_TRUE(shows(centre(), {255, 0, 0}, 40)) << centre();

    // With no line colour left on child or parent, the ambient colour of the child's own material
    // takes over.
    parent.deleteLineColor();
    child.setMaterial(flat(0, 1, 0));
    draw();
    EXPECT_TRUE(shows(centre(), {0, 255, 0}, 40)) << centre();
}

TEST_F(RenderTest, ReverseDrawModeDecidesWhichOfTwoCoincidentEdgesWins) {
    zq_Line line;
    line.addLine({-3, 0, 0}, {3, 0, 0});
    line.addLine({-3, 0, 0}, {3, 0, 0});
    line.setPalette(flat(1, 0, 0), 0);
    line.setPalette(flat(0, 1, 0), 1);
    // Edges are numbered from 1 and palette entries from 0, so the first edge is red and the
    // second green.
    line.getEdge(1)->setMaterialID(0);
    line.getEdge(2)->setMaterialID(1);
    zq_Model model(&line);
    model.glMoveTo(0, 0, -10);
    model.setMaterialMode(2);
    model.setWidth(3.0);
    scene.addModel(&model);
    draw(); // the second edge at equal depth fails the depth test: the first one shows
    EXPECT_TRUE(shows(centre(), {255, 0, 0}, 40)) << centre();
    // Now the second edge is drawn first and sets the depth, and the red one fails the test
    // against it.
    model.setReverseDrawMode(true);
    draw();
    EXPECT_TRUE(shows(centre(), {0, 255, 0}, 40)) << centre();
    // With the green edge gone the red one shows although the order is still reversed.
    line.getEdge(2)->setMaterialMode(0); // left out entirely
    draw();
    EXPECT_TRUE(shows(centre(), {255, 0, 0}, 40)) << centre();
}

TEST_F(RenderTest, EdgeWithoutWidthUsesTheModelsWidth) {
    zq_Line line;
    line.addLine({-3, 0, 0}, {3, 0, 0});
    zq_Model model(&line);
    model.glMoveTo(0, 0, -10);
    model.setLineColor(1.0f, 1.0f, 1.0f);
    scene.addModel(&model);
    // Counts the lit rows in the centre column, taking a row as lit when more than half of full
    // red is there, so that faint smoothed borders do not count.
    const auto thickness = [&] {
        int lit = 0;
        for (int y = 0; y < size; ++y)
            lit += at(size / 2, y).r > 128;
        return lit;
    };
    model.setWidth(1.0);
    draw();
    const int thin = thickness();
    model.setWidth(7.0);
    draw();
    EXPECT_GE(thickness(), thin + 4);
    // The edge's own width goes before the model's, which is still 7, so the line must be as thin
    // as at first.
    line.getEdge(1)->setWidth(1.0);
    draw();
    EXPECT_EQ(thickness(), thin);
}

TEST_F(RenderTest, FaceSetEdgesAndPointsAreDrawnInTheirColours) {
    zq_IndexFaceSet block;
    block.makeBlock(2, 2, 2);
    zq_Model model(&block);
    model.glMoveTo(0, 0, -10);
    model.setDrawMode(zq_DrawPoints | zq_DrawLines);
    model.setLineColor(0.0f, 1.0f, 0.0f);
    model.setPointColor(1.0f, 0.0f, 0.0f);
    model.setSize(5.0);
    model.setWidth(1.0);
    scene.addModel(&model);
    draw();
    int green = 0;
    int red = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The wide tolerance admits pixels that smoothing has mixed a little with the
            // background.
            green += shows(at(x, y), {0, 255, 0}, 60);
            red += shows(at(x, y), {255, 0, 0}, 60);
        }
    EXPECT_GT(green, 20);
    EXPECT_GT(red, 8);
    // The block's edges and corners all project away from the centre, so a face is the one thing
    // that could colour it.
    EXPECT_TRUE(shows(centre(), {0, 0, 0})) << "no faces: " << centre();
}

// A smooth line writes its coverage into alpha, partly covered pixels at its sides; a smooth
// point is round, a rough one square. Smoothing left on after them would slow down every face
// drawn next.
TEST_F(RenderTest, LinesAndPointsAreSmoothedAndSmoothingEndsWithThem) {
    zq_IndexFaceSet block;
    block.makeBlock(2, 2, 2);
    zq_Model model(&block);
    model.glMoveTo(0, 0, -10);
    // Turned so that the eight corners do not fall behind each other and the edges run at a slant,
    // where partly covered pixels appear.
    model.glAngle(0.3, 0.2, 0.1);
    model.setLineColor(0.0f, 1.0f, 0.0f);
    model.setPointColor(1.0f, 0.0f, 0.0f);
    model.setSize(6.0);
    scene.addModel(&model);
    const auto count = [&](auto&& counted) {
        int pixelCount = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixelCount += counted(at(x, y));
        return pixelCount;
    };

    model.setDrawMode(zq_DrawPoints);
    draw();
    const int red = count([](Rgba p) { return p.r > 128; });
    // A disc of diameter 6 covers about 28 pixels and a square 36. The limits of 20 and 32 per
    // point tell the two apart.
    EXPECT_GT(red, 8 * 20) << "eight points, none of them hidden";
    EXPECT_LT(red, 8 * 32) << "round, not 6 x 6 squares";
    EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));

    model.setDrawMode(zq_DrawLines | zq_DrawFaces);
    draw();
    // Opaque drawing and the background leave alpha at 255, so values in between come from the
    // covered part of a smoothed line.
    EXPECT_GT(count([](Rgba p) { return p.g > 0 && p.a > 0 && p.a < 255; }), 10);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}

TEST_F(RenderTest, ChildIsDrawnWhereItsParentPutsIt) {
    zq_Model parent;
    parent.glMoveTo(0, 0, -10);
    parent.glAngle(0.3, 0, 0);
    zq_IndexFaceSet shape;
    makeSquare(shape, 0.5, true);
    zq_Model child(&shape);
    // The child keeps its own position at zero, so it can appear at distance 10 only if the
    // parent's move is applied.
    child.setParent(&parent);
    child.setMaterial(flat(1, 1, 0));
    scene.addModel(&child);
    draw();
    EXPECT_TRUE(shows(centre(), {255, 255, 0})) << centre();
    // 2 units along the parent's axes are about 18 pixels, far more than the square's half side of
    // 4, so the centre is clear.
    child.glMoveTo(2, 0, 0);
    draw();
    EXPECT_TRUE(shows(centre(), {0, 0, 0}));
}

// 5,000 parents, on a stack far too small for a call per parent: the renderer walks the chain.
TEST_F(RenderTest, ChildOfADeepChainIsDrawnWhereTheChainPutsIt) {
    constexpr int length = 5000;
    std::vector<std::unique_ptr<zq_Model>> chain;
    for (int i = 0; i < length; ++i) {
        chain.push_back(std::make_unique<zq_Model>());
        if (i > 0)
            chain.back()->setParent(chain[i - 1].get());
    }
    // The moves of the first link, the middle link and the child add up to (0, 0, -10). Leaving
    // out one of them would take the square away from the centre.
    chain.front()->glMoveTo(0, 0, -10);
    chain[length / 2]->glMoveTo(2, 0, 0); // off the centre until the last link brings it back
    zq_IndexFaceSet shape;
    makeSquare(shape, 0.5, true);
    zq_Model child(&shape);
    child.setParent(chain.back().get());
    child.glMoveTo(-2, 0, 0);
    child.setMaterial(flat(1, 1, 0));
    scene.addModel(&child);
    // A context can be current in one thread at a time, so it is let go before the work that needs
    // it on the small stack and taken back afterwards.
    gl.release();
    // 64 KB shared among 5,000 parents leaves about 13 bytes each, too little for a nested call.
    runOnSmallStack(64 * 1024, [&] {
        ASSERT_TRUE(gl.makeCurrent());
        draw();
        gl.release();
    });
    ASSERT_TRUE(gl.makeCurrent());
    EXPECT_TRUE(shows(centre(), {255, 255, 0})) << centre();
    // Destroyed from the child up, so that no model outlives its parent's tree node.
    child.setParent(nullptr);
    // A vector does not promise the order in which it destroys its elements, so the links are
    // popped one by one, the deepest first.
    while (!chain.empty())
        chain.pop_back();
}

TEST_F(RenderTest, CameraModelMovesTheView) {
    addSquare(10, flat(1, 1, 1));
    zq_Model camera;
    scene.setCamera(&camera);
    // Seen from here the square lies 5 units to the left, about 44 pixels, and the picture reaches
    // only 32 pixels from its centre.
    camera.glMoveTo(5, 0, 0); // the square is now off to the left
    draw();
    EXPECT_TRUE(shows(centre(), {0, 0, 0})) << centre();
    // Turns the camera towards the square without moving it. The square is then seen at an angle,
    // but an unlit face shows the same white from there.
    camera.glFocus(0, 0, -10);
    draw();
    EXPECT_TRUE(shows(centre(), {255, 255, 255})) << centre();
}

} // namespace
