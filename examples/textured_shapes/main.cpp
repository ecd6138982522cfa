// A textured, lit block and sphere: one picture made in code is put on both shapes, which turn
// slowly under the framework's light. The picture's four coloured quadrants show how it lies on
// each shape: every block face shows it whole and upright, the sphere wears it once around with
// its top at the north pole. The white material lets the light modulate the picture.
//
// Run it and close the window to end. With --picture FILE it writes the window to FILE (PNG)
// after a few frames and ends; the test suite makes the README's picture that way.

#include "app/Application.h"
#include "scene/PresetMaterials.h"
#include "shape/TextureFaceSet.h"
#include "window/Window.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// 64 x 64 pixels: orange, teal, violet and green quadrants, each a checker of 8-pixel squares.
void paintPicture(zq_Image& picture) {
    picture.setSize(64, 64);
    const std::uint8_t quadrants[4][3] = {
        {230, 120, 30}, {30, 160, 170}, {120, 60, 200}, {60, 170, 60}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* colour = quadrants[(y >= 32) * 2 + (x >= 32)];
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            const auto shade = [&](std::uint8_t c) {
                return static_cast<std::uint8_t>(light ? c + (255 - c) / 2 : c);
            };
            picture.setPixel(x, y, shade(colour[0]), shade(colour[1]), shade(colour[2]), 255);
        }
    }
}

class TexturedShapes : public zqut_Application {
public:
    // Set-up: the picture on a block and a sphere, their models in the scene.
    void setUp() {
        resizeWindow(480, 320);
        setBackgroundColor(0.15, 0.17, 0.22);
        paintPicture(block.getImage());
        paintPicture(sphere.getImage());
        block.makeBlock(28, 28, 28);
        sphere.makeSphere(16, 17);

        blockModel.setShape(&block); // a texture shape draws its picture (zq_DrawTexture)
        blockModel.setMaterial(zqMaterial::White());
        blockModel.glMoveTo(-24, 0, 0);
        sphereModel.setShape(&sphere);
        sphereModel.setMaterial(zqMaterial::White());
        sphereModel.setSmoothMode(true);
        sphereModel.glMoveTo(24, 0, 0);
        addModel(&blockModel);
        addModel(&sphereModel);
        show();
    }

    // Update: both shapes turn a little each frame.
    void update() {
        blockModel.glAngle(0.6 + frame * 0.01, 0.45, 0);
        sphereModel.glAngle(-0.5 + frame * 0.01, 0.3, 0);
        ++frame;
    }

    // Draw: the framework draws the scene in nextFrame; this writes what it shows.
    bool writePicture(const char* fileName) {
        return glWindow->captureToFile(fileName, zq_ImagePNG, 1);
    }

private:
    zq_TextureFaceSet block;
    zq_TextureFaceSet sphere;
    zq_Model blockModel;
    zq_Model sphereModel;
    int frame = 0;
};

} // namespace

int main(int argc, char** argv) {
    const char* picture = argc == 3 && std::strcmp(argv[1], "--picture") == 0 ? argv[2] : nullptr;
    std::string problem;
    if (!zqut_Application::canOpenWindows(problem)) {
        std::fprintf(stderr, "textured_shapes: %s\n", problem.c_str());
        return 1;
    }
    TexturedShapes example;
    example.setUp();
    for (int frame = 0; example.nextFrame(false); ++frame) {
        example.update();
        if (picture && frame == 10)
            return example.writePicture(picture) ? 0 : 1;
    }
    // Shut-down: the window was closed; the shapes and models go with the example.
    return 0;
}
