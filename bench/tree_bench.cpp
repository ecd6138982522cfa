// Times the model tree and the ID allocator under the pattern models give them, at 10,000 and
// 100,000 nodes, and prints how the time grows with the count: linear growth gives 10.
//
// Two variants: "local" moves nodes under nearby groups, so that the growth shows the
// algorithms; "scattered" moves them under groups all over the tree, so that at 100,000 nodes
// (some 20 MB) nearly every link followed is a cache miss, which 10,000 nodes do not suffer.

#include "bench/support/Figures.h"
#include "bench/support/GrowthTable.h"
#include "bench/support/MedianReporter.h"
#include "model/IDAdmin.h"
#include "model/Tree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int repetitions = 5;
constexpr double minimumSeconds = 0.5;
constexpr double targetRatio = 12.0;

// One model's life in the tree, as zq_Model drives it: enter under the root with a new ID, get
// a parent, change parents, detach, and finally (children first detached) leave the tree.
//
// The hierarchy mixes fans and chains: every eighth node is a group directly under the root
// (a fan as wide as an eighth of all nodes), each group carries a chain of three, and the chain's
// end fans out to four leaves.
void modelPattern(int count, bool scattered) {
    zq_Tree tree("modelTree");
    zq_IDAdmin ids(1);
    zq_TreeData* root = tree.getRoot();
    std::vector<zq_TreeData*> nodes;
    std::vector<std::int32_t> nodeIDs;
    std::vector<zq_TreeData*> groups;
    nodes.reserve(count);
    nodeIDs.reserve(count);

    zq_TreeData* chainEnd = root;
    for (int i = 0; i < count; ++i) {
        const std::int32_t id = ids.getNewID();
        std::string name = "m";
        name += std::to_string(id);
        zq_TreeData* node = tree.addNewChild(root, name);
        tree.setObject(node, new zq_ModelTreeObject(nullptr), true);
        const int slot = i % 8;
        if (slot == 0) {
            groups.push_back(node);
            chainEnd = node;
        } else if (slot <= 3) {
            tree.moveBranch(chainEnd, node); // the chain grows by one
            chainEnd = node;
        } else {
            tree.moveBranch(chainEnd, node); // a leaf of the chain's end
        }
        nodes.push_back(node);
        nodeIDs.push_back(id);
    }

    // Re-parenting: every leaf and every chain's first link (with its whole sub-branch) move
    // under another group, and every fifth group is moved to the end of the root's children.
    const std::size_t groupCount = groups.size();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::size_t group = i / 8;
        const std::size_t other =
            scattered ? (i * 7919 + 13) % groupCount : (group + 1 + i % 3) % groupCount;
        const int slot = static_cast<int>(i % 8);
        if (slot == 1 || slot >= 4)
            tree.moveBranch(groups[other], nodes[i]);
        else if (slot == 0 && i % 5 == 0)
            tree.moveBranch(root, nodes[i]);
    }

    // Short-lived holders of IDs come and go while the models live.
    for (int i = 0; i < count / 4; ++i) {
        const std::int32_t id = ids.getNewID();
        ids.eraseID(id);
    }

    // Destruction in creation order, the way a model's destructor does it: detach every child
    // to the root, detach itself, delete its node, return its ID.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        zq_TreeData* node = nodes[i];
        while (zq_TreeData* child = tree.getFirstChild(node))
            tree.moveBranch(root, child);
        tree.moveBranch(root, node);
        tree.deleteBranch(node);
        ids.eraseID(nodeIDs[i]);
    }
    benchmark::DoNotOptimize(tree.getNodeCount());
    benchmark::DoNotOptimize(ids.getUsedNum());
}

void modelPatternBenchmark(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool scattered = state.range(1) != 0;
    for (auto _ : state)
        modelPattern(count, scattered);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("tree_model_pattern", modelPatternBenchmark)
        ->ArgNames({"nodes", "scattered"})
        ->ArgsProduct({{10000, 100000}, {0, 1}})
        ->Repetitions(repetitions)
        ->MinTime(minimumSeconds)
        ->Unit(benchmark::kMillisecond);

    MedianReporter medians;
    if (!runBenchmarks(argc, argv, medians))
        return 1;

    printGrowthTable(
        medians, repetitions, targetRatio,
        {{"tree, moves under nearby groups", "tree_model_pattern/nodes:10000/scattered:0",
          "tree_model_pattern/nodes:100000/scattered:0"},
         {"tree, moves all over the tree", "tree_model_pattern/nodes:10000/scattered:1",
          "tree_model_pattern/nodes:100000/scattered:1"}});
    return writeFigures("tree_bench") ? 0 : 1;
}
