/*
 * Checks zq_Tree and its nodes: the order of children, depths and max depths, moves, deletes,
 * ownership of attached objects, and what is left after an allocation fails. Small trees are
 * compared as text made by describe, so one string covers names, order and both depths. Long
 * random runs are compared with slow helpers that work the answers out again by walking the tree.
 * Tests of memory failure keep the failure inside a small block and check the result, the report
 * and the unchanged tree after it. Very deep chains run on a small stack and hand their results
 * back for checking outside.
 */
#include "model/Tree.h"

#include "tests/support/FailingAllocation.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/SmallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// "name(depth,maxDepth)[children]" for the whole subtree, read through the public interface.
std::string describe(const zq_Tree& tree, const zq_TreeData* node) {
    std::string text = node->getName() + "(" + std::to_string(node->getDepth()) + "," +
                       std::to_string(node->getMaxDepth()) + ")";
    if (tree.getFirstChild(node)) {
        text += "[";
        // getNextChild is given the parent as well as the child before it. The function calls
        // itself once per level, so it suits the shallow trees of these tests and not the deep
        // chains.
        for (const zq_TreeData* child = tree.getFirstChild(node); child;
             child = tree.getNextChild(node, child))
            text += describe(tree, child);
        text += "]";
    }
    return text;
}

std::string describe(const zq_Tree& tree) {
    return describe(tree, tree.getRoot());
}

// Records its name when destroyed.
class TrackedObject : public zq_TreeBaseObject {
public:
    TrackedObject(std::string name, std::vector<std::string>& log)
        : objectName(std::move(name)), destroyed(log) {}
    ~TrackedObject() override { destroyed.push_back(objectName); }

private:
    std::string objectName;
    // A reference, so the log must outlive the object. The fixture's tree lives longer than a log
    // declared in a test body, so an owned object set there has to be destroyed before the body
    // ends.
    std::vector<std::string>& destroyed;
};

// root
// ├ a
// │ ├ a1
// │ │ └ a11
// │ └ a2
// └ b
//   └ b1
class TreeWithBranches : public ::testing::Test {
protected:
    // The members are initialised in the order they are declared, so the tree has to come first
    // and each node after its parent. That order also settles the order of the children: a before
    // b, and a1 before a2.
    zq_Tree tree{"root"};
    zq_TreeData* root = tree.getRoot();
    zq_TreeData* a = tree.addNewChild(root, "a");
    zq_TreeData* a1 = tree.addNewChild(a, "a1");
    zq_TreeData* a11 = tree.addNewChild(a1, "a11");
    zq_TreeData* a2 = tree.addNewChild(a, "a2");
    zq_TreeData* b = tree.addNewChild(root, "b");
    zq_TreeData* b1 = tree.addNewChild(b, "b1");

    // The second number is the depth of the deepest node in the subtree, counted from the root of
    // the tree and not from the node. So a1 at depth 2 shows 3 because of a11, and a leaf shows
    // its own depth twice.
    const std::string initial = "root(0,3)[a(1,3)[a1(2,3)[a11(3,3)]a2(2,2)]b(1,2)[b1(2,2)]]";
};

} // namespace

TEST(Tree, NewTreeHasOnlyItsRoot) {
    zq_Tree tree("top");
    const zq_TreeData* root = tree.getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "top");
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(tree.getObject(root), nullptr);
    EXPECT_EQ(tree.getFirstChild(root), nullptr);
    EXPECT_EQ(tree.getNextSibling(root), nullptr);
    EXPECT_EQ(tree.getNodeCount(), 1u);
    EXPECT_EQ(describe(tree), "top(0,0)");
}

TEST_F(TreeWithBranches, ChildrenKeepTheOrderTheyWereAddedIn) {
    EXPECT_EQ(describe(tree), initial);
    EXPECT_EQ(tree.getNodeCount(), 7u);
    EXPECT_EQ(a->getParent(), root);
    EXPECT_EQ(a->getChildCount(), 2);
    EXPECT_EQ(tree.getNextSibling(a), b);
    EXPECT_EQ(tree.getNextSibling(b), nullptr);
    // a11 was added between a1 and a2 but hangs one level lower, so it does not come between them.
    EXPECT_EQ(tree.getNextSibling(a1), a2);
}

TEST_F(TreeWithBranches, NextChildOfANodeThatIsNotItsParentIsNone) {
    // The pair has to match: a1 is a child of a, so neither b nor the more distant ancestor root
    // gets an answer for it.
    EXPECT_EQ(tree.getNextChild(b, a1), nullptr);
    EXPECT_EQ(tree.getNextChild(root, a1), nullptr);
    EXPECT_EQ(tree.getNextChild(root, a), b);
}

// A node belongs to the tree that made it. The calls tried here refuse a node of another tree or a
// null one, and both trees must read the same afterwards.
TEST_F(TreeWithBranches, NodesOfAnotherTreeAreRefused) {
    zq_Tree other("other");
    zq_TreeData* stranger = other.addNewChild(other.getRoot(), "stranger");
    EXPECT_EQ(tree.addNewChild(stranger, "x"), nullptr);
    EXPECT_EQ(tree.addNewChild(nullptr, "x"), nullptr);
    EXPECT_FALSE(tree.deleteBranch(stranger));
    EXPECT_FALSE(tree.deleteBranch(nullptr));
    EXPECT_FALSE(tree.setObject(stranger, nullptr, false));
    EXPECT_EQ(tree.getFirstChild(other.getRoot()), nullptr);
    EXPECT_EQ(describe(tree), initial);
    EXPECT_EQ(describe(other), "other(0,1)[stranger(1,1)]");
}

// Once b is gone, a is a leaf at depth 1. Both a and the root above it must fall back to 1, so a
// delete has to reach the ancestors and not just the direct parent.
TEST(Tree, MaxDepthGrowsWithAGrandchildAndShrinksWhenItGoes) {
    zq_Tree tree("root");
    zq_TreeData* a = tree.addNewChild(tree.getRoot(), "a");
    zq_TreeData* b = tree.addNewChild(a, "b");
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 2);
    EXPECT_TRUE(tree.deleteBranch(b));
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 1);
    EXPECT_EQ(a->getMaxDepth(), 1);
}

TEST(Tree, MaxDepthFallsToTheNextDeepestOfManyChildren) {
    zq_Tree tree("root");
    zq_TreeData* root = tree.getRoot();
    std::vector<zq_TreeData*> branches;
    // Builds four chains straight under the root. The first node of a chain has depth 1, so a
    // chain of length 4 reaches depth 4, and the length is the max depth it gives the root.
    for (int length : {4, 1, 3, 2}) {
        // node is a copy of the stored pointer: it walks down while the chain grows, and branches
        // keeps the top of each chain for the deletes and the move below.
        zq_TreeData* node = branches.emplace_back(tree.addNewChild(root, "branch"));
        for (int i = 1; i < length; ++i)
            node = tree.addNewChild(node, "n");
    }
    EXPECT_EQ(root->getMaxDepth(), 4);
    ASSERT_TRUE(tree.deleteBranch(branches[0]));
    EXPECT_EQ(root->getMaxDepth(), 3);
    // Takes away the chain of length 2. The one of length 3 is still there, so the root's max
    // depth does not change.
    ASSERT_TRUE(tree.deleteBranch(branches[3]));
    EXPECT_EQ(root->getMaxDepth(), 3);
    // Hangs the chain of length 3 under the single node at depth 1, which makes 1 + 3 = 4.
    // Deleting it there leaves just that single node, hence 1.
    ASSERT_TRUE(tree.moveBranch(branches[1], branches[2]));
    EXPECT_EQ(root->getMaxDepth(), 4);
    ASSERT_TRUE(tree.deleteBranch(branches[2]));
    EXPECT_EQ(root->getMaxDepth(), 1);
}

TEST_F(TreeWithBranches, MoveBranchCarriesTheSubtreeAndRecomputesDepths) {
    // The first argument is the new parent, the second the node to move. a1 goes from depth 2 to 3
    // and takes a11 from 3 to 4; a loses its deepest branch and falls to 2, while b and b1 rise to
    // 4.
    ASSERT_TRUE(tree.moveBranch(b1, a1));
    EXPECT_EQ(describe(tree), "root(0,4)[a(1,2)[a2(2,2)]b(1,4)[b1(2,4)[a1(3,4)[a11(4,4)]]]]");
    EXPECT_EQ(a1->getParent(), b1);
}

// Naming the present parent again is a real move and not a no-op: the node is taken out and added
// as the last child, so a now follows b. The depths do not change.
TEST_F(TreeWithBranches, MoveBranchUnderItsOwnParentMovesItToTheEnd) {
    ASSERT_TRUE(tree.moveBranch(root, a));
    EXPECT_EQ(describe(tree), "root(0,3)[b(1,2)[b1(2,2)]a(1,3)[a1(2,3)[a11(3,3)]a2(2,2)]]");
}

// a11 rises from depth 3 to 1. Its old ancestors have to be worked out again: a1 becomes a leaf
// with max depth 2, and a and the root fall from 3 to 2.
TEST_F(TreeWithBranches, MoveBranchUpToTheRootShrinksTheOldChain) {
    ASSERT_TRUE(tree.moveBranch(root, a11));
    EXPECT_EQ(describe(tree), "root(0,2)[a(1,2)[a1(2,2)a2(2,2)]b(1,2)[b1(2,2)]a11(1,1)]");
}

namespace {
// Nodes by name: a fixture node, "stranger" (a node of another tree) or "" (no node).
struct RefusedMove {
    const char* name;
    const char* newParent;
    const char* node;
};

// The first three rows would put a node under itself or one of its own descendants. Then come
// moves of the root, missing nodes and nodes of another tree.
const RefusedMove refusedMoves[] = {
    {"OntoItself", "a1", "a1"},
    {"UnderOwnChild", "a11", "a1"},
    {"UnderOwnGrandchild", "a11", "a"},
    {"RootUnderADescendant", "b1", "root"},
    {"RootOntoItself", "root", "root"},
    {"NoNewParent", "", "a1"},
    {"NoNode", "b", ""},
    {"NodeOfAnotherTree", "b", "stranger"},
    {"NewParentOfAnotherTree", "stranger", "a1"},
};
} // namespace

class TreeRefusedMove : public TreeWithBranches, public ::testing::WithParamInterface<RefusedMove> {
protected:
    zq_Tree other{"other"};
    zq_TreeData* stranger = other.addNewChild(other.getRoot(), "stranger");

    // The names in the tables are turned into pointers here, because the nodes do not exist until
    // the fixture is built. An empty name matches no node and so gives null, which is what the
    // rows without a node rely on.
    zq_TreeData* byName(const std::string& name) {
        for (zq_TreeData* node : {root, a, a1, a11, a2, b, b1, stranger}) {
            if (node->getName() == name)
                return node;
        }
        return nullptr;
    }
};

TEST_P(TreeRefusedMove, ChangesNothing) {
    EXPECT_FALSE(tree.moveBranch(byName(GetParam().newParent), byName(GetParam().node)));
    EXPECT_EQ(describe(tree), initial);
    EXPECT_EQ(describe(other), "other(0,1)[stranger(1,1)]");
}

INSTANTIATE_TEST_SUITE_P(Tree, TreeRefusedMove, ::testing::ValuesIn(refusedMoves),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TreeWithBranches, DeleteBranchDestroysDescendantsBeforeTheirParents) {
    std::vector<std::string> destroyed;
    // Each node of the branch owns an object that writes its name down when destroyed, so the log
    // shows the order in which the branch was taken apart.
    for (zq_TreeData* node : {a, a1, a11, a2})
        tree.setObject(node, new TrackedObject(node->getName(), destroyed), true);
    // Lives on the stack of the test. If the tree deleted it, that would be an error, so it is
    // attached with false as the last argument.
    TrackedObject notOwned("b1", destroyed);
    tree.setObject(b1, &notOwned, false);

    ASSERT_TRUE(tree.deleteBranch(a));
    EXPECT_EQ(describe(tree), "root(0,2)[b(1,2)[b1(2,2)]]");
    EXPECT_EQ(tree.getNodeCount(), 3u);
    ASSERT_EQ(destroyed.size(), 4u);
    // Gives the place of a name in the log. A name that is not there would give the size of the
    // log, which is why the size is asserted first. The order between a1 and a2 is left open; only
    // child before parent is required.
    const auto at = [&](const char* name) {
        return std::find(destroyed.begin(), destroyed.end(), name) - destroyed.begin();
    };
    EXPECT_LT(at("a11"), at("a1"));
    EXPECT_LT(at("a1"), at("a"));
    EXPECT_LT(at("a2"), at("a"));

    ASSERT_TRUE(tree.deleteBranch(b1));
    EXPECT_EQ(destroyed.size(), 4u) << "an object the node does not own stays";
    EXPECT_EQ(describe(tree), "root(0,1)[b(1,1)]");
}

TEST_F(TreeWithBranches, DeleteBranchOfTheRootIsRefused) {
    // The root cannot be deleted like a branch, since the tree would be left without one; clear is
    // the call that replaces it.
    EXPECT_FALSE(tree.deleteBranch(root));
    EXPECT_EQ(describe(tree), initial);
}

TEST_F(TreeWithBranches, SetObjectReplacingAnOwnedObjectDestroysIt) {
    std::vector<std::string> destroyed;
    auto* first = new TrackedObject("first", destroyed);
    ASSERT_TRUE(tree.setObject(a, first, true));
    EXPECT_EQ(tree.getObject(a), first);
    EXPECT_TRUE(a->ownsObject());

    // Setting the same pointer again must not destroy the object first, or the node would be left
    // pointing at something already deleted.
    ASSERT_TRUE(tree.setObject(a, first, true));
    EXPECT_TRUE(destroyed.empty()) << "setting the same object again keeps it";

    TrackedObject second("second", destroyed);
    // The owned first object is destroyed when it is replaced. The ownership flag comes with the
    // new object, so the node no longer owns what it holds.
    ASSERT_TRUE(tree.setObject(a, &second, false));
    EXPECT_EQ(destroyed, std::vector<std::string>{"first"});
    EXPECT_EQ(tree.getObject(a), &second);
    EXPECT_FALSE(a->ownsObject());
}

TEST_F(TreeWithBranches, ClearLeavesOnlyANewRoot) {
    std::vector<std::string> destroyed;
    tree.setObject(a11, new TrackedObject("a11", destroyed), true);
    tree.clear("fresh");
    EXPECT_EQ(destroyed, std::vector<std::string>{"a11"});
    EXPECT_EQ(tree.getNodeCount(), 1u);
    EXPECT_EQ(describe(tree), "fresh(0,0)");
    // Asks the tree for its root again, because the pointers kept in the fixture belong to nodes
    // that clear has destroyed.
    EXPECT_NE(tree.addNewChild(tree.getRoot(), "next"), nullptr);
}

TEST(Tree, DestroyingTheTreeDestroysOwnedObjects) {
    std::vector<std::string> destroyed;
    {
        zq_Tree tree("root");
        zq_TreeData* node = tree.addNewChild(tree.getRoot(), "n");
        tree.setObject(node, new TrackedObject("n", destroyed), true);
    }
    EXPECT_EQ(destroyed, std::vector<std::string>{"n"});
}

namespace {
class NamedNode : public zq_TreeData {
public:
    using zq_TreeData::zq_TreeData;
};

class NamedTree : public zq_Tree {
public:
    NamedTree() : zq_Tree("root") {}
    // Counts the nodes added later and not the root: while the constructor of the base class runs,
    // a virtual call does not reach this class. One added child therefore gives 1.
    int created = 0;

protected:
    // The factory that addNewChild goes through. Ownership of the new node passes to the caller
    // with the unique_ptr.
    std::unique_ptr<zq_TreeData> createNode(const std::string& name, zq_TreeData* parent) override {
        ++created;
        return std::make_unique<NamedNode>(this, name, parent);
    }
};
} // namespace

TEST(Tree, AddNewChildCreatesNodesThroughTheDerivedTree) {
    NamedTree tree;
    zq_TreeData* node = tree.addNewChild(tree.getRoot(), "n");
    EXPECT_EQ(tree.created, 1);
    EXPECT_EQ(node->getDepth(), 1);
}

// Looks at the root alone, since this tree is shared by the whole process and other code may have
// nodes in it.
TEST(Tree, ModelTreeRootIsModelTree) {
    EXPECT_EQ(zq_ModelTree().getRoot()->getName(), "modelTree");
    EXPECT_EQ(zq_ModelTree().getRoot()->getParent(), nullptr);
}

namespace {
// Carries the outcome off the small stack, so that the checks themselves run on the normal one.
struct DeepChainResult {
    int maxDepthBuilt = 0;
    bool moved = false;
    int bottomDepthAfterMove = 0;
    int maxDepthAfterMove = 0;
    bool moveUnderOwnBottomRefused = false;
    bool deleted = false;
    std::size_t nodesLeft = 0;
    int maxDepthAfterDelete = 0;
};

// The chain starts at depth 1, so its 10,000 nodes reach depth 10,000. Moved under side they go
// one deeper, to 10,001, and deleting top leaves the root and side, with a max depth of 1.
void buildMoveAndDeleteDeepChain(DeepChainResult& result) {
    constexpr int length = 10000;
    zq_Tree tree("root");
    zq_TreeData* side = tree.addNewChild(tree.getRoot(), "side");
    zq_TreeData* top = tree.addNewChild(tree.getRoot(), "top");
    zq_TreeData* bottom = top;
    for (int i = 1; i < length; ++i)
        bottom = tree.addNewChild(bottom, "n");
    result.maxDepthBuilt = tree.getRoot()->getMaxDepth();
    result.moved = tree.moveBranch(side, top);
    result.bottomDepthAfterMove = bottom->getDepth();
    result.maxDepthAfterMove = tree.getRoot()->getMaxDepth();
    // Finding out that bottom lies inside the branch of top means climbing the whole chain, which
    // makes this the longest walk for the loop check.
    result.moveUnderOwnBottomRefused = !tree.moveBranch(bottom, top);
    result.deleted = tree.deleteBranch(top);
    result.nodesLeft = tree.getNodeCount();
    result.maxDepthAfterDelete = tree.getRoot()->getMaxDepth();
    // The tree is destroyed on the small stack too.
}
} // namespace

// On a 128 KiB stack, recursion over ten thousand nodes would overflow.
TEST(Tree, DeepChainIsMovedAndDeletedWithoutRecursion) {
    DeepChainResult result;
    runOnSmallStack(128 * 1024, [&] { buildMoveAndDeleteDeepChain(result); });

    EXPECT_EQ(result.maxDepthBuilt, 10000);
    EXPECT_TRUE(result.moved);
    EXPECT_EQ(result.bottomDepthAfterMove, 10001);
    EXPECT_EQ(result.maxDepthAfterMove, 10001);
    EXPECT_TRUE(result.moveUnderOwnBottomRefused);
    EXPECT_TRUE(result.deleted);
    EXPECT_EQ(result.nodesLeft, 2u);
    EXPECT_EQ(result.maxDepthAfterDelete, 1);
}

namespace {
// Works the max depth out from the depths of the nodes below and never asks getMaxDepth. It trusts
// getDepth, which the callers check separately against the parent. It calls itself once per level,
// so it is kept off the chain of ten thousand.
int bruteMaxDepth(const zq_Tree& tree, const zq_TreeData* node) {
    int deepest = node->getDepth();
    for (const zq_TreeData* child = tree.getFirstChild(node); child;
         child = tree.getNextSibling(child))
        deepest = std::max(deepest, bruteMaxDepth(tree, child));
    return deepest;
}

// Tells in advance whether a move has to be refused: it must be when the node to move is the new
// parent or one of its ancestors.
bool isAncestorOrSelf(const zq_TreeData* candidate, const zq_TreeData* node) {
    for (; node; node = node->getParent()) {
        if (node == candidate)
            return true;
    }
    return false;
}

// Puts the node itself first and its descendants after it, so the front of the list is the top of
// the branch.
void collect(const zq_Tree& tree, zq_TreeData* node, std::vector<zq_TreeData*>& out) {
    out.push_back(node);
    for (zq_TreeData* child = tree.getFirstChild(node); child; child = tree.getNextSibling(child))
        collect(tree, child, out);
}
} // namespace

// The incremental max-depth bookkeeping against a recount from scratch, over a long mixed run;
// when starved, every move and delete finds no memory for its bookkeeping.
void changeRandomlyAndRecount(bool starved) {
    // A fixed seed repeats the same run with the same standard library, so the step number in a
    // failure message can be reproduced.
    std::mt19937 random(20240611);
    zq_Tree tree("root");
    std::vector<zq_TreeData*> live{tree.getRoot()};
    // live[0] is the root and is never removed, so pick(0) may give any node and pick(1) any but
    // the root. The list must be longer than the number passed in.
    const auto pick = [&](std::size_t from) {
        return live[std::uniform_int_distribution<std::size_t>(from, live.size() - 1)(random)];
    };

    for (int step = 0; step < 3000; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        // Half of the steps add a node, three in ten move one and two in ten delete a branch. With
        // fewer than three nodes a step always adds, so pick(1) has something to choose from.
        if (action < 5 || live.size() < 3) {
            live.push_back(tree.addNewChild(pick(0), "n"));
        } else if (action < 8) {
            zq_TreeData* newParent = pick(0);
            zq_TreeData* node = pick(1);
            const bool allowed = !isAncestorOrSelf(node, newParent);
            bool moved;
            {
                // A limit of 0 refuses every allocation and SIZE_MAX refuses none. The block ends
                // before the assertions, which may need memory of their own.
                const auto failure = FailingAllocation::above(starved ? 0 : SIZE_MAX);
                moved = tree.moveBranch(newParent, node);
            }
            ASSERT_EQ(moved, allowed) << "step " << step;
            if (allowed) {
                ASSERT_EQ(node->getParent(), newParent);
            }
        } else {
            zq_TreeData* node = pick(1);
            std::vector<zq_TreeData*> branch;
            // The branch has to be listed before the delete, while its nodes can still be walked,
            // and outside the block without memory, because the list itself allocates.
            collect(tree, node, branch);
            bool deleted;
            {
                const auto failure = FailingAllocation::above(starved ? 0 : SIZE_MAX);
                deleted = tree.deleteBranch(node);
            }
            ASSERT_TRUE(deleted);
            // Compares pointers only. The deleted nodes are gone by now and must not be read.
            std::erase_if(live, [&](zq_TreeData* n) {
                return std::find(branch.begin(), branch.end(), n) != branch.end();
            });
        }

        ASSERT_EQ(tree.getNodeCount(), live.size()) << "step " << step;
        for (const zq_TreeData* node : live) {
            const zq_TreeData* parent = node->getParent();
            // The root has depth 0 and every other node one more than its parent, so checking each
            // node against its parent proves all the depths.
            ASSERT_EQ(node->getDepth(), parent ? parent->getDepth() + 1 : 0) << "step " << step;
            ASSERT_EQ(node->getMaxDepth(), bruteMaxDepth(tree, node)) << "step " << step;
            int children = 0;
            for (const zq_TreeData* c = tree.getFirstChild(node); c; c = tree.getNextSibling(c))
                ++children;
            ASSERT_EQ(node->getChildCount(), children) << "step " << step;
        }
    }
}

TEST(Tree, DepthsMatchARecountAfterEveryRandomChange) {
    changeRandomlyAndRecount(false);
}

// Moves and deletes keep their bookkeeping without asking for memory: they never fail half-way
// for want of it.
TEST(Tree, DepthsStayExactWhenTheirBookkeepingFindsNoMemory) {
    changeRandomlyAndRecount(true);
}

// Depths and max depths are worked out when asked: here many changes come between questions,
// chains grow long, and some nodes are asked before the rest, so that a question finds parts of
// the tree already recounted and others not.
TEST(Tree, DepthsAskedAfterManyChangesMatchARecount) {
    std::mt19937 random(20261230);
    zq_Tree tree("root");
    std::vector<zq_TreeData*> live{tree.getRoot()};
    const auto pick = [&](std::size_t from) {
        return live[std::uniform_int_distribution<std::size_t>(from, live.size() - 1)(random)];
    };

    for (int burst = 0; burst < 40; ++burst) {
        for (int step = 0; step < 100; ++step) {
            const int action = std::uniform_int_distribution<int>(0, 9)(random);
            // Three in ten steps extend the node added last, which is what makes the chains long;
            // two add somewhere at random, four move and one deletes.
            if (action < 3 || live.size() < 3) {
                live.push_back(tree.addNewChild(live.back(), "chain"));
            } else if (action < 5) {
                live.push_back(tree.addNewChild(pick(0), "n"));
            } else if (action < 9) {
                zq_TreeData* newParent = pick(0);
                zq_TreeData* node = pick(1);
                // The order in which the two arguments are worked out does not matter: an allowed
                // move leaves the ancestors of newParent as they were, and a refused one changes
                // nothing.
                ASSERT_EQ(tree.moveBranch(newParent, node), !isAncestorOrSelf(node, newParent));
            } else {
                std::vector<zq_TreeData*> branch;
                collect(tree, pick(1), branch);
                ASSERT_TRUE(tree.deleteBranch(branch.front()));
                std::erase_if(live, [&](zq_TreeData* n) {
                    return std::find(branch.begin(), branch.end(), n) != branch.end();
                });
            }
        }
        // Asks three nodes picked at random before the full pass, so that the pass meets a tree in
        // which some answers have been worked out and others have not.
        for (int asked = 0; asked < 3; ++asked) {
            const zq_TreeData* node = pick(0);
            ASSERT_EQ(node->getMaxDepth(), bruteMaxDepth(tree, node)) << "burst " << burst;
        }
        // The depth of a node is the number of its ancestors, counted here from the parent links
        // alone. It is asked before the pass below has visited the nodes above it.
        ASSERT_EQ(live.back()->getDepth(),
                  static_cast<int>(std::count_if(live.begin(), live.end(),
                                                 [&](zq_TreeData* n) {
                                                     return n != live.back() &&
                                                            isAncestorOrSelf(n, live.back());
                                                 })))
            << "burst " << burst;
        for (const zq_TreeData* node : live) {
            const zq_TreeData* parent = node->getParent();
            ASSERT_EQ(node->getDepth(), parent ? parent->getDepth() + 1 : 0) << "burst " << burst;
            ASSERT_EQ(node->getMaxDepth(), bruteMaxDepth(tree, node)) << "burst " << burst;
        }
    }
}

TEST(Tree, NodeThatDoesNotFitInMemoryIsRefusedAndReported) {
    zq_Tree tree("root");
    zq_TreeData* a = tree.addNewChild(tree.getRoot(), "a");
    tree.addNewChild(a, "a1");
    const std::string longName(100, 'n'); // the name needs memory of its own
    // Each round lets a later allocation fail, until one round gets by without a refusal. That
    // round adds the node and ends the loop.
    for (long failing = 0;; ++failing) {
        const std::string before = describe(tree);
        ReportCapture capture;
        zq_TreeData* node;
        bool refused;
        {
            const auto failure = FailingAllocation::at(failing);
            node = tree.addNewChild(a, longName);
            refused = failure.refused();
        }
        if (!refused) {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getName(), longName);
            // Shows that at least one round did fail; otherwise the checks below would never have
            // run.
            EXPECT_GT(failing, 0);
            break;
        }
        EXPECT_EQ(node, nullptr);
        EXPECT_TRUE(reportedOnce(capture, "zq_Tree", "addNewChild", 1, "Memory Allocation Error."));
        EXPECT_EQ(describe(tree), before);
        EXPECT_EQ(tree.getNodeCount(), 3u);
    }
}

// The tree grows its storage now and then, not per node: every node of a growing tree, whichever
// of its allocations fails, is refused without a trace, and the tree goes on growing afterwards.
TEST(Tree, GrowingTreeRefusesEachNodeWhoseMemoryRunsOut) {
    zq_Tree tree("root");
    std::vector<zq_TreeData*> nodes{tree.getRoot()};
    for (int added = 0; added < 1200; ++added) {
        // The node with index n goes under the one with index n / 2, so a node has few children
        // and the tree stays about eleven levels deep. The recursive recount at the end is
        // therefore cheap.
        zq_TreeData* parent = nodes[nodes.size() / 2];
        const std::int32_t childrenBefore = parent->getChildCount();
        // A node that needs no new storage is accepted in the first round. The others are refused
        // once for each allocation they need, and the same parent is tried again.
        for (long failing = 0;; ++failing) {
            ReportCapture capture;
            zq_TreeData* node;
            bool refused;
            {
                const auto failure = FailingAllocation::at(failing);
                node = tree.addNewChild(parent, "n");
                refused = failure.refused();
            }
            if (!refused) {
                ASSERT_NE(node, nullptr);
                nodes.push_back(node);
                break;
            }
            ASSERT_EQ(node, nullptr) << "node " << added;
            ASSERT_TRUE(
                reportedOnce(capture, "zq_Tree", "addNewChild", 1, "Memory Allocation Error."));
            ASSERT_EQ(tree.getNodeCount(), nodes.size());
            ASSERT_EQ(parent->getChildCount(), childrenBefore);
        }
    }
    for (const zq_TreeData* node : nodes) {
        const zq_TreeData* parent = node->getParent();
        ASSERT_EQ(node->getDepth(), parent ? parent->getDepth() + 1 : 0);
    }
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), bruteMaxDepth(tree, tree.getRoot()));
}

TEST(Tree, ClearWithoutMemoryForTheNewRootKeepsTheTree) {
    zq_Tree tree("root");
    zq_TreeData* a = tree.addNewChild(tree.getRoot(), "a");
    // Long enough that the string cannot keep it inside itself, so making the new root needs
    // memory for the name.
    const std::string name(100, 'r');
    ReportCapture capture;
    {
        const auto failure = FailingAllocation::at(0);
        tree.clear(name);
    }
    EXPECT_TRUE(reportedOnce(capture, "zq_Tree", "clear", 1, "Memory Allocation Error."));
    EXPECT_EQ(tree.getNodeCount(), 2u);
    // The old child is still there under the same pointer: clear must have the new root in hand
    // before it lets go of the old nodes.
    EXPECT_EQ(tree.getFirstChild(tree.getRoot()), a);
}

TEST(Tree, TreeWithoutMemoryForItsRootRefusesEveryNode) {
    const std::string name(100, 'r');
    ReportCapture capture;
    std::optional<zq_Tree> tree; // in place: only the root needs memory
    {
        const auto failure = FailingAllocation::at(0);
        tree.emplace(name);
    }
    EXPECT_TRUE(reportedOnce(capture, "zq_Tree", "zq_Tree", 1, "Memory Allocation Error."));
    EXPECT_EQ(tree->getRoot(), nullptr);
    EXPECT_EQ(tree->getNodeCount(), 0u);
    // The root is null here, so this is also the refusal of a missing parent. A tree in this state
    // takes no nodes.
    EXPECT_EQ(tree->addNewChild(tree->getRoot(), "a"), nullptr);
    // Memory is available again, and clear gives the tree a root, so a tree that failed at
    // construction can be brought into use without being built anew.
    tree->clear("again");
    ASSERT_NE(tree->getRoot(), nullptr);
    EXPECT_EQ(tree->getRoot()->getName(), "again");
}
