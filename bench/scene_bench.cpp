// Display-link lists at scale: adding, re-adding and removing 10,000 and 100,000 models, printed
// as how the time grows with the count (linear growth gives 10).
//
// Removal comes in two orders: "in order" takes the models out as they were added; "scattered"
// takes them out in an order unrelated to it, as a game removes what was hit or went out of
// range.
//
// Adding reads the model, which may carry a light. One display link of 10,000 models (6.8 MB of
// models, some 400 kB of lists) stays in the caches from one iteration to the next, which
// 100,000 models (68 MB) cannot: 100,000 pay cache and TLB misses that 10,000 never see. With
// "same footprint", 10,000 are timed as ten display links of 10,000 other models each, taking
// turns, so that both sizes go through the same amount of memory and the ratio shows the lists'
// own growth.

#include "bench/support/Figures.h"
#include "bench/support/GrowthTable.h"
#include "bench/support/Interleaving.h"
#include "bench/support/MedianReporter.h"
#include "model/Model.h"
#include "scene/DisplayLink.h"
#include "scene/Light.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int repetitions = 9;
constexpr double minimumSeconds = 0.3;
constexpr double targetRatio = 12.0;
// One model in this many carries a light and goes to the light list.
constexpr std::size_t lightEvery = 1000;
// Prime, so that this stride visits every index of either size once, far apart.
constexpr std::size_t scatterStride = 7919;

constexpr std::size_t footprintModels = 100000;

// The models live outside the timed part: only the lists are measured.
struct Models {
    zq_Light light{zq_ParallelLight};
    std::vector<std::unique_ptr<zq_Model>> models;

    explicit Models(std::size_t count) {
        models.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            models.push_back(std::make_unique<zq_Model>(i % lightEvery == 0 ? &light : nullptr));
    }
    zq_Model* at(std::size_t i) const { return models[i].get(); }
};

std::size_t removalIndex(std::size_t i, std::size_t count, bool scattered) {
    return scattered ? (i * scatterStride) % count : i;
}

// Adds every model, adds every third one again (it moves to the end), takes every fourth out
// and puts it back, adds one model twice in a row, then removes every model once and one model
// twice.
void listTraffic(zq_DisplayLink& link, const Models& models, bool scattered) {
    const std::size_t count = models.models.size();
    for (std::size_t i = 0; i < count; ++i)
        link.addModel(models.at(i));
    for (std::size_t i = 0; i < count; i += 3)
        link.addModel(models.at(i));
    for (std::size_t i = 0; i < count; i += 4) {
        zq_Model* model = models.at(removalIndex(i, count, scattered));
        link.removeModel(model);
        link.addModel(model);
    }
    link.addModel(models.at(1));
    link.addModel(models.at(1));
    for (std::size_t i = 0; i < count; ++i)
        link.removeModel(models.at(removalIndex(i, count, scattered)));
    link.removeModel(models.at(0));
}

// Every model once in the lists, in the order of its last addition: the semantics the timing
// relies on, checked once outside the timed part.
bool keepsListSemantics(const Models& models) {
    zq_DisplayLink link;
    const std::size_t count = models.models.size();
    for (std::size_t i = 0; i < count; i += 3)
        link.addModel(models.at(i));
    for (std::size_t i = 0; i < count; ++i)
        link.addModel(models.at(i));
    for (std::size_t i = 0; i < count; i += 3)
        link.addModel(models.at(i));
    link.removeModel(models.at(2));
    // The expected order of the models without a light: the others than multiples of 3 in
    // order (1, 4, 5, 7, ...: 2 is gone), then the multiples of 3.
    std::vector<const zq_Model*> expected;
    for (std::size_t i = 0; i < count; ++i)
        if (i % 3 != 0 && i != 2 && i % lightEvery != 0)
            expected.push_back(models.at(i));
    for (std::size_t i = 0; i < count; i += 3)
        if (i % lightEvery != 0)
            expected.push_back(models.at(i));
    const zq_ModelList& list = link.getModelList();
    if (list.size() != expected.size() ||
        link.getLightList().size() != (count - 1) / lightEvery + 1)
        return false;
    std::size_t next = 0;
    for (const zq_Model* model : list)
        if (model != expected[next++])
            return false;
    link.clearModels();
    return true;
}

void listTrafficBenchmark(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const bool scattered = state.range(1) != 0;
    const std::size_t turns =
        state.range(2) != 0 ? std::max<std::size_t>(1, footprintModels / count) : 1;
    std::vector<std::unique_ptr<Models>> sets;
    std::vector<std::unique_ptr<zq_DisplayLink>> links;
    for (std::size_t i = 0; i < turns; ++i) {
        sets.push_back(std::make_unique<Models>(count));
        links.push_back(std::make_unique<zq_DisplayLink>());
    }
    if (!keepsListSemantics(*sets.front())) {
        state.SkipWithError("the display link lost an addition or the order of additions");
        return;
    }
    // One round outside the timing, so that the lists' arrays have grown and their memory is
    // mapped: otherwise the first iteration's growth would weigh on 100,000, with its few
    // iterations, and hardly on 10,000.
    for (std::size_t i = 0; i < turns; ++i)
        listTraffic(*links[i], *sets[i], scattered);
    std::size_t turn = 0;
    for (auto _ : state) {
        listTraffic(*links[turn], *sets[turn], scattered);
        benchmark::DoNotOptimize(links[turn]->getModelList().size());
        turn = (turn + 1) % turns;
    }
    for (const auto& link : links)
        if (!link->getModelList().empty() || !link->getLightList().empty())
            state.SkipWithError("models were left in the lists");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("display_link_lists", listTrafficBenchmark)
        ->ArgNames({"models", "scattered", "same_footprint"})
        ->ArgsProduct({{10000, 100000}, {0, 1}, {0, 1}})
        ->Repetitions(repetitions)
        ->MinTime(minimumSeconds)
        ->Unit(benchmark::kMillisecond);

    if (!initializeInterleaved(argc, argv))
        return 1;
    MedianReporter medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();

    const char* labels[2][2] = {
        {"lists, add, re-add, remove in order", "lists, in order, same footprint"},
        {"lists, add, re-add, remove scattered", "lists, scattered, same footprint"}};
    std::vector<GrowthRow> rows;
    for (int scattered = 0; scattered < 2; ++scattered) {
        for (int footprint = 0; footprint < 2; ++footprint) {
            const std::string variant = "/scattered:" + std::to_string(scattered) +
                                        "/same_footprint:" + std::to_string(footprint);
            rows.push_back({labels[scattered][footprint],
                            "display_link_lists/models:10000" + variant,
                            "display_link_lists/models:100000" + variant});
        }
    }
    printGrowthTable(medians, repetitions, targetRatio, rows);
    return writeFigures("scene_bench") ? 0 : 1;
}
