// A pick over 2,000 pickable spheres (960 triangles each) spread through the view, printed
// against the 16.7 ms of a 60 Hz frame, and beside it a plain loop that asks glm for every
// triangle of every sphere whether the line of sight through the same pixel meets it, which is
// what a pick without bounding spheres would have to do.
//
// Two positions: the centre of the view, where a row of spheres lies one behind the other along
// the line of sight, and an empty corner. Both loops must find the same nearest sphere.

#include "bench/support/Figures.h"
#include "bench/support/MedianReporter.h"
#include "model/Model.h"
#include "pick/PickList.h"
#include "pick/View.h"
#include "scene/DisplayLink.h"
#include "shape/IndexFaceSet.h"

#include <benchmark/benchmark.h>
#define GLM_ENABLE_EXPERIMENTAL // glm::intersectRayTriangle
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int width = 800;
constexpr int height = 600;
constexpr int sphereCount = 2000;
constexpr double frameNanoseconds = 1e9 / 60;
constexpr double targetRatio = 0.1;
constexpr int repetitions = 9;

struct Stage {
    zq_IndexFaceSet sphere;
    std::vector<std::unique_ptr<zq_Model>> models;
    zq_DisplayLink link;
    zq_View view;

    // A block of 20 x 10 x 10 spheres of radius 1, 5 apart, its front 20 in front of the camera;
    // the centre column lies on the line of sight.
    Stage() {
        sphere.makeSphere(8, 1.0);
        for (int i = 0; i < sphereCount; ++i) {
            models.push_back(std::make_unique<zq_Model>(&sphere));
            zq_Model& model = *models.back();
            model.glMoveTo((i % 20 - 10) * 5.0, (i / 20 % 10 - 5) * 5.0, -20.0 - i / 200 * 5.0);
            model.setPickMode(true);
            link.addModel(&model);
        }
        view.setProjection(link.getProjection(), width, height);
        view.setCamera(link.getCamera());
    }
};

Stage* stage = nullptr;

// The window positions: the centre, and a corner where no sphere is.
const double windowPositions[2][2] = {{(width - 1) / 2.0, (height - 1) / 2.0}, {2, 2}};

void ours(benchmark::State& state) {
    const double* at = windowPositions[state.range(0)];
    zq_PickList list;
    for (auto _ : state) {
        list.pick(stage->view, stage->link, at[0], at[1], 1);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["hits"] = static_cast<double>(list.size());
}

// Every triangle of every model, in world coordinates, against one line of sight.
const zq_Model* bruteForce(const double* at) {
    zq_Vector origin;
    zq_Vector direction;
    stage->view.lineOfSight(at[0], at[1], origin, direction);
    const glm::dvec3 start(origin.x, origin.y, origin.z);
    const glm::dvec3 along(direction.x, direction.y, direction.z);
    const auto& positions = stage->sphere.getPositions();
    const auto& indices = stage->sphere.getFaceIndices();
    const zq_Model* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const auto& model : stage->models) {
        const zq_Vector offset = model->getInhPosition();
        const glm::dvec3 shift(offset.x, offset.y, offset.z);
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            glm::dvec3 corners[3];
            for (int k = 0; k < 3; ++k) {
                const zq_FVector& p = positions[static_cast<std::size_t>(indices[i + k])];
                corners[k] = glm::dvec3(p.x, p.y, p.z) + shift;
            }
            glm::dvec2 barycentric;
            double distance = 0;
            if (glm::intersectRayTriangle(start, along, corners[0], corners[1], corners[2],
                                          barycentric, distance) &&
                distance < nearestDistance) {
                nearestDistance = distance;
                nearest = model.get();
            }
        }
    }
    return nearest;
}

void plainLoop(benchmark::State& state) {
    const double* at = windowPositions[state.range(0)];
    const zq_Model* nearest = nullptr;
    for (auto _ : state) {
        nearest = bruteForce(at);
        benchmark::DoNotOptimize(nearest);
    }
    zq_PickList list;
    list.pick(stage->view, stage->link, at[0], at[1], 1);
    if (nearest != (list.empty() ? nullptr : list.nearest()->model))
        state.SkipWithError("the plain loop and the pick disagree about the nearest sphere");
}

} // namespace

int main(int argc, char** argv) {
    Stage built;
    stage = &built;
    using Function = void (*)(benchmark::State&);
    for (const auto& [name, function] :
         {std::pair<const char*, Function>{"pick", ours}, {"plain", plainLoop}})
        benchmark::RegisterBenchmark(name, function)
            ->ArgName("position")
            ->DenseRange(0, 1)
            ->Repetitions(repetitions)
            ->Unit(benchmark::kMicrosecond);
    MedianReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;

    std::printf("\nSummary (%d spheres of 960 triangles, %d x %d, median of %d repetitions)\n",
                sphereCount, width, height, repetitions);
    std::printf("  %-24s %12s %12s %14s %14s\n", "position", "pick us", "plain us", "pick/frame",
                "pick/plain");
    const char* names[2] = {"centre (a row of spheres)", "corner (nothing)"};
    for (int position = 0; position < 2; ++position) {
        const std::string suffix = "/position:" + std::to_string(position);
        const double pick = reporter.cpuNanoseconds("pick" + suffix);
        const double plain = reporter.cpuNanoseconds("plain" + suffix);
        if (pick < 0)
            continue;
        const double ratio = pick / frameNanoseconds;
        const char* verdict = ratio <= targetRatio ? "met" : "MISSED";
        std::printf("  %-24s %12.1f %12.1f %14.4f %14.4f  %s\n", names[position], pick / 1e3,
                    plain / 1e3, ratio, plain > 0 ? pick / plain : 0.0, verdict);
        const std::vector<double> frames(repetitions, frameNanoseconds);
        keepFigure({"picking", std::string("pick / 60 Hz frame, ") + names[position],
                    pairedRatio(ratio, reporter.cpuNanosecondsOfRuns("pick" + suffix), frames), "",
                    atMost(targetRatio), verdict});
    }
    std::printf("  (target: pick/frame <= %.2f, a tenth of a 60 Hz frame)\n", targetRatio);
    return writeFigures("pick_bench") ? 0 : 1;
}
