#include "scene/ModelList.h"

#include "model/Model.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// The list against the plainest implementation of its rules, over a run of random additions
// and removals that grows it through several table sizes, empties it and refills it: every
// order and count must match, forwards and backwards.
TEST(ModelList, BehavesAsAPlainListThroughRandomAdditionsAndRemovals) {
    std::vector<std::unique_ptr<zq_Model>> pool;
    for (int i = 0; i < 400; ++i)
        pool.push_back(std::make_unique<zq_Model>());
    zq_ModelList list;
    std::vector<zq_Model*> expected;
    std::mt19937 random(20261221);

    for (int step = 0; step < 20000; ++step) {
        // Phases of mostly adding and mostly removing, so that the size swings widely.
        const bool adding = (step / 2500) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
        // Now and then only a few models take part: many repeats, and the list runs empty.
        const std::size_t range = (step / 5000) % 2 == 0 ? pool.size() : 8;
        zq_Model* model = pool[random() % range].get();
        const auto found = std::find(expected.begin(), expected.end(), model);
        if (adding) {
            if (found != expected.end())
                expected.erase(found);
            expected.push_back(model);
            list.moveToEnd(model);
        } else {
            ASSERT_EQ(list.remove(model), found != expected.end()) << "step " << step;
            if (found != expected.end())
                expected.erase(found);
        }
        ASSERT_EQ(list.size(), expected.size()) << "step " << step;
        ASSERT_EQ(list.empty(), expected.empty());
        ASSERT_EQ(list.contains(model), adding) << "step " << step;
        if (step % 97 == 0 || expected.size() < 3) {
            ASSERT_EQ(std::vector<zq_Model*>(list.begin(), list.end()), expected)
                << "step " << step;
            ASSERT_EQ(std::vector<zq_Model*>(list.rbegin(), list.rend()),
                      std::vector<zq_Model*>(expected.rbegin(), expected.rend()));
            if (!expected.empty()) {
                ASSERT_EQ(list.front(), expected.front());
            }
        }
    }
    for (const auto& model : pool)
        EXPECT_EQ(list.contains(model.get()),
                  std::find(expected.begin(), expected.end(), model.get()) != expected.end());

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_FALSE(list.remove(pool[0].get()));
    list.moveToEnd(pool[1].get());
    list.moveToEnd(nullptr);
    EXPECT_EQ(std::vector<zq_Model*>(list.begin(), list.end()),
              std::vector<zq_Model*>{pool[1].get()});
}

// Models moved to the end over and over, with now and then one added or taken out: the list
// keeps its order through every rearrangement it makes for room, and a move never asks for
// memory.
TEST(ModelList, MovesThatFillTheListKeepTheOrderWithoutMemory) {
    std::vector<std::unique_ptr<zq_Model>> pool;
    for (int i = 0; i < 64; ++i)
        pool.push_back(std::make_unique<zq_Model>());
    zq_ModelList list;
    std::vector<zq_Model*> expected;
    for (int i = 0; i < 20; ++i) {
        list.moveToEnd(pool[i].get());
        expected.push_back(pool[i].get());
    }
    std::mt19937 random(20261231);
    for (int step = 0; step < 5000; ++step) {
        zq_Model* model = pool[random() % pool.size()].get();
        const auto found = std::find(expected.begin(), expected.end(), model);
        if (found == expected.end()) {
            if (step % 5 == 0) {
                ASSERT_TRUE(list.moveToEnd(model));
                expected.push_back(model);
            }
        } else if (step % 97 == 0) {
            ASSERT_TRUE(list.remove(model));
            expected.erase(found);
        } else {
            const auto failure = FailingAllocation::above(0);
            ASSERT_TRUE(list.moveToEnd(model)) << "step " << step;
            ASSERT_FALSE(failure.refused()) << "step " << step;
            expected.erase(found);
            expected.push_back(model);
        }
        ASSERT_EQ(std::vector<zq_Model*>(list.begin(), list.end()), expected) << "step " << step;
        ASSERT_EQ(list.size(), expected.size());
        if (!expected.empty()) {
            ASSERT_EQ(list.front(), expected.front());
            ASSERT_EQ(*list.rbegin(), expected.back());
        }
    }
}

// Whenever the table or the nodes must grow for a new model and find no memory, the list stays as
// it was; a model already listed moves without any.
TEST(ModelList, ModelWithoutMemoryForItsEntryIsRefusedAndReported) {
    std::vector<std::unique_ptr<zq_Model>> pool;
    for (int i = 0; i < 100; ++i)
        pool.push_back(std::make_unique<zq_Model>());
    zq_ModelList list;
    std::vector<zq_Model*> expected;
    int refusals = 0;
    for (const auto& model : pool) {
        ReportCapture capture;
        bool added;
        bool refused;
        {
            const auto failure = FailingAllocation::at(0);
            added = list.moveToEnd(model.get());
            refused = failure.refused();
        }
        if (refused) {
            ++refusals;
            EXPECT_FALSE(added);
            EXPECT_TRUE(
                reportedOnce(capture, "zq_ModelList", "moveToEnd", 1, "Memory Allocation Error."));
            EXPECT_EQ(std::vector<zq_Model*>(list.begin(), list.end()), expected);
            ASSERT_TRUE(list.moveToEnd(model.get()));
        }
        expected.push_back(model.get());
    }
    EXPECT_GT(refusals, 3);
    {
        const auto failure = FailingAllocation::above(0);
        EXPECT_TRUE(list.moveToEnd(pool.front().get()));
        EXPECT_FALSE(failure.refused());
    }
    std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    EXPECT_EQ(std::vector<zq_Model*>(list.begin(), list.end()), expected);
}

} // namespace
