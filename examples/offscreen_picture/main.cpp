// A picture without any window: the toolkit's graphics engine draws into whatever OpenGL
// context is current, here one that EGL makes on Mesa's surfaceless platform, and the pixels
// are read back and written as a PNG file. The scene: an amber sphere standing on a block,
// with the three coordinate axes and a grid, lit by one parallel light.
// Usage: offscreen_picture OUTPUT.png
#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Light.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "shape/IndexFaceSet.h"
#include "shape/Line.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 640;
constexpr int height = 480;

// An OpenGL compatibility context with a pbuffer of the picture's size, current from here on.
// The test suite's tools/offscreen makes the same context, but it is not installed, and an
// example builds against the installed toolkit alone.
bool makeOffscreenContext() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay
                             ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr)
                             : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_API))
        return false;
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             24,
                             EGL_NONE};
    EGLConfig config;
    EGLint found = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found != 1)
        return false;
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    // The toolkit draws with OpenGL 1.x calls, which only a compatibility profile keeps.
    const EGLint profile[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, profile);
    return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
           eglMakeCurrent(display, surface, surface, context);
}

// OpenGL's rows run from the bottom up: a negative row stride tells libpng so.
bool writePng(const char* path) {
    std::vector<std::uint8_t> pixels(width * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, pixels.data(), -width * 3, nullptr) != 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: offscreen_picture OUTPUT.png\n");
        return 2;
    }
    if (!makeOffscreenContext()) {
        std::fprintf(stderr, "offscreen_picture: no OpenGL context without a window\n");
        return 1;
    }
    zq_SetupPresetMaterials();

    zq_Scene scene;
    scene.setBackgroundColor(0.3f, 0.6f, 0.8f);
    scene.setBlendMode(true);

    // Light travelling from the upper right front towards the lower left back.
    zq_Light light(zq_ParallelLight);
    zq_Model lightModel(&light);
    lightModel.setMaterial(zqMaterial::White());
    lightModel.getMaterial().setAmbientDiffuse(1.0, 1.0, 1.0);
    lightModel.glFocus(-1, -1, -1);
    scene.addModel(&lightModel);

    // Axes of 50 units and a grid of 20 cells of 5 units in the ground plane.
    zq_Line axisLines[3];
    zq_Model axes[3];
    const zq_Vector ends[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        axisLines[i].addLine({0, 0, 0}, ends[i]);
        axes[i].setShape(&axisLines[i]);
        axes[i].setLineColor(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f);
        axes[i].setWidth(4.0);
        axes[i].setScale(50.0);
        scene.addModel(&axes[i]);
    }
    zq_Line gridLines;
    for (int i = 0; i <= 20; ++i) {
        gridLines.addLine({i - 10.0, 0, -10}, {i - 10.0, 0, 10});
        gridLines.addLine({10, 0, 10.0 - i}, {-10, 0, 10.0 - i});
    }
    zq_Model grid(&gridLines);
    grid.setScale(5.0);
    scene.addModel(&grid);

    zq_IndexFaceSet blockShape;
    blockShape.makeBlock(60, 4, 60);
    zq_Model block(&blockShape);
    block.glMoveTo(0, -2, 0);
    block.setSmoothMode(true);
    block.setMaterial(zqMaterial::Brown());
    scene.addModel(&block);

    zq_IndexFaceSet sphereShape;
    sphereShape.makeSphere(8, 10);
    zq_Model sphere(&sphereShape);
    sphere.glMoveTo(0, 10, 0);
    sphere.setSmoothMode(true);
    sphere.setMaterial(zqMaterial::Amber());
    scene.addModel(&sphere);

    zq_Model camera;
    camera.glMoveTo(45, 45, 90);
    camera.glFocus(0, 5, 0);
    scene.setCamera(&camera);

    zq_GraphicsEngine engine;
    engine.attach(width, height);
    engine.setDisplayLink(&scene);
    engine.initGL();
    engine.drawFrame(false);
    if (!writePng(argv[1])) {
        std::fprintf(stderr, "offscreen_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
