/*
 * Draws a small known scene in a real OpenGL window and checks captures, files, picks and
 * projections against it. The fixture builds the scene and waits for the first frame; the tests
 * then find a shape by projecting its position and compare colours within a tolerance. Source 1 of
 * captureImage serves as the reference picture, while source 2 reads the screen and so includes
 * whatever covers the window. Several tests work out screen positions from the window offsets set
 * in the fixture, so those numbers have to change together.
 */
#include "image/Image.h"
#include "model/Model.h"
#include "pick/PickList.h"
#include "pick/Plane.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "shape/TextureFaceSet.h"
#include "tests/support/CaseName.h"
#include "tests/support/FltkWindows.h"
#include "tests/support/Process.h"
#include "tests/support/XClient.h"
#include "window/Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The tests use fixed pixels such as (150, 110), which have to stay inside this size.
constexpr int glWidth = 160;
constexpr int glHeight = 120;

struct Rgb {
    int r, g, b;
};

Rgb pixelOf(const zq_Image& image, int x, int y) {
    std::uint8_t rgba[4] = {0, 0, 0, 0};
    image.getPixel(x, y, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

bool near(const Rgb& a, const Rgb& b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgb& c) {
    // Three ints of up to 11 characters each plus 6 for the punctuation make 39, and the
    // terminating null makes 40.
    char text[40];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// Pixels of two pictures of one size whose channels differ by more than the tolerance.
int differingPixels(const zq_Image& a, const zq_Image& b, int tolerance) {
    // Minus one keeps a difference in size from passing as "no differing pixels", and lets a
    // caller check the size alone by asking for a result of at least 0.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += !near(pixelOf(a, x, y), pixelOf(b, x, y), tolerance);
    return differing;
}

// 0.3 * 255 is 76.5, so a driver may draw 76 or 77; the default tolerance of near() accepts both.
constexpr Rgb background{76, 153, 204}; // (0.3, 0.6, 0.8)
constexpr Rgb red{255, 0, 0};
constexpr Rgb green{0, 255, 0};

// A top-level window at (100, 100) with an OpenGL window at (20, 10) inside it showing a red
// square in front of a green one, both pickable, on the background.
class WindowPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        zq_SetupPresetMaterials();
        nearShape.makeBlock(8, 8, 0.5);
        farShape.makeBlock(30, 30, 0.5);
        setUp(nearModel, nearShape, {-4, 0, -40}, 1, 0, 0);
        setUp(farModel, farShape, {0, 0, -80}, 0, 1, 0);
        scene.setBackgroundColor(0.3f, 0.6f, 0.8f);
        top = std::make_unique<Fl_Window>(100, 100, 240, 180, "picture test");
        gl = new zq_Window(20, 10, glWidth, glHeight, "ZQ Window");
        // FLTK windows become the current group when constructed. That makes gl a child of top,
        // and both must be ended so that windows made later in a test do not become children too.
        gl->end();
        top->end();
        gl->attachScene(&scene);
        top->show();
        gl->show();
        // Waits at most 200 rounds of up to 0.01 seconds, about two seconds, for the first frame.
        for (int i = 0; i < 200 && !gl->hasDrawn(); ++i)
            Fl::wait(0.01);
        ASSERT_TRUE(gl->hasDrawn());
        pumpEvents(0.05);
    }

    void TearDown() override {
        // The click test leaves the button pressed, so it is released here. The window goes before
        // the scene is emptied, so it cannot draw while models are being removed.
        display.buttonUp(1);
        top.reset();
        scene.clearModels();
    }

    void setUp(zq_Model& model, zq_IndexFaceSet& shape, const zq_Vector& position, float r, float g,
               float b) {
        model.setShape(&shape);
        model.glMoveTo(position);
        zq_Material material;
        material.setAmbient(r, g, b);
        model.setMaterial(material);
        model.setPickMode(true);
        // The scene keeps the model's address, which a pick later hands back, so the model must
        // live until it is removed from the scene.
        scene.addModel(&model);
    }

    XClient display; // the test's own connection, for the mouse
    zq_IndexFaceSet nearShape;
    zq_IndexFaceSet farShape;
    zq_Model nearModel;
    zq_Model farModel;
    zq_Scene scene;
    std::unique_ptr<Fl_Window> top;
    // Owned by top as its child widget: resetting top deletes it, and it must not be deleted
    // separately.
    zq_Window* gl = nullptr;
};

TEST_F(WindowPictureTest, EverySourceCapturesTheDrawnFrame) {
    zq_Image back;
    ASSERT_TRUE(gl->captureImage(&back, 1));
    ASSERT_EQ(back.getWidth(), glWidth);
    ASSERT_EQ(back.getHeight(), glHeight);
    EXPECT_TRUE(near(pixelOf(back, 2, 2), background)) << describe(pixelOf(back, 2, 2));
    zq_Vector window;
    ASSERT_TRUE(gl->projectToWindow(nearModel.getInhPosition(), window));
    // Adding 0.5 before the cast rounds to the nearest pixel.
    const int nearX = static_cast<int>(window.x + 0.5);
    const int nearY = static_cast<int>(window.y + 0.5);
    EXPECT_TRUE(near(pixelOf(back, nearX, nearY), red)) << describe(pixelOf(back, nearX, nearY));
    // A pixel spans about a quarter unit at distance 40, so the red square, 4 units to each side,
    // ends 16 pixels from its centre. Twenty pixels to the right is past it but still on the green
    // one.
    EXPECT_TRUE(near(pixelOf(back, nearX + 20, nearY), green));
    for (const int source : {0, 2}) {
        zq_Image other;
        ASSERT_TRUE(gl->captureImage(&other, source)) << "source " << source;
        EXPECT_EQ(differingPixels(back, other, 2), 0) << "source " << source;
    }
}

TEST_F(WindowPictureTest, TheScreenSourceShowsWhatCoversTheWindow) {
    // The position is the top-level window's, plus the OpenGL window's offset, plus 100 columns.
    // The cover thus hides columns 100 to 159 and rows 0 to 29: (130, 10) is under it and (50,
    // 100) is not.
    Fl_Window cover(100 + 20 + 100, 100 + 10, 60, 30, "cover");
    cover.color(FL_BLACK);
    cover.show();
    pumpEvents(0.1);
    zq_Image screen;
    zq_Image buffer;
    ASSERT_TRUE(gl->captureImage(&screen, 2));
    ASSERT_TRUE(gl->captureImage(&buffer, 1));
    EXPECT_TRUE(near(pixelOf(screen, 130, 10), {0, 0, 0})) << describe(pixelOf(screen, 130, 10));
    EXPECT_TRUE(near(pixelOf(buffer, 130, 10), background));
    EXPECT_TRUE(near(pixelOf(screen, 50, 100), background));
    cover.hide();
}

TEST_F(WindowPictureTest, OffTheScreenTheScreenSourceIsBlack) {
    // This puts the OpenGL window's corner at (-100 + 20, -50 + 10) = (-80, -40). Its pixel (150,
    // 110) is then at (70, 70) on the screen and must still show the drawn picture.
    top->position(-100, -50);
    pumpEvents(0.1);
    zq_Image screen;
    zq_Image buffer;
    ASSERT_TRUE(gl->captureImage(&screen, 2));
    ASSERT_TRUE(gl->captureImage(&buffer, 1));
    // The OpenGL window's left 80 columns and top 40 rows are off the screen.
    EXPECT_TRUE(near(pixelOf(screen, 70, 60), {0, 0, 0})) << describe(pixelOf(screen, 70, 60));
    EXPECT_TRUE(near(pixelOf(screen, 100, 30), {0, 0, 0}));
    EXPECT_TRUE(near(pixelOf(screen, 150, 110), pixelOf(buffer, 150, 110)))
        << describe(pixelOf(screen, 150, 110));
    std::uint8_t rgba[4];
    ASSERT_TRUE(screen.getPixel(0, 0, rgba));
    // The part off the screen is opaque black, not transparent.
    EXPECT_EQ(rgba[3], 255);
}

TEST_F(WindowPictureTest, NothingIsCapturedWithoutAnImageOrAShownWindow) {
    EXPECT_FALSE(gl->captureImage(nullptr, 1));
    gl->hide();
    zq_Image image;
    for (const int source : {0, 1, 2})
        EXPECT_FALSE(gl->captureImage(&image, source));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_FALSE(gl->captureToFile(testOutputPath("never.png"), zq_ImagePNG, 1));
}

struct FileCase {
    const char* name;
    int format;
    const char* fileName;
    bool lossless;
};

class WindowCaptureFile : public WindowPictureTest,
                          public ::testing::WithParamInterface<FileCase> {};

TEST_P(WindowCaptureFile, WritesTheCaptureInTheChosenFormat) {
    const std::string path = testOutputPath(GetParam().fileName);
    // Without this, a file from an earlier run could be read back in place of a new one.
    std::remove(path.c_str());
    ASSERT_TRUE(gl->captureToFile(path, GetParam().format, 1));
    zq_Image file;
    ASSERT_TRUE(file.readFile(path));
    // captureToFile leaves its picture in the capture buffer, so the file is compared with the
    // very frame it was written from.
    const zq_Image& captured = gl->getCaptureBuffer();
    if (GetParam().lossless) {
        EXPECT_EQ(differingPixels(captured, file, 0), 0);
        return;
    }
    // JPEG blurs the colour edges; inside the areas the colours stay.
    ASSERT_GE(differingPixels(captured, file, 255), 0);
    // The three points lie well inside the background, the red square and the green square, away
    // from the edges.
    for (const auto& [x, y] : {std::pair{3, 3}, {60, 60}, {100, 60}})
        EXPECT_TRUE(near(pixelOf(file, x, y), pixelOf(captured, x, y), 12))
            << describe(pixelOf(file, x, y)) << " at " << x << ", " << y;
}

const FileCase fileCases[] = {
    {"Png", zq_ImagePNG, "capture.png", true},
    {"JpegOfQuality80", zq_ImageJPEG, "capture.jpg", false},
    {"BmpForOtherFormats", 5, "capture.bmp", true},
};
INSTANTIATE_TEST_SUITE_P(Formats, WindowCaptureFile, ::testing::ValuesIn(fileCases), CaseName());

TEST_F(WindowPictureTest, PicksAndProjectionsUseWhatTheWindowDrew) {
    zq_PickList list;
    zq_Vector window;
    ASSERT_TRUE(gl->projectToWindow(nearModel.getInhPosition(), window));
    const int x = static_cast<int>(window.x + 0.5);
    const int y = static_cast<int>(window.y + 0.5);
    ASSERT_TRUE(gl->pick(list, 1, x, y));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.get(0)->model, &nearModel);
    EXPECT_EQ(list.get(1)->model, &farModel);
    // The second pick starts the list afresh: it misses the red square, and the two earlier hits
    // are gone.
    ASSERT_TRUE(gl->pick(list, 1, x + 20, y));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.nearest()->model, &farModel);
    zq_Vector onFar;
    // The far block is 0.5 deep around z = -80, so its front face is at -80 + 0.25 = -79.75.
    ASSERT_TRUE(gl->unprojectToPlane(x + 20, y, zq_Plane(zq_Vector(0, 0, 1), -79.75), onFar));
    // Anywhere in the pixel, half a unit across at this distance.
    EXPECT_NEAR((onFar - list.nearest()->point).length(), 0, 0.5);
    zq_Vector ahead;
    ASSERT_TRUE(gl->unprojectAtDistance(x, y, 39.75, ahead));
    // The square lies left of the view axis, yet z is exactly -39.75: the distance is measured
    // along the viewing direction, not along the slanted ray.
    EXPECT_NEAR(ahead.z, -39.75, 1e-6);
}

// A click at a point of the OpenGL window, made while a pick waits for it.
struct LaterClick {
    XClient* display;
    int x;
    int y;
};

void clickNow(void* data) {
    const auto* click = static_cast<LaterClick*>(data);
    // The mouse needs screen coordinates: the top-level window's position, plus the OpenGL
    // window's offset in it, plus the point.
    click->display->moveMouse(100 + 20 + click->x, 100 + 10 + click->y);
    click->display->buttonDown(1);
}

TEST_F(WindowPictureTest, APickCanWaitForAClick) {
    zq_Vector window;
    ASSERT_TRUE(gl->projectToWindow(nearModel.getInhPosition(), window));
    const int x = static_cast<int>(window.x + 0.5);
    const int y = static_cast<int>(window.y + 0.5);
    LaterClick click{&display, x, y};
    // Set before the pick, which blocks while it handles events. The timer therefore fires inside
    // that wait.
    Fl::add_timeout(0.3, clickNow, &click);
    zq_PickList list;
    int clickX = -1;
    int clickY = -1;
    const bool picked = gl->pick(true, list, 3, clickX, clickY);
    // The click data is local, so a timer that has not fired must not outlive it.
    Fl::remove_timeout(clickNow, &click);
    ASSERT_TRUE(picked);
    EXPECT_EQ(clickX, x);
    EXPECT_EQ(clickY, y);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.nearest()->model, &nearModel);
}

TEST_F(WindowPictureTest, TexturesAreSentAgainToARebuiltContext) {
    zq_TextureFaceSet textured;
    textured.makeBlock(10, 10, 10);
    ASSERT_TRUE(textured.getImage().setSize(2, 2));
    textured.getImage().fill(255, 0, 255, 255);
    zq_Model model(&textured);
    // The block's front face at z = -25 is nearer than both squares, so it covers the middle of
    // the picture. The white material leaves the magenta texture untinted.
    model.glMoveTo(0, 0, -30);
    zq_Material white;
    white.setAmbient(1, 1, 1);
    model.setMaterial(white);
    scene.addModel(&model);
    const auto magentaInTheMiddle = [&] {
        zq_Image image;
        return gl->captureImage(&image, 1) &&
               near(pixelOf(image, glWidth / 2, glHeight / 2), {255, 0, 255});
    };
    EXPECT_TRUE(magentaInTheMiddle());
    const std::uint64_t uploads = gl->getEngine().getTextureDraw().uploadCount();
    gl->hide(); // FLTK deletes the context
    pumpEvents(0.05);
    gl->show();
    // Stops as soon as the count rises, or after 50 rounds, so that a missing upload fails the
    // test instead of hanging it.
    for (int i = 0; i < 50 && gl->getEngine().getTextureDraw().uploadCount() == uploads; ++i)
        Fl::wait(0.01);
    EXPECT_GT(gl->getEngine().getTextureDraw().uploadCount(), uploads);
    EXPECT_TRUE(magentaInTheMiddle());
    // The model is local while the scene and the window live on, so it has to be taken out before
    // it is destroyed.
    scene.removeModel(&model);
}

} // namespace
