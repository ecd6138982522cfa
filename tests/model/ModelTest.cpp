/*
 * Checks zq_Model through its public calls: the draw mode taken from a shape, setters that ignore
 * bad values, materials and colours looked up through the parents, positions and matrices composed
 * through them, snapshots and collision questions. Most tests link a few local models with
 * setParent and compare the plain getters, which give local values, with the getInh ones, which
 * give the result of the whole chain. Models share an id sequence and a tree across the process,
 * so ids are compared just between two models made back to back. Where memory or the range of
 * doubles runs out, a ReportCapture is opened before the failing call and read after it.
 */
#include "model/Model.h"

#include "scene/PresetMaterials.h"
#include "shape/Shape.h"
#include "tests/support/CaseName.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/HostileValues.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/SmallStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double tolerance = 1e-9;

// Process-wide models: their relation is set up by a test, and their destructors run during
// static destruction, when the model tree must still be there.
zq_Model staticParent;
// Constructed after staticParent in the same file, so it is destroyed first, while it is still
// linked to its parent.
zq_Model staticChild;

// The link is left in place on purpose: no call undoes it, so that static destruction has a joined
// pair to take apart.
TEST(Model, StaticModelsCanFormAHierarchy) {
    ASSERT_TRUE(staticChild.setParent(&staticParent));
    EXPECT_EQ(staticParent.foreachChild(), &staticChild);
}

// The two models must be made one straight after the other, since a model constructed between them
// would take the id that second is expected to have.
TEST(Model, FreshModelTakesTheNextIdAndDefaults) {
    const zq_Model first;
    const zq_Model second;
    EXPECT_EQ(second.getID(), first.getID() + 1);
    EXPECT_EQ(first.getObjectType(), ZQ_TYPE_MODEL);
    EXPECT_EQ(first.getDrawMode(), zq_DrawNone);
    EXPECT_EQ(first.getMaterialMode(), 1);
    EXPECT_EQ(first.getSize(), 1.0);
    EXPECT_EQ(first.getWidth(), 1.0);
    // Compares addresses, not contents: with no parent and no material set, the lookup ends at the
    // model itself and returns its own material object.
    EXPECT_EQ(&first.getInhMaterial(), &first.getMaterial());
    EXPECT_EQ(first.getLineColor(), nullptr);
    EXPECT_EQ(first.getParent(), nullptr);
    EXPECT_EQ(first.foreachChild(), nullptr);
}

// One row of the table below. The tag is a plain int that the test casts to zq_ObjectType, so a
// row can state the number the draw mode depends on.
struct ShapeKindCase {
    const char* name;
    int tag;
    std::int32_t drawMode;
};

class ModelShapeKind : public ::testing::TestWithParam<ShapeKindCase> {};

TEST_P(ModelShapeKind, DrawModeComesFromTheShapesTag) {
    zq_Shape shape(static_cast<zq_ObjectType>(GetParam().tag));
    const zq_Model model(&shape);
    EXPECT_EQ(model.getDrawMode(), GetParam().drawMode);
    EXPECT_EQ(model.getShape(), &shape);
}

// The rows include neighbouring tags with different results, which pins the limits of each group:
// 24 gives no drawing while 25 gives a texture, and 7 and 8 are lines while 9 is points and 10 is
// faces.
const ShapeKindCase shapeKinds[] = {
    {"Polygon", 6, zq_DrawFaces},
    {"FaceSetKind10", 10, zq_DrawFaces},
    {"FaceSetKind15", 15, zq_DrawFaces},
    {"IndexFaceSet", 16, zq_DrawFaces},
    {"Solid", 46, zq_DrawFaces},
    {"Line", 7, zq_DrawLines},
    {"LineKind8", 8, zq_DrawLines},
    {"LineKind13", 13, zq_DrawLines},
    {"Points", 9, zq_DrawPoints},
    {"TextureRectangle", 25, zq_DrawTexture},
    {"TextureOnFaceSet", 28, zq_DrawTexture},
    {"TextureBase", 24, zq_DrawNone},
    {"Light", 17, zq_DrawNone},
    {"GenericShape", 5, zq_DrawNone},
};
INSTANTIATE_TEST_SUITE_P(Tags, ModelShapeKind, ::testing::ValuesIn(shapeKinds), CaseName());

// A new shape resets the draw mode when its type differs from that of the shape before it.
// Replacing one index face set by another therefore keeps the zq_DrawLines chosen by hand, and
// taking the shape away keeps it too.
TEST(Model, ShapeOfTheSameKindKeepsAChosenDrawMode) {
    zq_Shape first(ZQ_TYPE_INDEXFACESET);
    zq_Shape second(ZQ_TYPE_INDEXFACESET);
    zq_Shape line(ZQ_TYPE_LINE);
    zq_Model model(&first);
    model.setDrawMode(zq_DrawLines);
    model.setShape(&second);
    EXPECT_EQ(model.getDrawMode(), zq_DrawLines);
    model.setShape(nullptr);
    EXPECT_EQ(model.getShape(), nullptr);
    EXPECT_EQ(model.getDrawMode(), zq_DrawLines);
    // Moves the mode away from zq_DrawLines first. Without this step the last check would pass
    // even if setShape had left the mode alone.
    model.setDrawMode(zq_DrawFaces | zq_DrawPoints);
    model.setShape(&line); // after "no shape" any shape resets the mode
    EXPECT_EQ(model.getDrawMode(), zq_DrawLines);
}

TEST(Model, SizeAndWidthIgnoreValuesNotAboveTheMinimum) {
    zq_Model model;
    // Both values are refused and the default of 1.0 stays: zero lies below the minimum, and 1e-9
    // does not lie above it.
    model.setSize(0.0);
    model.setWidth(1e-9);
    EXPECT_EQ(model.getSize(), 1.0);
    EXPECT_EQ(model.getWidth(), 1.0);
    // Stores values other than the defaults, so that the checks after the loop can tell "kept the
    // previous value" from "went back to 1.0".
    model.setSize(3.0);
    model.setWidth(4.0);
    EXPECT_EQ(model.getSize(), 3.0);
    EXPECT_EQ(model.getWidth(), 4.0);
    // OpenGL would be handed these as they are.
    for (const double undefined : {notANumber, infinity}) {
        model.setSize(undefined);
        model.setWidth(undefined);
    }
    EXPECT_EQ(model.getSize(), 3.0);
    EXPECT_EQ(model.getWidth(), 4.0);
}

TEST(Model, MaterialIsInheritedFromTheNearestAncestorThatSetOne) {
    // Has to come before the presets are used: until this call has run, zqMaterial::Red() may
    // still equal a default zq_Material, and then red and green could not be told apart.
    zq_SetupPresetMaterials();
    zq_Model root;
    zq_Model middle;
    zq_Model leaf;
    middle.setParent(&root);
    leaf.setParent(&middle);
    EXPECT_EQ(&leaf.getInhMaterial(), &root.getMaterial()); // nobody set one: the root's

    root.setMaterial(zqMaterial::Red());
    // The address shows which model supplied the material; the comparison of values after it shows
    // that the supplied material is the one that was set.
    EXPECT_EQ(&leaf.getInhMaterial(), &root.getMaterial());
    EXPECT_TRUE(leaf.getInhMaterial() == zqMaterial::Red());

    middle.setMaterial(zqMaterial::Green());
    EXPECT_EQ(&leaf.getInhMaterial(), &middle.getMaterial());
    // Withdraws the mark that middle has a material of its own, so the search from leaf goes past
    // it to root. The green values stay stored in middle.
    middle.deleteMaterial();
    EXPECT_EQ(&leaf.getInhMaterial(), &root.getMaterial());
    EXPECT_TRUE(middle.getMaterial() == zqMaterial::Green()); // the material itself stays
}

TEST(Model, LineColourIsInheritedAndValidated) {
    zq_Model parent;
    zq_Model child;
    child.setParent(&parent);
    // Unlike a material, a colour may be missing altogether: when no model on the way up has one,
    // the answer is a null pointer that callers have to expect.
    EXPECT_EQ(child.getInhLineColor(), nullptr);
    parent.setLineColor(1.0f, 0.0f, 0.0f);
    ASSERT_NE(child.getInhLineColor(), nullptr);
    EXPECT_EQ(child.getInhLineColor(), parent.getLineColor());

    ReportCapture capture;
    child.setLineColor(2.0f, 0.0f, 0.0f); // refused, but the colour now exists as 0.2 grey
    EXPECT_TRUE(reportedOnce(capture, "zq_Color", "init", 1, "Color Value Error,"));
    ASSERT_NE(child.getLineColor(), nullptr);
    EXPECT_EQ(*child.getLineColor(), zq_Color(0.2, 0.2, 0.2, 1.0));
    EXPECT_EQ(child.getInhLineColor(), child.getLineColor());

    const zq_Color blue(0.0, 0.0, 1.0, 0.3);
    child.setLineColor(&blue);
    EXPECT_EQ(*child.getLineColor(), zq_Color(0.0, 0.0, 1.0, 1.0)); // alpha always 1
    // Null is ignored and does not clear the colour. Going back to the inherited one takes
    // deleteLineColor, as the next step shows.
    child.setLineColor(nullptr);
    EXPECT_EQ(*child.getLineColor(), zq_Color(0.0, 0.0, 1.0, 1.0));
    child.deleteLineColor();
    EXPECT_EQ(child.getInhLineColor(), parent.getLineColor());

    // Point colours are looked up separately from line colours, and the search runs upwards only:
    // a colour set on the child does not show in the parent.
    child.setPointColor(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(child.getInhPointColor(), child.getPointColor());
    EXPECT_EQ(parent.getInhPointColor(), nullptr);
}

TEST(Model, ChildPositionComposesThroughTheParent) {
    zq_Model parent;
    zq_Model child;
    parent.glMoveTo(10, 0, 0);
    child.glMoveTo(1, 0, 0);
    ASSERT_TRUE(child.setParent(&parent));
    EXPECT_TRUE(sameVector(child.getInhPosition(), {11, 0, 0}, tolerance));
    // Turning the parent by a quarter maps the child's local +x to global +z, so its offset of (1,
    // 0, 0) becomes (0, 0, 1) and its global position 10 + 0, 0, 0 + 1. The child's own line of
    // sight, -z, turns to +x with it.
    parent.glAngle(pi / 2, 0, 0); // parent's line of sight now +x
    EXPECT_TRUE(sameVector(child.getInhPosition(), {10, 0, 1}, tolerance));
    EXPECT_TRUE(sameVector(child.getInhVec(), {1, 0, 0}, tolerance));
    EXPECT_NEAR(child.getInhAngle().heading, pi / 2, 1e-9);

    // Sends the child's local origin through the composed matrix. The result must be the position
    // that getInhPosition reports, so the matrix and the vector getters cannot drift apart.
    zq_Vector local(0, 0, 0);
    local *= child.getInhMatrix();
    EXPECT_TRUE(sameVector(local, child.getInhPosition(), tolerance));
    EXPECT_TRUE(child.getInhInvMatrix() == child.getInhMatrix().inverted());
    EXPECT_TRUE(child.getInhInvBaseMatrix() == zq_Matrix(child.getInhBaseMatrix()).inverted());
}

// The inherited direction is not brought back to unit length: -z under a scale of 3 comes out as
// (0, 0, -3). Code that needs a unit vector must normalize it first.
TEST(Model, InheritedDirectionsCarryTheParentsScale) {
    zq_Model parent;
    zq_Model child;
    parent.setScale(3.0);
    child.setParent(&parent);
    EXPECT_TRUE(sameVector(child.getInhVec(), {0, 0, -3}, tolerance));
    EXPECT_TRUE(sameVector(child.getInhUpvec(), {0, 3, 0}, tolerance));
}

TEST(Model, KeepGlobalReparentingPreservesTheWorldPlacement) {
    zq_Model parent;
    zq_Model child;
    parent.glMoveTo(10, 0, 0);
    child.glMoveTo(5, 0, 0);
    // With true as second argument the global position of 5 is kept and the local one is worked
    // out again: 5 - 10 = -5 under a parent at 10. deleteParent(true) does the reverse and writes
    // 5 back as the local position.
    ASSERT_TRUE(child.setParent(&parent, true));
    EXPECT_TRUE(sameVector(child.getPosition(), {-5, 0, 0}, tolerance));
    EXPECT_TRUE(sameVector(child.getInhPosition(), {5, 0, 0}, tolerance));
    ASSERT_TRUE(child.deleteParent(true));
    EXPECT_TRUE(sameVector(child.getPosition(), {5, 0, 0}, tolerance));

    // A turned and scaled parent: the global line of sight survives as well.
    parent.glAngle(0.7, 0.2, 0.1);
    parent.setScale(2.0);
    child.glFocus(0, 3, 0);
    // Taken while the child has no parent, when its local line of sight is also the global one.
    const zq_Vector globalSight = child.getVec();
    ASSERT_TRUE(child.setParent(&parent, true));
    zq_Vector sight = child.getInhVec();
    // The parent's scale of 2 lengthens the inherited vector, so it is normalized before it is
    // compared with the unit vector taken earlier.
    sight.normalize();
    EXPECT_TRUE(sameVector(sight, globalSight, tolerance));
    EXPECT_TRUE(sameVector(child.getInhPosition(), {5, 0, 0}, tolerance));
}

// Tries the three ways to close a loop: under a direct child, under a grandchild and under the
// model itself. Each attempt returns false, and the links below parent must still be as they were,
// because walks towards the root end only if there is no loop.
TEST(Model, CyclesAreRefusedAndLeaveTheModelWithoutParent) {
    zq_Model parent;
    zq_Model child;
    zq_Model grandchild;
    child.setParent(&parent);
    grandchild.setParent(&child);
    EXPECT_FALSE(parent.setParent(&child));
    EXPECT_EQ(parent.getParent(), nullptr);
    EXPECT_FALSE(parent.setParent(&grandchild));
    EXPECT_FALSE(parent.setParent(&parent));
    EXPECT_EQ(child.getParent(), &parent);
    EXPECT_EQ(grandchild.getParent(), &child);
}

TEST(Model, ChildrenAreListedInTheOrderOfAttachment) {
    zq_Model parent;
    zq_Model a;
    zq_Model b;
    zq_Model c;
    EXPECT_TRUE(parent.entryChild(&b));
    EXPECT_TRUE(parent.entryChild(&a));
    // A null child counts as success but adds nothing, as the list of three models below shows.
    // deleteChild(nullptr), in contrast, returns false.
    EXPECT_TRUE(parent.entryChild(nullptr));
    c.setParent(&parent);
    std::vector<zq_Model*> seen;
    // foreachChild without an argument gives the first child, and with a child it gives the one
    // after it, until null ends the loop. The links are not changed while the loop runs.
    for (zq_Model* child = parent.foreachChild(); child; child = parent.foreachChild(child))
        seen.push_back(child);
    EXPECT_EQ(seen, (std::vector<zq_Model*>{&b, &a, &c}));

    // Refused because b hangs under parent and not under a; a model can detach only its own
    // children.
    EXPECT_FALSE(a.deleteChild(&b));
    EXPECT_FALSE(parent.deleteChild(nullptr));
    EXPECT_TRUE(parent.deleteChild(&a));
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_TRUE(parent.deleteChildren());
    EXPECT_EQ(parent.foreachChild(), nullptr);
    EXPECT_EQ(b.getParent(), nullptr);
    EXPECT_EQ(c.getParent(), nullptr);
}

// Destroying a parent does not keep the global placement of its children. The child stood at 100 +
// 1 = 101 along x, and afterwards its unchanged local position (1, 2, 3) is its global one as
// well.
TEST(Model, DestroyingAParentLeavesItsChildrenAsRootsWhereTheyWere) {
    zq_Model child;
    child.glMoveTo(1, 2, 3);
    {
        zq_Model parent;
        parent.glMoveTo(100, 0, 0);
        child.setParent(&parent);
        EXPECT_TRUE(sameVector(child.getInhPosition(), {101, 2, 3}, tolerance));
    }
    EXPECT_EQ(child.getParent(), nullptr);
    EXPECT_TRUE(sameVector(child.getPosition(), {1, 2, 3}, tolerance));
    EXPECT_TRUE(sameVector(child.getInhPosition(), {1, 2, 3}, tolerance));
    zq_Model other;
    EXPECT_TRUE(child.setParent(&other)); // its tree node is still usable
}

TEST(Model, RestoreReturnsToTheSnapshotOrPartWayBetween) {
    zq_Model model;
    EXPECT_FALSE(model.restore());
    EXPECT_FALSE(model.restore(0.5));
    model.snapShot();
    model.glMoveTo(2, 0, 0);
    model.glAngle(pi / 2, 0, 0);
    // A fraction has to be finite, above 0 and not as large as 1.1. A refused call must leave the
    // model where it is, which the position check after these calls confirms.
    EXPECT_FALSE(model.restore(0.0));
    EXPECT_FALSE(model.restore(1.1));
    EXPECT_FALSE(model.restore(notANumber));
    EXPECT_FALSE(model.restore(infinity));
    EXPECT_FALSE(model.restore(-infinity));
    EXPECT_TRUE(sameVector(model.getPosition(), {2, 0, 0}, tolerance));
    // Goes half of the way from the present state to the snapshot: x from 2 to 1 and the heading
    // from a quarter turn to an eighth. The snapshot is kept, so the next restore can go the rest
    // of the way.
    ASSERT_TRUE(model.restore(0.5));
    EXPECT_TRUE(sameVector(model.getPosition(), {1, 0, 0}, tolerance));
    EXPECT_NEAR(model.getAngle().heading, pi / 4, 1e-9);
    ASSERT_TRUE(model.restore());
    EXPECT_TRUE(sameVector(model.getPosition(), {0, 0, 0}, tolerance));
    EXPECT_TRUE(sameVector(model.getVec(), {0, 0, -1}, tolerance));
    EXPECT_TRUE(model.hasSnapShot());
}

// The first call stores 2.0; zero, a negative number, NaN and infinity are then each ignored, so
// the radius is still the first one.
TEST(Model, BoundaryRadiusTakesOnlyPositiveValues) {
    zq_Model model;
    model.setBoundaryRadius(2.0);
    model.setBoundaryRadius(0.0);
    model.setBoundaryRadius(-1.0);
    model.setBoundaryRadius(notANumber);
    model.setBoundaryRadius(infinity);
    EXPECT_EQ(model.getBoundaryRadius(), 2.0);
}

TEST(Model, CollisionQuestionsUseGlobalPositionsAndSnapshots) {
    zq_Model a;
    zq_Model b;
    a.setBoundaryRadius(1.0);
    b.setBoundaryRadius(1.0);
    b.glMoveTo(0, 0, 5);
    EXPECT_FALSE(a.isInter(&b));
    EXPECT_FALSE(a.isInter(nullptr));
    // Without snapshots nothing collides, even when overlapping.
    b.glMoveTo(0, 0, 1);
    EXPECT_TRUE(a.isInter(&b));
    EXPECT_FALSE(a.isCollision(&b));
    EXPECT_EQ(a.collisionTime(&b), 0.0);

    // Puts b back before the snapshots are taken. The snapshot is where a movement starts and the
    // present position is where it ends, so b travels from z = 5 to z = -5 while a stays still.
    b.glMoveTo(0, 0, 5);
    a.snapShot();
    b.snapShot();
    b.glMoveTo(0, 0, -5);
    EXPECT_TRUE(a.isCollision(&b));
    // The radii add up to 2, so contact begins at z = 2, after 3 of the 10 units: 3 / 10 = 0.3.
    EXPECT_NEAR(a.collisionTime(&b), 0.3, 1e-12); // touching at z = 2
    EXPECT_FALSE(a.isCollision(nullptr));
}

// Re-parenting that keeps the global placement works that placement out first: one the doubles
// cannot hold is refused by the transform operation, and nothing moves.
TEST(Model, KeepGlobalReparentingBeyondTheDoublesChangesNothing) {
    zq_Model top;
    zq_Model middle;
    zq_Model child;
    // Two scales of 1e200 multiply to 1e400, above the largest double of about 1.8e308, so a child
    // placed under both has no global position that can be stored.
    top.setScale(1e200);
    middle.setScale(1e200);
    ASSERT_TRUE(middle.setParent(&top));
    child.glMoveTo(1, 2, 3);
    ASSERT_TRUE(child.setParent(&middle));
    const zq_Vector local = child.getPosition();
    {
        ReportCapture capture;
        EXPECT_FALSE(child.deleteParent(true)); // the global position is beyond the doubles
        EXPECT_TRUE(
            reportedOnce(capture, "zq_MatrixAdmin", "glMoveTo", 1, "Undefined Value Error."));
    }
    EXPECT_EQ(child.getParent(), &middle);
    EXPECT_TRUE(identicalVector(child.getPosition(), local));

    zq_Model tiny;
    // Two scales of 1e-8 give 1e-16 together. Dividing the global 1e300 by that would need a local
    // coordinate of 1e316, so here it is the attaching that overflows.
    tiny.setScale(1e-8);
    zq_Model tinier;
    tinier.setScale(1e-8);
    ASSERT_TRUE(tinier.setParent(&tiny));
    zq_Model far;
    far.glMoveTo(1e300, 0, 0);
    {
        ReportCapture capture;
        EXPECT_FALSE(far.setParent(&tinier, true)); // 1e316 in the local frame
        EXPECT_FALSE(capture.empty());
    }
    EXPECT_EQ(far.getParent(), nullptr);
    EXPECT_TRUE(identicalVector(far.getPosition(), {1e300, 0, 0}));
    EXPECT_EQ(tinier.foreachChild(), nullptr);
}

TEST(Model, HierarchyWithoutMemoryForATreeNodeIsRefusedAndReported) {
    // Lets the first allocation fail, then the second, and so on, with new models in each round.
    // The loop ends at the first round in which nothing was refused, so it need not know how many
    // allocations setParent makes.
    for (long failing = 0;; ++failing) {
        zq_Model parent;
        zq_Model child;
        ReportCapture capture;
        // Declared outside the inner block so that the results can be checked after the failure
        // has been lifted; the assertions may need memory themselves.
        bool attached;
        bool refused;
        {
            const auto failure = FailingAllocation::at(failing);
            attached = child.setParent(&parent);
            refused = failure.refused();
        }
        if (!refused) {
            EXPECT_TRUE(attached);
            EXPECT_EQ(parent.foreachChild(), &child);
            break;
        }
        EXPECT_FALSE(attached);
        EXPECT_EQ(child.getParent(), nullptr);
        EXPECT_EQ(parent.foreachChild(), nullptr);
        ASSERT_EQ(capture.records().size(), 1u);
        EXPECT_EQ(capture.records().front().message, "Memory Allocation Error.");
        // Still usable once memory is there again.
        EXPECT_TRUE(child.setParent(&parent));
        EXPECT_EQ(parent.foreachChild(), &child);
    }
}

TEST(Model, LineAndPointColoursWithoutMemoryAreRefusedAndReported) {
    zq_Model model;
    ReportCapture capture;
    {
        // Each call gets its own block, so that the first allocation fails in both of them.
        const auto failure = FailingAllocation::at(0);
        model.setLineColor(1.0f, 0.0f, 0.0f);
    }
    {
        const auto failure = FailingAllocation::at(0);
        model.setPointColor(0.0f, 1.0f, 0.0f);
    }
    ASSERT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.records()[0].methodName, "setLineColor");
    EXPECT_EQ(capture.records()[1].methodName, "setPointColor");
    EXPECT_EQ(capture.records()[1].message, "Memory Allocation Error.");
    EXPECT_EQ(model.getLineColor(), nullptr);
    EXPECT_EQ(model.getPointColor(), nullptr);
}

// 30,000 models, each one unit along x from its parent, used on a stack far too small for a frame
// per parent: every walk along the chain, re-parenting and destruction must be iterative.
TEST(Model, DeepChainsAreWalkedWithoutRecursion) {
    // Shared out over 30,000 models, a stack of 256 KiB leaves less than 9 bytes for each, so one
    // call frame per level would overflow it.
    constexpr std::size_t length = 30000;
    runOnSmallStack(256 * 1024, [] {
        // Each model hangs under the one before: the tree's bookkeeping does not climb the chain.
        std::vector<std::unique_ptr<zq_Model>> chain;
        for (std::size_t i = 0; i < length; ++i) {
            chain.push_back(std::make_unique<zq_Model>());
            if (i > 0) {
                chain.back()->glMoveTo(1, 0, 0);
                ASSERT_TRUE(chain.back()->setParent(chain[i - 1].get()));
            }
        }
        zq_Model& top = *chain.front();
        zq_Model& bottom = *chain.back();
        zq_Material red;
        red.setDiffuse(1, 0, 0);
        top.setMaterial(red);
        top.setLineColor(1.0f, 0.0f, 0.0f);
        top.setPointColor(0.0f, 0.0f, 1.0f);
        top.glAngle(pi / 2, 0, 0); // the chain now runs along +z, every line of sight along +x

        // The 29,999 steps of one unit along local x run along global z once the top has turned.
        // The positions are compared within 1e-6, more loosely than directions, because rounding
        // adds up over the long chain.
        const zq_Vector end(0, 0, length - 1);
        EXPECT_TRUE(sameVector(bottom.getInhPosition(), end, 1e-6));
        EXPECT_TRUE(sameVector(bottom.getInhVec(), {1, 0, 0}, 1e-9));
        EXPECT_TRUE(sameVector(bottom.getInhUpvec(), {0, 1, 0}, 1e-9));
        EXPECT_NEAR(bottom.getInhAngle().heading, pi / 2, 1e-9);
        zq_Vector origin;
        origin *= bottom.getInhMatrix();
        EXPECT_TRUE(sameVector(origin, end, 1e-6));
        // At this point origin holds the global end of the chain, so the inverse matrix must bring
        // it back to zero.
        origin *= bottom.getInhInvMatrix();
        EXPECT_TRUE(sameVector(origin, {0, 0, 0}, 1e-6));
        zq_Vector based;
        based *= bottom.getInhBaseMatrix();
        EXPECT_TRUE(sameVector(based, end, 1e-6));
        based *= bottom.getInhInvBaseMatrix();
        EXPECT_TRUE(sameVector(based, {0, 0, 0}, 1e-6));
        EXPECT_TRUE(bottom.getInhMaterial() == red);
        EXPECT_EQ(bottom.getInhLineColor(), top.getLineColor());
        EXPECT_EQ(bottom.getInhPointColor(), top.getPointColor());

        ASSERT_TRUE(bottom.deleteParent(true));
        EXPECT_TRUE(sameVector(bottom.getPosition(), end, 1e-6));
        // Hangs bottom under its former parent again. The global place is kept, so the local
        // position must come out as the one unit it had at the start.
        ASSERT_TRUE(bottom.setParent(chain[length - 2].get(), true));
        EXPECT_TRUE(sameVector(bottom.getPosition(), {1, 0, 0}, 1e-6));
        zq_Model extra;
        ASSERT_TRUE(extra.setParent(&bottom, true));
        EXPECT_TRUE(sameVector(extra.getInhPosition(), {0, 0, 0}, 1e-6));
        // Clears the local offset that kept extra at the global origin. It now sits exactly on
        // bottom, and it will be at zero again once the chain above it is gone.
        extra.glMoveTo(0, 0, 0);
        EXPECT_TRUE(sameVector(extra.getInhPosition(), end, 1e-6));

        // From the top: each model destroyed hangs the rest of the chain under the root.
        for (std::unique_ptr<zq_Model>& model : chain)
            model.reset();
        EXPECT_EQ(extra.getParent(), nullptr);
        EXPECT_TRUE(sameVector(extra.getInhPosition(), {0, 0, 0}, 1e-6));
    });
}

} // namespace
