// Writing the window to a PNG file: a lit sphere resting on a block, and each press of C
// captures what the window shows (its front buffer, the frame on the screen) into
// "capture-N.png" in the current folder. The toolkit's image class writes PNG, JPEG and BMP;
// captureToFile picks the format from its second argument.
//
// Run it and close the window to end. With --picture FILE it writes one capture to FILE and
// ends; the test suite makes the README's picture that way.

#include "app/Application.h"
#include "scene/PresetMaterials.h"
#include "shape/IndexFaceSet.h"
#include "window/Window.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

class CaptureWindow : public zqut_Application {
public:
    // Set-up: a block and a sphere on it.
    void setUp(const std::string& folder) {
        captureFolder = folder;
        resizeWindow(480, 320);
        setBackgroundColor(0.75, 0.82, 0.9);
        block.makeBlock(60, 8, 40);
        sphere.makeSphere(16, 14);
        blockModel.setShape(&block);
        blockModel.setMaterial(zqMaterial::Tan());
        blockModel.setSmoothMode(true);
        blockModel.glMoveTo(0, -18, 0);
        blockModel.glAngle(0.4, 0.35, 0);
        sphereModel.setShape(&sphere);
        sphereModel.setMaterial(zqMaterial::GlossyRed());
        sphereModel.setSmoothMode(true);
        sphereModel.glMoveTo(0, 4, 0);
        addModel(&blockModel);
        addModel(&sphereModel);
        show();
    }

    // Update: C writes the next capture.
    void update() {
        if (keyState('c') != Pressed)
            return;
        const std::string name = captureFolder + "/capture-" + std::to_string(++captures) + ".png";
        if (writePicture(name.c_str()))
            std::printf("wrote %s\n", name.c_str());
        else
            std::printf("could not write %s\n", name.c_str());
    }

    // Draw: the framework draws the scene in nextFrame; source 0 takes the frame as it is
    // shown, PNG (format 1) keeps it exactly.
    bool writePicture(const char* fileName) {
        return glWindow->captureToFile(fileName, zq_ImagePNG, 0);
    }

private:
    zq_IndexFaceSet block;
    zq_IndexFaceSet sphere;
    zq_Model blockModel;
    zq_Model sphereModel;
    std::string captureFolder;
    int captures = 0;
};

} // namespace

int main(int argc, char** argv) {
    const char* picture = argc == 3 && std::strcmp(argv[1], "--picture") == 0 ? argv[2] : nullptr;
    // The framework moves into the program's folder; captures go where it was started.
    char folder[4096] = ".";
    if (!getcwd(folder, sizeof folder))
        std::strcpy(folder, ".");
    std::string problem;
    if (!zqut_Application::canOpenWindows(problem)) {
        std::fprintf(stderr, "capture_window: %s\n", problem.c_str());
        return 1;
    }
    CaptureWindow example;
    example.setUp(folder);
    for (int frame = 0; example.nextFrame(false); ++frame) {
        example.update();
        if (picture && frame == 10)
            return example.writePicture(picture) ? 0 : 1;
    }
    // Shut-down: the window was closed; the shapes and models go with the example.
    return 0;
}
