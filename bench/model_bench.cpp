// Models at scale: creating, re-parenting and destroying 10,000 and 100,000 models in a
// hierarchy, and taking and returning as many IDs, printed as how the time grows with the count
// (linear growth gives 10); and getInhPosition on a chain of ten parents against the same ten
// matrix-vector products written by hand.
//
// Re-parenting comes in two variants: "nearby" moves models under groups next to their own,
// as a game regroups models that are near each other; "scattered" moves them under groups all
// over the hierarchy, so that at 100,000 models (some 100 MB) nearly every model and node
// touched is a cache miss, which 10,000 models do not suffer.

#include "bench/support/Figures.h"
#include "bench/support/GrowthTable.h"
#include "bench/support/Interleaving.h"
#include "bench/support/MedianReporter.h"
#include "model/IDAdmin.h"
#include "model/Model.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int repetitions = 9;
constexpr double minimumSeconds = 0.3;
constexpr double targetRatio = 12.0;
constexpr int chainDepth = 10;

// The hierarchy mixes fans and chains: every eighth model is a group at the top (a fan as wide
// as an eighth of all models), each group carries a chain of three, and the chain's end fans
// out to four leaves.
void modelLives(int count, bool scattered) {
    std::vector<std::unique_ptr<zq_Model>> models;
    std::vector<zq_Model*> groups;
    models.reserve(static_cast<std::size_t>(count));
    groups.reserve(static_cast<std::size_t>(count / 8 + 1));

    zq_Model* chainEnd = nullptr;
    for (int i = 0; i < count; ++i) {
        models.push_back(std::make_unique<zq_Model>());
        zq_Model* model = models.back().get();
        model->glMoveTo(i % 97, i % 13, -(i % 31));
        const int slot = i % 8;
        if (slot == 0) {
            model->setParent(nullptr); // enters the tree at the top
            groups.push_back(model);
            chainEnd = model;
        } else if (slot <= 3) {
            model->setParent(chainEnd);
            chainEnd = model;
        } else {
            model->setParent(chainEnd);
        }
    }

    // Every leaf and every chain's first link (with the rest of its chain) moves under another
    // group, every other one keeping its global placement; every fifth group is detached.
    const std::size_t groupCount = groups.size();
    for (std::size_t i = 0; i < models.size(); ++i) {
        const std::size_t group = i / 8;
        const std::size_t other =
            scattered ? (i * 7919 + 13) % groupCount : (group + 1 + i % 3) % groupCount;
        const int slot = static_cast<int>(i % 8);
        const bool keepGlobal = i % 2 == 0;
        if (slot == 1 || slot >= 4)
            models[i]->setParent(groups[other], keepGlobal);
        else if (slot == 0 && i % 5 == 0)
            models[i]->deleteParent(keepGlobal);
    }

    // Destruction in creation order: each model detaches its children and deletes its node.
    for (std::unique_ptr<zq_Model>& model : models)
        model.reset();
    benchmark::DoNotOptimize(zq_ModelTree().getNodeCount());
}

void modelLivesBenchmark(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool scattered = state.range(1) != 0;
    for (auto _ : state)
        modelLives(count, scattered);
    state.SetItemsProcessed(state.iterations() * count);
}

// Holders take IDs, return half of them in an order unrelated to taking, take as many again and
// finally return all: the pattern of display links and audio sources coming and going.
void idTraffic(int count) {
    zq_IDAdmin ids(1);
    std::vector<std::int32_t> held(static_cast<std::size_t>(count));
    for (std::int32_t& id : held)
        id = ids.getNewID();
    for (int i = 0; i < count; i += 2) {
        const std::size_t slot = (static_cast<std::size_t>(i) * 7919) % held.size();
        if (ids.eraseID(held[slot]))
            held[slot] = ids.getNewID();
    }
    for (int i = 0; i < count; ++i)
        benchmark::DoNotOptimize(ids.existID(held[static_cast<std::size_t>(i)]));
    for (const std::int32_t id : held)
        ids.eraseID(id);
    benchmark::DoNotOptimize(ids.getUsedNum());
}

void idTrafficBenchmark(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
        idTraffic(count);
    state.SetItemsProcessed(state.iterations() * count);
}

// A chain of ten parents above the model asked, turned, moved and some scaled, as a camera rig
// on a vehicle on a platform would be.
struct Chain {
    zq_Model links[chainDepth + 1];

    Chain() {
        for (int i = 0; i <= chainDepth; ++i) {
            links[i].glMoveTo(1.0 + i, 0.5 * i, -2.0);
            links[i].glAngle(0.1 * i, 0.05 * i, 0.02 * i);
            if (i % 3 == 0)
                links[i].setScale(1.0 + 0.01 * i);
            if (i > 0)
                links[i].setParent(&links[i - 1]);
        }
    }
    const zq_Model& deepest() const { return links[chainDepth]; }
};

void inheritedPosition(benchmark::State& state) {
    const Chain chain;
    const zq_Model* model = &chain.deepest();
    for (auto _ : state) {
        benchmark::DoNotOptimize(model);
        zq_Vector position = model->getInhPosition();
        benchmark::DoNotOptimize(position);
    }
}

// The reference: the same ten products on matrices that are already there.
void handWrittenComposition(benchmark::State& state) {
    const Chain chain;
    zq_Matrix matrices[chainDepth];
    for (int i = 0; i < chainDepth; ++i)
        matrices[i] = chain.links[chainDepth - 1 - i].getMatrix();
    const zq_Vector local = chain.deepest().getPosition();
    for (auto _ : state) {
        benchmark::DoNotOptimize(matrices);
        zq_HVector position(local, 1.0);
        for (const zq_Matrix& matrix : matrices)
            position = matrix * position;
        benchmark::DoNotOptimize(position);
    }
    const zq_Vector expected = chain.deepest().getInhPosition();
    zq_HVector position(local, 1.0);
    for (const zq_Matrix& matrix : matrices)
        position = matrix * position;
    if (!(position.getVector() == expected))
        state.SkipWithError("the hand-written composition differs from getInhPosition");
}

void rootPosition(benchmark::State& state) {
    zq_Model model;
    model.glMoveTo(1, 2, 3);
    const zq_Model* asked = &model;
    for (auto _ : state) {
        benchmark::DoNotOptimize(asked);
        zq_Vector position = asked->getInhPosition();
        benchmark::DoNotOptimize(position);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("model_lives", modelLivesBenchmark)
        ->ArgNames({"models", "scattered"})
        ->ArgsProduct({{10000, 100000}, {0, 1}})
        ->Repetitions(repetitions)
        ->MinTime(minimumSeconds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("id_traffic", idTrafficBenchmark)
        ->ArgName("ids")
        ->Arg(10000)
        ->Arg(100000)
        ->Repetitions(repetitions)
        ->MinTime(minimumSeconds)
        ->Unit(benchmark::kMillisecond);
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> chainBenchmarks[] = {
        {"inherited_position", inheritedPosition},
        {"hand_written_composition", handWrittenComposition},
        {"root_position", rootPosition}};
    for (const auto& [name, function] : chainBenchmarks)
        benchmark::RegisterBenchmark(name, function)
            ->Repetitions(repetitions)
            ->DisplayAggregatesOnly(true)
            ->Unit(benchmark::kNanosecond);

    if (!initializeInterleaved(argc, argv))
        return 1;
    MedianReporter medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();

    printGrowthTable(
        medians, repetitions, targetRatio,
        {{"models, create, re-parent nearby, destroy", "model_lives/models:10000/scattered:0",
          "model_lives/models:100000/scattered:0"},
         {"models, create, re-parent scattered, destroy", "model_lives/models:10000/scattered:1",
          "model_lives/models:100000/scattered:1"},
         {"IDs, take and return", "id_traffic/ids:10000", "id_traffic/ids:100000"}});

    const double inherited = medians.cpuNanoseconds("inherited_position");
    const double reference = medians.cpuNanoseconds("hand_written_composition");
    const double root = medians.cpuNanoseconds("root_position");
    if (inherited > 0 && reference > 0) {
        std::printf("\n  %-44s %9.1f ns\n", "getInhPosition, 10 parents", inherited);
        std::printf("  %-44s %9.1f ns\n", "10 matrix-vector products by hand", reference);
        std::printf("  %-44s %9.1f ns\n", "getInhPosition, no parent", root);
        std::printf("  %-44s %9.2f\n", "ratio getInhPosition / by hand", inherited / reference);
        const double ratio = inherited / reference;
        keepFigure({"models", "getInhPosition through 10 parents / 10 products by hand",
                    once(ratio), "", "", ""});
    }
    return writeFigures("model_bench") ? 0 : 1;
}
