// Renders the toolkit's first lit picture without a window: an amber sphere standing on a
// block, with the three coordinate axes and a grid, lit by one parallel light.
// Usage: render_picture OUTPUT.png
#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Light.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "shape/IndexFaceSet.h"
#include "shape/Line.h"
#include "tools/offscreen/OffscreenGL.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_picture OUTPUT.png\n");
        return 2;
    }
    constexpr int width = 640;
    constexpr int height = 480;
    OffscreenGL gl(width, height);
    if (!gl.ok()) {
        std::fprintf(stderr, "render_picture: %s\n", gl.problem().c_str());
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
    if (!gl.savePng(argv[1])) {
        std::fprintf(stderr, "render_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
