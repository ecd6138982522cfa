// Picking models with the mouse: a row of spheres and blocks, and a click on one of them turns it
// gold (a second click turns it back). The window's pick casts the clicked pixel's line of sight
// through the scene and lists the models it meets, nearest first; the nearest is the one the
// user sees under the pointer, even where models overlap.
//
// Run it and close the window to end. With --picture FILE it clicks the second and fourth
// models itself, writes the window to FILE (PNG) and ends; the test suite makes the README's
// picture that way.

#include "app/Application.h"
#include "pick/PickList.h"
#include "scene/PresetMaterials.h"
#include "shape/IndexFaceSet.h"
#include "window/Window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int modelCount = 5;

class PickHighlight : public zqut_Application {
public:
    // Set-up: the shapes, and models that take part in picking.
    void setUp() {
        resizeWindow(480, 320);
        setBackgroundColor(0.12, 0.12, 0.16);
        sphere.makeSphere(12, 9);
        block.makeBlock(16, 16, 16);
        for (int i = 0; i < modelCount; ++i) {
            zq_Model& model = models[i];
            model.setShape(i % 2 == 0 ? &sphere : &block);
            model.setSmoothMode(true);
            model.setMaterial(zqMaterial::SkyBlue());
            // Each one a little farther back, so that neighbours overlap in the picture.
            model.glMoveTo(-44.0 + 22.0 * i, 6.0 - 3.0 * i, -12.0 * i);
            model.glAngle(0.5, 0.4, 0);
            model.setPickMode(true);
            addModel(&model);
        }
        show();
    }

    // Update: a new press of the left button inside the window clicks where the pointer is.
    void update() {
        const bool down = glWindow->isMouseButtonDown(0, true);
        if (down && !wasDown) {
            int x = 0;
            int y = 0;
            glWindow->mousePosition(x, y, true);
            click(x, y);
        }
        wasDown = down;
    }

    // The nearest model under a 3-pixel square around (x, y) changes colour.
    void click(int x, int y) {
        if (!glWindow->pick(picked, 3, x, y) || picked.empty())
            return;
        zq_Model* model = picked.nearest()->model;
        for (int i = 0; i < modelCount; ++i) {
            if (&models[i] == model) {
                highlighted[i] = !highlighted[i];
                model->setMaterial(highlighted[i] ? zqMaterial::SandGold() : zqMaterial::SkyBlue());
            }
        }
    }

    // Clicks a model where the window shows it, as a user would.
    void clickModel(int index) {
        zq_Vector window;
        if (glWindow->projectToWindow(models[index].getInhPosition(), window))
            click(static_cast<int>(std::lround(window.x)), static_cast<int>(std::lround(window.y)));
    }

    // Draw: the framework draws the scene in nextFrame; this writes what it shows.
    bool writePicture(const char* fileName) {
        return glWindow->captureToFile(fileName, zq_ImagePNG, 1);
    }

private:
    zq_IndexFaceSet sphere;
    zq_IndexFaceSet block;
    zq_Model models[modelCount];
    bool highlighted[modelCount] = {};
    zq_PickList picked;
    bool wasDown = false;
};

} // namespace

int main(int argc, char** argv) {
    const char* picture = argc == 3 && std::strcmp(argv[1], "--picture") == 0 ? argv[2] : nullptr;
    std::string problem;
    if (!zqut_Application::canOpenWindows(problem)) {
        std::fprintf(stderr, "pick_highlight: %s\n", problem.c_str());
        return 1;
    }
    PickHighlight example;
    example.setUp();
    for (int frame = 0; example.nextFrame(false); ++frame) {
        example.update();
        if (picture && frame == 5) {
            example.clickModel(1);
            example.clickModel(3);
        }
        if (picture && frame == 10)
            return example.writePicture(picture) ? 0 : 1;
    }
    // Shut-down: the window was closed; the shapes and models go with the example.
    return 0;
}
