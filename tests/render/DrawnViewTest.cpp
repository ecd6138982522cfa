/*
 * Draws scenes offscreen and checks that the view the engine keeps after a frame is the one OpenGL
 * drew with, once by comparing matrices and once by comparing picks with pixels. Each test runs
 * for each projection in the table at the end, seen from a turned camera that hangs on a turned
 * parent. The order matters: getView() is valid only after drawFrame(), and both unprojecting and
 * picking here build on a frame drawn before.
 */
#include "image/Image.h"
#include "model/Model.h"
#include "pick/PickList.h"
#include "render/GraphicsEngine.h"
#include "scene/PresetMaterials.h"
#include "scene/Projection.h"
#include "scene/Scene.h"
#include "shape/IndexFaceSet.h"
#include "tests/render/OffscreenEngineTest.h"
#include "tests/support/CaseName.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Width and height differ, so that mixing them up shows.
constexpr int width = 120;
constexpr int height = 80;

// Keeps the matrices OpenGL holds while the model is drawn.
class MatrixSpy : public zq_Model {
public:
    using zq_Model::zq_Model;
    // Called during the drawing of the model, when its matrices are the current ones; after
    // drawFrame() they could no longer be read.
    void preDraw() override {
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
    }
    double modelView[16] = {};
    double projection[16] = {};
};

// OpenGL's column-major array against a row-major matrix, relative to the largest element.
::testing::AssertionResult sameMatrix(const double (&columns)[16], const zq_OrthoMatrix& rows) {
    // The tolerance is a millionth of the largest element, because OpenGL may keep its matrices in
    // single precision: with a largest element of 200, a difference of 0.0002 passes. The element
    // in row 1, column 2 is columns[9] but rows.m[6].
    double largest = 1e-300;
    for (const double element : rows.m)
        largest = std::max(largest, std::fabs(element));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(columns[4 * column + row] - rows.m[4 * row + column]) > 1e-6 * largest)
                return ::testing::AssertionFailure()
                       << "element (" << row << ", " << column << "): OpenGL "
                       << columns[4 * column + row] << ", ours " << rows.m[4 * row + column];
    return ::testing::AssertionSuccess();
}

// One projection to run the tests with; null leaves the scene the one it starts with. The scene is
// handed a bare pointer, and the table keeps the object alive.
struct ProjectionCase {
    const char* name;
    std::shared_ptr<zq_ProjectBase> projection;
};

class DrawnView : public OffscreenEngineTest, public ::testing::WithParamInterface<ProjectionCase> {
protected:
    DrawnView() : OffscreenEngineTest(width, height, "drawn-view") {}

    void SetUp() override {
        OffscreenEngineTest::SetUp();
        if (GetParam().projection)
            scene.setProjection(GetParam().projection.get());
        // Parent and camera are both moved and turned, so a view matrix that left out the parent,
        // or joined the two in the wrong order, would not match.
        cameraParent.glMoveTo(5, 20, 90);
        cameraParent.glAngle(0.3, -0.1, 0.05);
        camera.glMoveTo(-3, 2, 10);
        camera.glAngle(-0.2, -0.15, 0);
        camera.setParent(&cameraParent);
        scene.setCamera(&camera);
    }

    zq_Model cameraParent;
    zq_Model camera;
};

TEST_P(DrawnView, HoldsTheMatricesTheFrameWasDrawnWith) {
    zq_IndexFaceSet shape;
    shape.makeBlock(4, 4, 4);
    MatrixSpy spy(&shape);
    spy.glMoveTo(7, -3, 2);
    spy.glAngle(1, 0.5, 0.2);
    // Uneven scaling on top of a rotation makes the order of the matrix products matter.
    spy.setScale(2, 1, 3);
    scene.addModel(&spy);
    EXPECT_FALSE(engine.getView().isValid()) << "nothing drawn yet";
    engine.drawFrame(false);
    const zq_View& view = engine.getView();
    ASSERT_TRUE(view.isValid());
    EXPECT_TRUE(sameMatrix(spy.projection, view.getProjectionMatrix()));
    EXPECT_TRUE(sameMatrix(spy.modelView, view.getViewMatrix() * spy.getInhMatrix()));
    // The spy ends with this function while the scene belongs to the fixture, so it has to be
    // taken out first.
    scene.removeModel(&spy);
}

// Coloured squares at different depths, some overlapping: wherever a pick finds a model
// first, the picture shows that model's colour; where it finds none, the background.
TEST_P(DrawnView, PicksAgreeWithThePicture) {
    const zq_Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // Placed through the view of a first frame, across the picture and into the distance.
    engine.drawFrame(false);
    // Pixel x, pixel y and distance from the camera. Placing the spheres through the view keeps
    // them in the picture under each projection, whatever its scale.
    const double places[4][3] = {{40, 30, 40}, {60, 40, 60}, {80, 50, 80}, {60, 25, 120}};
    // Declared before the models, which point to the shapes and so must be destroyed first.
    std::vector<std::unique_ptr<zq_IndexFaceSet>> shapes;
    std::vector<std::unique_ptr<zq_Model>> models;
    for (int i = 0; i < 4; ++i) {
        shapes.push_back(std::make_unique<zq_IndexFaceSet>());
        shapes.back()->makeSphere(6, 6 + 2 * i);
        models.push_back(std::make_unique<zq_Model>(shapes.back().get()));
        zq_Model& model = *models.back();
        zq_Vector place;
        ASSERT_TRUE(
            engine.getView().unprojectAtDistance(places[i][0], places[i][1], places[i][2], place));
        model.glMoveTo(place);
        zq_Material material;
        // Ambient colour gives a sphere the same shade all over, so a pixel can be compared with
        // the plain colour.
        material.setAmbient(colours[i].getR(), colours[i].getG(), colours[i].getB());
        model.setMaterial(material);
        model.setPickMode(true);
        scene.addModel(&model);
    }
    // The frame before was empty; this one puts the models into the picture that the picks are
    // compared with.
    engine.drawFrame(false);
    zq_Image picture;
    ASSERT_TRUE(engine.readBuffer(picture, 1, width, height));
    zq_PickList list;
    int agreed = 0;
    int covered = 0;
    for (int y = 1; y < height; y += 3) {
        for (int x = 1; x < width; x += 3) {
            std::uint8_t rgba[4];
            ASSERT_TRUE(picture.getPixel(x, y, rgba));
            ASSERT_TRUE(engine.pick(list, x, y, 1));
            // Black, the background, stays expected when the pick finds nothing.
            int expected[3] = {0, 0, 0};
            if (const zq_PickResult* first = list.nearest()) {
                ++covered;
                for (int i = 0; i < 4; ++i)
                    if (first->model == models[i].get())
                        for (int k = 0; k < 3; ++k)
                            expected[k] = static_cast<int>(colours[i].data()[k] * 255 + 0.5);
            }
            // Edges of spheres may fall either way within a pixel.
            agreed += std::abs(rgba[0] - expected[0]) < 8 && std::abs(rgba[1] - expected[1]) < 8 &&
                      std::abs(rgba[2] - expected[2]) < 8;
        }
    }
    // The number of points the loops visit: x runs 1, 4, ... 118, which is 40 values, and y runs
    // 1, 4, ... 79, which is 27, so 1080 in all. More than 108 have to hit a sphere, or agreement
    // would mostly be background against background. More than 1047 have to agree, which leaves
    // room for 32 at the edges.
    const int samples = ((width - 1 + 2) / 3) * ((height - 1 + 2) / 3);
    EXPECT_GT(covered, samples / 10) << "the spheres should fill part of the picture";
    EXPECT_GT(agreed, samples * 97 / 100) << agreed << " of " << samples;
    for (auto& model : models)
        scene.removeModel(model.get());
}

// The frustum is off centre, -1.5 to 1.0 across and -0.8 to 1.2 upwards, so a view that assumed
// symmetry would fail. The orthographic range starts at -100, behind the camera.
const ProjectionCase projections[] = {
    {"Perspective", std::make_shared<zq_Perspective>(0.8, 2.0, 500.0)},
    {"Frustum", std::make_shared<zq_Frustum>(-1.5, 1.0, -0.8, 1.2, 1.5, 800.0)},
    {"Orthographic", std::make_shared<zq_Ortho>(-60.0, 60.0, -40.0, 40.0, -100.0, 400.0)},
    {"Default", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Projections, DrawnView, ::testing::ValuesIn(projections), CaseName());

} // namespace
