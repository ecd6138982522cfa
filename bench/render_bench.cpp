// The renderer's own cost per frame: the same scene of 1, 100 and 2,000 lit, smooth spheres
// drawn in one offscreen context through the engine and through a minimal loop of plain OpenGL
// calls on the same arrays, printed as engine / plain (1 means no cost beyond OpenGL's).
//
// The plain loop does only what the picture needs each frame: clear, the camera, the light's
// direction, and per model its matrix, its material, its arrays and one glDrawElements. Light
// colours, switches and the projection stay set from the first frame, as they would in a
// hand-written program. Both pictures are compared once, pixel by pixel. Every timed frame ends
// with glFinish, so that the rasteriser's work (llvmpipe, on the CPU) is counted. Engine and
// plain frames alternate, in alternating order, so that both see the same load on the machine.

#include "bench/support/MedianReporter.h"
#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Light.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "shape/IndexFaceSet.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int width = 800;
constexpr int height = 600;
constexpr int repetitions = 3;
constexpr double targetRatio = 1.05;
constexpr double sphereRadius = 10.0;
constexpr double spacing = 25.0;

OffscreenGL* context = nullptr;
// One engine for the process, as the game has one window: a second attach would start a new
// context generation.
zq_GraphicsEngine* engine = nullptr;

// A row-major matrix as OpenGL's column-major array.
void toColumns(const zq_OrthoMatrix& matrix, double columns[16]) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            columns[4 * column + row] = matrix.m[4 * row + column];
}

// Amber spheres in a grid facing the camera, which sits far enough back to see all of them, and
// a parallel light shining towards (-1, -1, -1), as the framework sets it up.
class Stage {
public:
    explicit Stage(int count) {
        zq_SetupPresetMaterials();
        lightModel.setMaterial(zqMaterial::White());
        lightModel.getMaterial().setAmbientDiffuse(1, 1, 1);
        lightModel.glFocus(-1, -1, -1);
        scene.addModel(&lightModel);
        scene.setBackgroundColor(0.3f, 0.6f, 0.8f);

        const int columns = static_cast<int>(std::ceil(std::sqrt(count * 4.0 / 3.0)));
        const int rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i) {
            shapes.push_back(std::make_unique<zq_IndexFaceSet>());
            shapes.back()->makeSphere(8, sphereRadius);
            models.push_back(std::make_unique<zq_Model>(shapes.back().get()));
            zq_Model& model = *models.back();
            model.setSmoothMode(true);
            model.setMaterial(zqMaterial::Amber());
            model.glMoveTo((i % columns - (columns - 1) / 2.0) * spacing,
                           (i / columns - (rows - 1) / 2.0) * spacing, 0.0);
            scene.addModel(&model);
        }
        const double halfHeightSlope = std::tan(20.0 * std::numbers::pi / 180.0);
        const double distance = std::max(columns * spacing / 2 / (halfHeightSlope * width / height),
                                         rows * spacing / 2 / halfHeightSlope) +
                                2 * sphereRadius;
        camera.glMoveTo(0, 0, distance);
        camera.glFocus(0, 0, 0);
        scene.setCamera(&camera);
    }

    void drawEngine() {
        engine->drawFrame(false);
        glFinish();
    }

    // The state a hand-written program sets once.
    void preparePlain() {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, static_cast<double>(width) / height, 1.0, 6000.0);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0.3f, 0.6f, 0.8f, 1.0f);
        glDisable(GL_BLEND);
        glDisable(GL_FOG);
        for (int i = 1; i < 8; ++i)
            glDisable(GL_LIGHT0 + i);
        const zq_Material& colours = lightModel.getMaterial();
        glLightfv(GL_LIGHT0, GL_AMBIENT, colours.getAmbient().data());
        glLightfv(GL_LIGHT0, GL_DIFFUSE, colours.getDiffuse().data());
        glLightfv(GL_LIGHT0, GL_SPECULAR, colours.getSpecular().data());
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glShadeModel(GL_SMOOTH);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    void drawPlain() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        double columns[16];
        toColumns(camera.getInvBaseMatrix(), columns);
        // The engine keeps its own view below the stack's top.
        glPushMatrix();
        glLoadMatrixd(columns);
        const zq_Vector d = lightModel.getVec();
        const float direction[4] = {static_cast<float>(-d.x), static_cast<float>(-d.y),
                                    static_cast<float>(-d.z), 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        for (const auto& model : models) {
            const auto& shape = static_cast<const zq_IndexFaceSet&>(*model->getShape());
            const zq_Material& material = model->getMaterial();
            glPushMatrix();
            toColumns(model->getBaseMatrix(), columns);
            glMultMatrixd(columns);
            glMaterialfv(GL_FRONT, GL_AMBIENT, material.getAmbient().data());
            glMaterialfv(GL_FRONT, GL_DIFFUSE, material.getDiffuse().data());
            glMaterialfv(GL_FRONT, GL_SPECULAR, material.getSpecular().data());
            glMaterialfv(GL_FRONT, GL_EMISSION, material.getEmission().data());
            glMaterialf(GL_FRONT, GL_SHININESS, static_cast<float>(material.getShininess()));
            glVertexPointer(3, GL_FLOAT, 0, shape.getPositions().data());
            glNormalPointer(GL_FLOAT, 0, shape.getVertexNormals().data());
            glDrawElements(GL_TRIANGLES, 3 * shape.getFaceCount(), GL_UNSIGNED_INT,
                           shape.getFaceIndices().data());
            glPopMatrix();
        }
        glPopMatrix();
        glFinish();
    }

    zq_Scene scene;

private:
    zq_Light light{zq_ParallelLight};
    zq_Model lightModel{&light};
    zq_Model camera;
    std::vector<std::unique_ptr<zq_IndexFaceSet>> shapes;
    std::vector<std::unique_ptr<zq_Model>> models;
};

// Pixels whose colour differs in any channel.
long differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    long count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (!std::equal(&a[i], &a[i] + 3, &b[i]))
            ++count;
    return count;
}

// Lit pixels that are not background: proves that the spheres are on the picture at all.
long spherePixels(const std::vector<std::uint8_t>& picture) {
    long count = 0;
    for (std::size_t i = 0; i + 3 < picture.size(); i += 4)
        if (std::abs(picture[i] - 76) > 3 || std::abs(picture[i + 1] - 153) > 3 ||
            std::abs(picture[i + 2] - 204) > 3)
            ++count;
    return count;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void frames(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    engine->setDisplayLink(&stage.scene);
    stage.preparePlain();
    // First frames build llvmpipe's shaders for this state; neither side pays for them later.
    for (int i = 0; i < 3; ++i) {
        stage.drawEngine();
        stage.drawPlain();
    }
    // The pictures as the timed loop draws them: a plain frame after an engine frame and after a
    // plain one.
    stage.drawEngine();
    const std::vector<std::uint8_t> enginePicture = context->readPixels();
    stage.drawPlain();
    const std::vector<std::uint8_t> plainPicture = context->readPixels();
    stage.drawPlain();
    const long differing = std::max(differingPixels(enginePicture, plainPicture),
                                    differingPixels(enginePicture, context->readPixels()));
    if (differing > 0) {
        const std::string count = std::to_string(state.range(0));
        stage.drawEngine();
        context->savePng("render_bench_engine_" + count + ".png");
        stage.drawPlain();
        context->savePng("render_bench_plain_" + count + ".png");
    }
    if (spherePixels(plainPicture) == 0) {
        state.SkipWithError("the spheres are not on the picture");
        return;
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> engineSeconds;
    std::vector<double> plainSeconds;
    bool engineFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool drawEngine = (side == 0) == engineFirst;
            const Clock::time_point start = Clock::now();
            if (drawEngine)
                stage.drawEngine();
            else
                stage.drawPlain();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (drawEngine ? engineSeconds : plainSeconds).push_back(seconds);
        }
        engineFirst = !engineFirst;
    }
    engine->setDisplayLink(nullptr);
    const double engineMedian = median(engineSeconds);
    const double plainMedian = median(plainSeconds);
    state.counters["engine_ms"] = engineMedian * 1e3;
    state.counters["plain_ms"] = plainMedian * 1e3;
    // Each engine frame against the plain frame next to it in time: both met the same load.
    std::vector<double> pairRatios;
    for (std::size_t i = 0; i < engineSeconds.size() && i < plainSeconds.size(); ++i)
        pairRatios.push_back(engineSeconds[i] / plainSeconds[i]);
    state.counters["engine/plain"] = median(pairRatios);
    state.counters["differing_pixels"] = static_cast<double>(differing);
}

} // namespace

int main(int argc, char** argv) {
    OffscreenGL gl(width, height);
    if (!gl.ok()) {
        std::fprintf(stderr, "no offscreen OpenGL context: %s\n", gl.problem().c_str());
        return 1;
    }
    context = &gl;
    zq_GraphicsEngine graphicsEngine;
    graphicsEngine.attach(width, height);
    graphicsEngine.initGL();
    engine = &graphicsEngine;

    // Pairs of frames per repetition: some seconds of drawing for each count.
    for (const auto& [spheres, pairs] :
         {std::pair{1, 2000}, std::pair{100, 200}, std::pair{2000, 40}})
        benchmark::RegisterBenchmark("frame", frames)
            ->ArgName("spheres")
            ->Arg(spheres)
            ->Iterations(pairs)
            ->Repetitions(repetitions)
            ->UseRealTime() // the rasteriser's threads work while this one waits in glFinish
            ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nSummary (%s, %d x %d; median frame times and median ratio of neighbouring "
                "frames, then the median of %d repetitions)\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), width, height,
                repetitions);
    std::printf("  %8s %12s %12s %14s %10s\n", "spheres", "engine ms", "plain ms", "engine/plain",
                "pixels");
    for (const int spheres : {1, 100, 2000}) {
        const auto& runs = reporter.counters("frame/spheres:" + std::to_string(spheres));
        if (runs.empty())
            continue; // filtered out on the command line
        const auto middle = [&](const char* name) {
            std::vector<double> values;
            for (const auto& run : runs)
                values.push_back(run.at(name));
            return median(values);
        };
        const double ratio = middle("engine/plain");
        double differing = 0;
        for (const auto& run : runs)
            differing = std::max(differing, run.at("differing_pixels"));
        std::printf("  %8d %12.3f %12.3f %14.3f %10s  %s\n", spheres, middle("engine_ms"),
                    middle("plain_ms"), ratio, differing == 0 ? "same" : "DIFFER",
                    ratio <= targetRatio && differing == 0 ? "met" : "MISSED");
    }
    std::printf("  (target: engine/plain <= %.2f, the same picture)\n", targetRatio);
    return 0;
}
