// The renderer against independent references: the same lit, smooth spheres (1 to 5,000 of
// them, in a grid facing the camera) drawn by the engine, by a plain OpenGL loop, by
// OpenSceneGraph and by Irrlicht, each in a context of its own, with the same arrays, light,
// material and back-face culling. Printed as engine / peer (below 1: the engine is faster).
//
// Where the arrays are read from differs, each side doing what it does by default: the engine
// keeps a copy of a face set's draw in a display list, sent once; the plain loop hands the
// shapes' arrays to OpenGL as client arrays at every draw, the minimal program on the same
// arrays; OpenSceneGraph compiles each geometry into a display list at its first frame and then
// calls the list; Irrlicht draws its mesh buffers from client arrays.
//
// Every timed frame ends with glFinish, so that the rasteriser's work (llvmpipe, on the CPU) is
// counted. In each round every side draws one frame, the order turning by one side each round,
// so that all sides meet the same load; a ratio is the median over the rounds of the engine's
// frame against the peer's frame of the same round. Before timing, each side's picture is
// compared with the engine's. The Irrlicht side needs an X display (Xvfb will do); without one
// it is left out.
//
// For a profiler: `--profile=SIDE,SPHERES,FRAMES` (SIDE one of engine, plain, osg, irrlicht)
// sets up that side alone, draws its first frames, then FRAMES frames, and runs nothing else.
//
// The results also go to render_bench.json (Google Benchmark's JSON, counters per repetition)
// unless --benchmark_out names another file.

#include "bench/peers/IrrlichtPeer.h"
#include "bench/peers/OffscreenPeer.h"
#include "bench/peers/OsgPeer.h"
#include "bench/peers/PlainPeer.h"
#include "bench/support/Figures.h"
#include "bench/support/MedianReporter.h"
#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Light.h"
#include "scene/PresetMaterials.h"
#include "scene/Scene.h"
#include "shape/IndexFaceSet.h"
#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int width = 800;
constexpr int height = 600;
constexpr int repetitions = 3;
constexpr double targetPlain = 1.05;
constexpr double targetPeer = 1.0;
constexpr double sphereRadius = 10.0;
constexpr double spacing = 25.0;
constexpr int curve[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
constexpr int table[] = {1, 100, 2000};
// A pixel differs when a channel is off by more than this: the peers round material colours
// (Irrlicht keeps them in 8 bits) and matrices (single precision) differently.
constexpr int channelTolerance = 3;
// The same content: at most this share of the pixels differs (edges of spheres rounded a
// little differently).
constexpr double differingShare = 0.002;

enum Side { engineSide, plainSide, osgSide, irrlichtSide, sideCount };
constexpr const char* sideNames[sideCount] = {"engine", "plain", "osg", "irrlicht"};

// A row-major matrix as OpenGL's column-major array.
void toColumns(const zq_OrthoMatrix& matrix, double columns[16]) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            columns[4 * column + row] = matrix.m[4 * row + column];
}

void copyColour(const zq_Color& colour, float target[4]) {
    std::memcpy(target, colour.data(), 4 * sizeof(float));
}

// gluPerspective's matrix, computed as GLU does.
void perspective(double fovyDegrees, double aspect, double near, double far, double columns[16]) {
    const double radians = fovyDegrees / 2 * std::numbers::pi / 180;
    const double cotangent = std::cos(radians) / std::sin(radians);
    std::fill(columns, columns + 16, 0.0);
    columns[0] = cotangent / aspect;
    columns[5] = cotangent;
    columns[10] = -(far + near) / (far - near);
    columns[11] = -1;
    columns[14] = -2 * near * far / (far - near);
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
            shapes.back()->updateVertexNormals();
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

    // The same scene in plain arrays, for the other sides.
    PeerScene peerScene() const {
        PeerScene peer{};
        peer.width = width;
        peer.height = height;
        copyColour(zq_Color(0.3f, 0.6f, 0.8f, 1.0f), peer.background);
        toColumns(camera.getInvBaseMatrix(), peer.view);
        perspective(40.0, static_cast<double>(width) / height, 1.0, 6000.0, peer.projection);
        const zq_Vector d = lightModel.getInhVec();
        const float position[4] = {static_cast<float>(-d.x), static_cast<float>(-d.y),
                                   static_cast<float>(-d.z), 0.0f};
        std::memcpy(peer.lightPosition, position, sizeof position);
        const zq_Material& lightColours = lightModel.getMaterial();
        copyColour(lightColours.getAmbient(), peer.lightAmbient);
        copyColour(lightColours.getDiffuse(), peer.lightDiffuse);
        copyColour(lightColours.getSpecular(), peer.lightSpecular);
        copyColour(zq_Color(0.2f, 0.2f, 0.2f, 1.0f), peer.globalAmbient);
        const zq_Material& material = models.front()->getMaterial();
        copyColour(material.getAmbient(), peer.ambient);
        copyColour(material.getDiffuse(), peer.diffuse);
        copyColour(material.getSpecular(), peer.specular);
        copyColour(material.getEmission(), peer.emission);
        peer.shininess = static_cast<float>(material.getShininess());
        for (std::size_t i = 0; i < models.size(); ++i) {
            const zq_IndexFaceSet& shape = *shapes[i];
            PeerMesh mesh{};
            mesh.positions = &shape.getPositions().front().x;
            mesh.normals = &shape.getVertexNormals().front().x;
            mesh.vertexCount = static_cast<int>(shape.getPositions().size());
            mesh.indices = reinterpret_cast<const std::uint32_t*>(shape.getFaceIndices().data());
            mesh.indexCount = 3 * shape.getFaceCount();
            toColumns(models[i]->getBaseMatrix(), mesh.transform);
            peer.meshes.push_back(mesh);
        }
        return peer;
    }

    zq_Scene scene;

private:
    zq_Light light{zq_ParallelLight};
    zq_Model lightModel{&light};
    zq_Model camera;
    std::vector<std::unique_ptr<zq_IndexFaceSet>> shapes;
    std::vector<std::unique_ptr<zq_Model>> models;
};

// The engine in its context of its own. One engine for the process, as the game has one
// window: a second attach would start a new context generation.
class EnginePeer final : public OffscreenPeer {
public:
    EnginePeer() : OffscreenPeer(width, height) {
        if (!context.ok())
            return;
        engine.attach(width, height);
        engine.initGL();
        // Nothing but the engine draws into its frames here, and the program says so, as the
        // plain and peer sides are not asked to keep lines visible either.
        engine.setOutsideDrawing(false);
        context.release();
    }

    void show(zq_DisplayLink* link) { engine.setDisplayLink(link); }
    void drawFrame() override {
        engine.drawFrame(false);
        glFinish();
    }

private:
    zq_GraphicsEngine engine;
};

EnginePeer* enginePeer = nullptr;

// Share of the pixels that differ beyond the tolerance in any colour channel.
double differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 1.0;
    long count = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        for (std::size_t channel = 0; channel < 3; ++channel)
            if (std::abs(a[i + channel] - b[i + channel]) > channelTolerance) {
                ++count;
                break;
            }
    return static_cast<double>(count) / static_cast<double>(a.size() / 4);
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
    return spreadOf(std::move(values)).median;
}

void frames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Stage stage(count);
    const PeerScene peerScene = stage.peerScene();
    enginePeer->show(&stage.scene);
    PlainPeer plain(peerScene);
    OsgPeer osg(peerScene);
    IrrlichtPeer irrlicht(peerScene);
    std::array<RenderPeer*, sideCount> sides = {enginePeer, &plain, &osg, &irrlicht};
    for (RenderPeer* side : sides) {
        if (side == &irrlicht && !side->ok()) {
            static bool told = false;
            if (!told)
                std::fprintf(stderr, "Irrlicht left out: %s\n", side->problem().c_str());
            told = true;
            continue;
        }
        if (!side->ok()) {
            state.SkipWithError(side->problem().c_str());
            return;
        }
    }
    const auto running = [&](int side) { return sides[side]->ok(); };

    // First frames build llvmpipe's shaders for each side's state; none pays for them later.
    std::array<std::vector<std::uint8_t>, sideCount> pictures;
    for (int side = 0; side < sideCount; ++side) {
        if (!running(side))
            continue;
        sides[side]->makeCurrent();
        for (int frame = 0; frame < 3; ++frame)
            sides[side]->drawFrame();
        pictures[side] = sides[side]->readPixels();
        sides[side]->release();
    }
    if (spherePixels(pictures[engineSide]) == 0) {
        state.SkipWithError("the spheres are not on the engine's picture");
        return;
    }
    for (int side = plainSide; side < sideCount; ++side) {
        if (!running(side))
            continue;
        const double share = differingPixels(pictures[engineSide], pictures[side]);
        state.counters[std::string(sideNames[side]) + "_differing"] = share;
        if (share > differingShare) {
            for (const int saved : {static_cast<int>(engineSide), side})
                OffscreenGL::writePng(pictures[saved], width, height,
                                      "render_bench_" + std::string(sideNames[saved]) + "_" +
                                          std::to_string(count) + ".png");
        }
    }

    using Clock = std::chrono::steady_clock;
    std::array<std::vector<double>, sideCount> seconds;
    int first = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < sideCount; ++turn) {
            const int side = (first + turn) % sideCount;
            if (!running(side))
                continue;
            sides[side]->makeCurrent();
            const Clock::time_point start = Clock::now();
            sides[side]->drawFrame();
            seconds[side].push_back(std::chrono::duration<double>(Clock::now() - start).count());
            sides[side]->release();
        }
        first = (first + 1) % sideCount;
    }
    enginePeer->show(nullptr);
    for (int side = 0; side < sideCount; ++side) {
        if (!running(side))
            continue;
        state.counters[std::string(sideNames[side]) + "_ms"] = median(seconds[side]) * 1e3;
        if (side == engineSide)
            continue;
        std::vector<double> ratios;
        for (std::size_t round = 0; round < seconds[side].size(); ++round)
            ratios.push_back(seconds[engineSide][round] / seconds[side][round]);
        state.counters[std::string("engine/") + sideNames[side]] = median(ratios);
    }
}

// Rounds per repetition: about a second of drawing per side, at least three.
int roundsFor(int spheres) {
    return std::clamp(static_cast<int>(1000.0 / (1.0 + 0.1 * spheres)), 3, 300);
}

Spread spreadOf(const MedianReporter& reporter, int spheres, const std::string& counter) {
    return reporter.counterSpread("frame/spheres:" + std::to_string(spheres), counter);
}

void printSummary(const MedianReporter& reporter) {
    keepPlot({"frame_time", "Frame time against spheres (800 x 600, llvmpipe)", "spheres",
              "ms per frame", true, true});
    std::printf("\nSummary (%s, %d x %d; per size the median of %d repetitions, lowest ... "
                "highest)\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), width, height,
                repetitions);
    std::printf("  %7s", "spheres");
    for (int side = plainSide; side < sideCount; ++side)
        std::printf("  %26s", ("engine/" + std::string(sideNames[side])).c_str());
    std::printf("\n");
    for (const int spheres : table) {
        std::printf("  %7d", spheres);
        for (int side = plainSide; side < sideCount; ++side) {
            const Spread ratio =
                spreadOf(reporter, spheres, "engine/" + std::string(sideNames[side]));
            const Spread differing =
                spreadOf(reporter, spheres, std::string(sideNames[side]) + "_differing");
            if (!ratio.present) {
                std::printf("  %26s", "-");
                continue;
            }
            const double target = side == plainSide ? targetPlain : targetPeer;
            const bool same = differing.high <= differingShare;
            const char* verdict = !same ? "DIFFER" : ratio.median <= target ? "met" : "MISSED";
            std::printf("  %5.3f (%5.3f...%5.3f) %-6s", ratio.median, ratio.low, ratio.high,
                        verdict);
            keepFigure({"renderer",
                        "engine/" + std::string(sideNames[side]) + ", " + std::to_string(spheres) +
                            (spheres == 1 ? " sphere" : " spheres"),
                        ratio, "", atMost(target), verdict});
        }
        std::printf("\n");
    }
    std::printf("  (targets: engine/plain <= %.2f, engine/osg and engine/irrlicht <= %.2f, "
                "pictures the same)\n",
                targetPlain, targetPeer);

    std::printf("\nFrame time against spheres (median ms of %d repetitions)\n", repetitions);
    std::printf("  %7s", "spheres");
    for (const char* name : sideNames)
        std::printf(" %10s", name);
    std::printf("\n");
    for (const int spheres : curve) {
        if (!spreadOf(reporter, spheres, "engine_ms").present)
            continue;
        std::printf("  %7d", spheres);
        for (const char* name : sideNames) {
            const Spread time = spreadOf(reporter, spheres, std::string(name) + "_ms");
            keepCurvePoint({"frame_time", name, static_cast<double>(spheres), time});
            if (time.present)
                std::printf(" %10.3f", time.median);
            else
                std::printf(" %10s", "-");
        }
        std::printf("\n");
    }
}

// One side alone, for perf or callgrind: nothing of the other sides runs in the process.
int profile(const char* what) {
    char name[16] = {};
    int spheres = 0;
    int count = 0;
    if (std::sscanf(what, "%15[a-z],%d,%d", name, &spheres, &count) != 3 || spheres < 1 ||
        count < 1) {
        std::fprintf(stderr, "--profile=SIDE,SPHERES,FRAMES\n");
        return 1;
    }
    Stage stage(spheres);
    const PeerScene peerScene = stage.peerScene();
    std::unique_ptr<RenderPeer> peer;
    const std::string side = name;
    if (side == "engine")
        enginePeer->show(&stage.scene);
    else if (side == "plain")
        peer = std::make_unique<PlainPeer>(peerScene);
    else if (side == "osg")
        peer = std::make_unique<OsgPeer>(peerScene);
    else if (side == "irrlicht")
        peer = std::make_unique<IrrlichtPeer>(peerScene);
    else {
        std::fprintf(stderr, "no side %s\n", name);
        return 1;
    }
    RenderPeer& drawn = peer ? *peer : *enginePeer;
    if (!drawn.ok()) {
        std::fprintf(stderr, "%s\n", drawn.problem().c_str());
        return 1;
    }
    drawn.makeCurrent();
    for (int frame = 0; frame < 3 + count; ++frame)
        drawn.drawFrame();
    drawn.release();
    enginePeer->show(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    EnginePeer engine;
    if (!engine.ok()) {
        std::fprintf(stderr, "no offscreen OpenGL context: %s\n", engine.problem().c_str());
        return 1;
    }
    enginePeer = &engine;
    constexpr std::string_view profileOption = "--profile=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(profileOption))
        return profile(argv[1] + profileOption.size());

    for (const int spheres : curve)
        benchmark::RegisterBenchmark("frame", frames)
            ->ArgName("spheres")
            ->Arg(spheres)
            ->Iterations(roundsFor(spheres))
            ->Repetitions(repetitions)
            ->UseRealTime() // the rasteriser's threads work while this one waits in glFinish
            ->Unit(benchmark::kMillisecond);

    // Our JSON file first: a --benchmark_out given on the command line comes later and wins.
    char out[] = "--benchmark_out=render_bench.json";
    char format[] = "--benchmark_out_format=json";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, {out, format});
    int count = static_cast<int>(arguments.size());
    MedianReporter reporter;
    if (!runBenchmarks(count, arguments.data(), reporter))
        return 1;
    engine.makeCurrent();
    printSummary(reporter);
    return writeFigures("render_bench") ? 0 : 1;
}
