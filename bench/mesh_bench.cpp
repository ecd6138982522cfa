// Normal updates of indexed face sets: one moved vertex on a sphere of about 100,000 faces
// against a full recomputation of the same sphere, and the builders the game calls at set-up.
#include "bench/support/Figures.h"
#include "bench/support/MedianReporter.h"
#include "shape/IndexFaceSet.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 8 d (2 d - 1) = 99,224 triangles, 49,614 vertices.
constexpr std::int32_t largeDivision = 79;
constexpr double radius = 10.0;

// The vertex that is moved: the north pole (4 d faces around it) or a vertex on the equator
// (six faces around it).
std::int32_t movedVertex(bool pole) {
    return pole ? 0 : 1 + (largeDivision - 1) * 4 * largeDivision + 7;
}

void prepareLargeSphere(zq_IndexFaceSet& sphere) {
    sphere.makeSphere(largeDivision, radius);
    // The first incremental update builds the adjacency once; it is not what is measured.
    sphere.setVertexPos(0, sphere.getVertexPos(0));
    sphere.updateVertexNormals();
}

void oneVertexMoved(benchmark::State& state) {
    zq_IndexFaceSet sphere;
    prepareLargeSphere(sphere);
    const std::int32_t vertex = movedVertex(state.range(0) != 0);
    const zq_Vector home = sphere.getVertexPos(vertex);
    const zq_Vector away = home * 1.05;
    bool out = false;
    for (auto _ : state) {
        out = !out;
        sphere.setVertexPos(vertex, out ? away : home);
        sphere.updateVertexNormals();
        benchmark::DoNotOptimize(sphere.getVertexNormals().data());
    }
    state.counters["faces"] = static_cast<double>(sphere.getFaceCount());
    state.counters["faces_around"] =
        static_cast<double>(sphere.getAdjacency()[static_cast<std::size_t>(vertex)].size());
}
BENCHMARK(oneVertexMoved)->ArgName("pole")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void fullRecomputation(benchmark::State& state) {
    zq_IndexFaceSet sphere;
    prepareLargeSphere(sphere);
    for (auto _ : state) {
        sphere.discardNormals();
        sphere.updateVertexNormals();
        benchmark::DoNotOptimize(sphere.getVertexNormals().data());
    }
    state.counters["faces"] = static_cast<double>(sphere.getFaceCount());
}
BENCHMARK(fullRecomputation)->Unit(benchmark::kMicrosecond);

void makeGameSphere(benchmark::State& state) {
    zq_IndexFaceSet sphere;
    for (auto _ : state) {
        sphere.makeSphere(8, 10);
        benchmark::DoNotOptimize(sphere.getVertexNormals().data());
    }
}
BENCHMARK(makeGameSphere)->Unit(benchmark::kMicrosecond);

// The blocks are rebuilt outside the timed part, a batch at a time, so that only the first
// update (all face normals, then all vertex normals) is measured.
void firstBlockUpdate(benchmark::State& state) {
    constexpr std::int64_t batch = 512;
    std::vector<zq_IndexFaceSet> blocks(batch);
    while (state.KeepRunningBatch(batch)) {
        state.PauseTiming();
        for (zq_IndexFaceSet& block : blocks)
            block.makeBlock(15, 15, 15);
        state.ResumeTiming();
        for (zq_IndexFaceSet& block : blocks) {
            block.updateVertexNormals();
            benchmark::DoNotOptimize(block.getVertexNormals().data());
        }
    }
}
BENCHMARK(firstBlockUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    MedianReporter medians;
    if (!runBenchmarks(argc, argv, medians))
        return 1;

    // Each benchmark runs once: its median is its mean over the iterations.
    const auto microseconds = [&](const char* name) {
        const double nanoseconds = medians.realNanoseconds(name);
        return nanoseconds < 0 ? -1.0 : nanoseconds * 1e-3;
    };
    const double equator = microseconds("oneVertexMoved/pole:0");
    const double pole = microseconds("oneVertexMoved/pole:1");
    const double full = microseconds("fullRecomputation");
    std::printf("\nSummary (mean real time per call)\n");
    std::printf("  sphere division %d: %d faces\n", largeDivision,
                8 * largeDivision * (2 * largeDivision - 1));
    std::printf("  %-52s %12.3f us\n", "full normal recomputation", full);
    std::printf("  %-52s %12.3f us\n", "one equator vertex moved (6 faces around)", equator);
    const std::string poleLabel =
        "north pole moved (" + std::to_string(4 * largeDivision) + " faces around)";
    std::printf("  %-52s %12.3f us\n", poleLabel.c_str(), pole);
    if (full > 0 && equator > 0 && pole > 0) {
        std::printf("  %-52s 1/%.0f\n", "ratio equator move / full (target <= 1/100)",
                    full / equator);
        std::printf("  %-52s 1/%.0f\n", "ratio pole move / full", full / pole);
        const double equatorRatio = equator / full;
        const double poleRatio = pole / full;
        keepFigure({"normals", "one equator vertex moved / full recomputation", once(equatorRatio),
                    "", atMost(0.01), equatorRatio <= 0.01 ? "met" : "MISSED"});
        keepFigure(
            {"normals", "north pole moved / full recomputation", once(poleRatio), "", "", ""});
    }
    std::printf("  %-52s %12.3f us\n", "makeSphere(8, 10)", microseconds("makeGameSphere"));
    std::printf("  %-52s %12.3f us\n", "first updateVertexNormals of a block",
                microseconds("firstBlockUpdate"));
    return writeFigures("mesh_bench") ? 0 : 1;
}
