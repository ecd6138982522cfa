/*
 * Checks picking by window position against small scenes of squares, spheres and a block, whose
 * hits can be worked out by hand. The fixture owns the shapes and models, adds them to a display
 * link and takes the view from that link's projection and camera. A pick runs through that view
 * into one shared result list, which the tests then read, so results have to be checked before the
 * next pick replaces them. The scenes cover nearest-first order, culled faces, the size of the
 * region, moved cameras and parents, and requests or geometry that cannot give a hit.
 */
#include "pick/PickList.h"

#include "model/Model.h"
#include "pick/View.h"
#include "scene/DisplayLink.h"
#include "shape/IndexFaceSet.h"
#include "tests/support/CaseName.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int width = 400;
constexpr int height = 300;
// Window positions count from pixel centres: columns run from 0 to 399, so the middle is 199.5,
// halfway between two columns. The rows likewise give 149.5.
constexpr double centreX = (width - 1) / 2.0;
constexpr double centreY = (height - 1) / 2.0;

// A square of side 2 * half in its plane z = 0, its front towards +z (or -z).
void makeSquare(zq_IndexFaceSet& shape, double half, bool frontTowardsPlusZ = true) {
    // Seen from +z the corners run counterclockwise, starting at the lower left. Face indices
    // count from 1, and listing them as 4, 3, 2, 1 reverses the winding, which turns the front
    // towards -z.
    const std::vector<zq_Vector> corners = {
        {-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    const std::vector<std::vector<std::int32_t>> front = {{1, 2, 3, 4}};
    const std::vector<std::vector<std::int32_t>> back = {{4, 3, 2, 1}};
    // A failed ASSERT leaves just this helper, not the calling test. The macro also needs a
    // function returning void, so the shape comes in by reference instead of being returned.
    ASSERT_TRUE(shape.buildMesh(&corners, frontTowardsPlusZ ? &front : &back));
}

// A display link whose internal camera sits at the origin looking down -z with the default
// perspective, the models it shows, and the view a window of 400 x 300 would draw it with.
class PickTest : public ::testing::Test {
protected:
    // The returned reference stays valid while more models are added, because the vector holds
    // pointers and each model has its own allocation.
    zq_Model& add(zq_IndexFaceSet& shape, const zq_Vector& position, bool pickable = true) {
        models.push_back(std::make_unique<zq_Model>(&shape));
        zq_Model& model = *models.back();
        model.glMoveTo(position);
        model.setPickMode(pickable);
        link.addModel(&model);
        return model;
    }
    zq_IndexFaceSet& square(double half, bool frontTowardsPlusZ = true) {
        shapes.push_back(std::make_unique<zq_IndexFaceSet>());
        makeSquare(*shapes.back(), half, frontTowardsPlusZ);
        return *shapes.back();
    }
    zq_IndexFaceSet& sphere(double radius) {
        shapes.push_back(std::make_unique<zq_IndexFaceSet>());
        shapes.back()->makeSphere(8, radius);
        return *shapes.back();
    }
    // Projection and camera are read from the link again on each call, so a test may change the
    // link's camera between picks. The reference is to the one shared view, which the next call
    // sets anew.
    const zq_View& view() {
        currentView.setProjection(link.getProjection(), width, height);
        currentView.setCamera(link.getCamera());
        return currentView;
    }
    // True means the request was carried out, even when nothing was hit; what was found is in
    // list.
    bool pick(double x, double y, int pixelSize = 1) {
        return list.pick(view(), link, x, y, pixelSize);
    }
    // Keeps the order of the result list, so one comparison checks which models were hit, how many
    // there are and how they are sorted.
    std::vector<const zq_Model*> picked() const {
        std::vector<const zq_Model*> order;
        for (const zq_PickResult& result : list.getResults())
            order.push_back(result.model);
        return order;
    }

    // Members are destroyed in reverse order: the link goes before the models it shows, and the
    // models go before the shapes they were built on.
    std::vector<std::unique_ptr<zq_IndexFaceSet>> shapes;
    std::vector<std::unique_ptr<zq_Model>> models;
    zq_DisplayLink link;
    zq_View currentView;
    zq_PickList list;
};

TEST_F(PickTest, OverlappingModelsComeNearestFirstWithWherePickedThem) {
    // The models are added in an order that is neither near to far nor far to near, so the
    // expected order has to come from sorting by depth.
    zq_Model& far = add(square(10), {0, 0, -60});
    add(square(10), {0, 0, -50}, false); // pick mode off
    zq_Model& near = add(square(10), {0, 0, -20});
    zq_Model& middle = add(sphere(3), {0, 0, -40});
    ASSERT_TRUE(pick(centreX, centreY));
    ASSERT_EQ(picked(), (std::vector<const zq_Model*>{&near, &middle, &far}));
    // Three results occupy indices 0 to 2; asking one past the end gives null.
    EXPECT_EQ(list.get(3), nullptr);
    const zq_PickResult& first = *list.nearest();
    EXPECT_EQ(first.face, 0);
    // Within the pixel, about 0.05 across at this distance.
    EXPECT_TRUE(sameVector(first.point, zq_Vector(0, 0, -20), 0.05));
    EXPECT_LT(first.depth, list.get(1)->depth);
    EXPECT_LT(list.get(1)->depth, list.get(2)->depth);
    // The sphere is hit on the side facing the camera, in one of its faces there.
    const zq_PickResult& ball = *list.get(1);
    // The centre is at z = -40 and the radius is 3, so the nearest surface lies at -40 + 3 = -37.
    // The tolerance leaves room for the flat faces that stand in for the curve.
    EXPECT_NEAR(ball.point.z, -37, 0.05);
    // The downcast holds because add() was given a shape made by sphere(), which is a face set.
    const auto& sphereShape = static_cast<const zq_IndexFaceSet&>(*middle.getShape());
    EXPECT_GT(sphereShape.getFaceNormal(ball.face).z, 0.9);
    // The depth is the window depth at that point.
    zq_Vector window;
    ASSERT_TRUE(view().projectToWindow(ball.point, window));
    EXPECT_NEAR(window.z, ball.depth, 1e-9);
}

// One way of drawing a square straight ahead of the camera, and whether a pick at the centre
// should find it.
struct SidesCase {
    const char* name;
    bool frontTowardsCamera;
    std::int32_t drawMode;
    std::uint8_t materialMode;
    bool hit;
};

class PickSides : public PickTest, public ::testing::WithParamInterface<SidesCase> {};

TEST_P(PickSides, OnlyFacesTheRendererDrawsAreHit) {
    zq_Model& model = add(square(5, GetParam().frontTowardsCamera), {0, 0, -30});
    model.setDrawMode(GetParam().drawMode);
    model.setMaterialMode(GetParam().materialMode);
    // Culled and undrawn squares are still a successful pick with an empty list, so the outcome is
    // told by the size alone.
    ASSERT_TRUE(pick(centreX, centreY));
    EXPECT_EQ(list.size(), GetParam().hit ? 1u : 0u);
}

// zq_DrawFaces alone admits front faces, adding zq_DrawBackFaces swaps that for back faces, and
// zq_DrawBothFaces admits the back as well. Without zq_DrawFaces there is no hit, while a material
// mode of 0 does not prevent one.
const SidesCase sidesCases[] = {
    {"FrontFace", true, zq_DrawFaces, 1, true},
    {"BackFaceCulled", false, zq_DrawFaces, 1, false},
    {"BackFacesOnlyShowTheBack", false, zq_DrawFaces | zq_DrawBackFaces, 1, true},
    {"BackFacesOnlyHideTheFront", true, zq_DrawFaces | zq_DrawBackFaces, 1, false},
    {"BothFaces", false, zq_DrawFaces | zq_DrawBothFaces, 1, true},
    {"LinesOnly", true, zq_DrawLines | zq_DrawPoints, 1, false},
    {"TextureBitOnAPlainFaceSet", true, zq_DrawTexture, 1, false},
    {"NothingDrawnButStillPickable", true, zq_DrawFaces, 0, true},
};
INSTANTIATE_TEST_SUITE_P(DrawModes, PickSides, ::testing::ValuesIn(sidesCases), CaseName());

TEST_F(PickTest, TheRegionReachesModelsBesideThePoint) {
    // One unit at distance 30 is about 14 pixels with the default 40-degree perspective: this
    // square spans 23 to 32 pixels right of the centre.
    zq_Model& beside = add(square(0.3), {2, 0, -30});
    // The size is the full width of the region, centred on the point. 41 pixels reach about 20 to
    // the right and stop short of the square at 23; 71 reach about 35 and cover it.
    ASSERT_TRUE(pick(centreX, centreY, 1));
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(pick(centreX, centreY, 41));
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(pick(centreX, centreY, 71));
    EXPECT_EQ(picked(), std::vector<const zq_Model*>{&beside});
    // A region reaching far over the window's edges finds what is inside.
    zq_Model& farther = add(square(0.3), {-5, 3, -60});
    ASSERT_TRUE(pick(0, 0, INT_MAX));
    EXPECT_EQ(picked(), (std::vector<const zq_Model*>{&beside, &farther}));
}

TEST_F(PickTest, AMovedAndTurnedCameraSeesWhatItFaces) {
    zq_Model camera;
    camera.glMoveTo(100, 10, 0);
    camera.glFocus(0, 0, 0);
    link.setCamera(&camera);
    zq_Model& atOrigin = add(sphere(4), {0, 0, 0});
    zq_Model& toTheRight = add(sphere(4), {0, 0, -30});
    add(sphere(4), {200, 0, 0}); // behind the camera
    zq_Vector window;
    ASSERT_TRUE(view().projectToWindow(zq_Vector(0, 0, -30), window));
    // Derived from the projection rather than written as a fixed pixel, the position also proves
    // which way the camera's right-hand side points.
    EXPECT_GT(window.x, centreX + 50) << "the camera looks along -x, so -z is on its right";
    ASSERT_TRUE(pick(window.x, window.y));
    EXPECT_EQ(picked(), std::vector<const zq_Model*>{&toTheRight});
    ASSERT_TRUE(pick(centreX, centreY));
    EXPECT_EQ(picked(), std::vector<const zq_Model*>{&atOrigin});
    // The sphere has radius 4 and the camera stands at x = 100, so a hit on the near side has x
    // close to 4. A hit on the far side would be negative.
    EXPECT_GT(list.nearest()->point.x, 3);
}

TEST_F(PickTest, ModelsUnderTurnedAndScaledParentsAreWhereTheyAreDrawn) {
    zq_Model parent;
    parent.glMoveTo(0, 0, -80);
    parent.glAngle(0.8, 0.3, 0);
    parent.setScale(3);
    shapes.push_back(std::make_unique<zq_IndexFaceSet>());
    shapes.back()->makeBlock(2, 2, 2);
    zq_Model& child = add(*shapes.back(), {5, 0, 0});
    child.setParent(&parent);
    // The inherited position includes the parent's move, turn and scale, so it can be projected
    // directly as a world point.
    const zq_Vector centre = child.getInhPosition();
    zq_Vector window;
    ASSERT_TRUE(view().projectToWindow(centre, window));
    ASSERT_TRUE(pick(window.x, window.y));
    ASSERT_EQ(picked(), std::vector<const zq_Model*>{&child});
    // Scaled by 3, the block's surface lies 3 (at a face's centre) to 5.2 (at a corner) from
    // its centre.
    const double reach = (list.nearest()->point - centre).length();
    EXPECT_GT(reach, 2.99);
    EXPECT_LT(reach, 3 * std::sqrt(3.0));
    // 8 units above the centre is beyond the farthest corner at 5.2, so this line of sight passes
    // over the block.
    ASSERT_TRUE(view().projectToWindow(centre + zq_Vector(0, 8, 0), window));
    ASSERT_TRUE(pick(window.x, window.y));
    EXPECT_TRUE(list.empty());
}

TEST_F(PickTest, OverlayModelsTakePartOnce) {
    // This model is in both the ordinary and the overlay list but must give a single result.
    zq_Model& both = add(square(5), {0, 0, -30});
    link.addOverlayModel(&both);
    // Set up by hand because add() would also put it in the ordinary list; here it can be reached
    // through the overlay list alone.
    zq_Model overlayOnly(&square(5));
    overlayOnly.glMoveTo(0, 0, -90);
    overlayOnly.setPickMode(true);
    link.addOverlayModel(&overlayOnly);
    ASSERT_TRUE(pick(centreX, centreY));
    EXPECT_EQ(picked(), (std::vector<const zq_Model*>{&both, &overlayOnly}));
}

TEST_F(PickTest, ADeepChainOfParentsIsWalkedWithoutRecursion) {
    std::vector<std::unique_ptr<zq_Model>> chain;
    for (int i = 0; i < 5000; ++i) {
        // Each link moves 0.01 further along -z, so 5000 of them carry the leaf to z = -50, though
        // its own position is the origin.
        chain.push_back(std::make_unique<zq_Model>());
        chain.back()->glMoveTo(0, 0, -0.01);
        if (i > 0)
            chain.back()->setParent(chain[i - 1].get());
    }
    zq_Model& leaf = add(square(2), {0, 0, 0});
    leaf.setParent(chain.back().get());
    ASSERT_TRUE(pick(centreX, centreY));
    ASSERT_EQ(picked(), std::vector<const zq_Model*>{&leaf});
    EXPECT_NEAR(list.nearest()->point.z, -50, 1e-6);
    // The leaf belongs to the fixture and outlives the local chain, so it is detached first. The
    // chain is then released from its last model back, so that no parent goes before its child.
    leaf.deleteParent();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        it->reset();
}

TEST_F(PickTest, HostileRequestsAreRefusedOrFindNothing) {
    add(square(5), {0, 0, -30});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A successful pick fills the list first; otherwise the empty list after the refused one below
    // would prove nothing.
    ASSERT_TRUE(pick(centreX, centreY));
    ASSERT_EQ(list.size(), 1u);
    {
        ReportCapture capture;
        EXPECT_FALSE(pick(nan, centreY));
        EXPECT_TRUE(reportedOnce(capture, "zq_PickList", "pick", 1, "Coordinate Error."));
        EXPECT_TRUE(list.empty());
    }
    {
        ReportCapture capture;
        EXPECT_FALSE(pick(centreX, -infinity));
        EXPECT_FALSE(pick(centreX, centreY, 0));
        EXPECT_FALSE(pick(centreX, centreY, INT_MIN));
        EXPECT_EQ(capture.records().size(), 3u);
        EXPECT_EQ(capture.records().back().message, "Pick Size Error.");
    }
    // Positions far outside the window are valid as long as they are finite. With a region of 5
    // pixels they find nothing; with the largest region just the success of the call is checked.
    for (const double far : {1e12, -1e12, 1e300}) {
        EXPECT_TRUE(pick(far, centreY, 5));
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(pick(centreX, far, INT_MAX));
    }
    // A view that was never given a projection makes the pick fail without a report, unlike bad
    // arguments.
    zq_View unset;
    ReportCapture quiet;
    EXPECT_FALSE(list.pick(unset, link, centreX, centreY, 1));
    EXPECT_TRUE(quiet.empty());
}

TEST_F(PickTest, BrokenGeometryIsPassedOver) {
    // A NaN position is refused by the face set itself, so no shape carries one.
    EXPECT_FALSE(square(5).setVertexPos(2, zq_Vector(std::nan(""), 0, 0)));
    // All four corners are moved onto one point, which leaves a face without area or a usable
    // normal.
    zq_IndexFaceSet& flat = square(5);
    for (int vertex = 0; vertex < 4; ++vertex)
        flat.setVertexPos(vertex, zq_Vector(0, 0, 0));
    add(flat, {0, 0, -40});
    zq_IndexFaceSet unbuilt;
    add(unbuilt, {0, 0, -50});
    // A shape carrying a face-set tag of no class here is not read as a face set.
    zq_Shape impostor(static_cast<zq_ObjectType>(10));
    zq_Model impostorModel(&impostor);
    impostorModel.setPickMode(true);
    link.addModel(&impostorModel);
    // The sound square lies behind the broken ones, so finding it alone shows that they neither
    // count as hits nor end the search early.
    zq_Model& sound = add(square(5), {0, 0, -60});
    ASSERT_TRUE(pick(centreX, centreY, 3));
    EXPECT_EQ(picked(), std::vector<const zq_Model*>{&sound});
    link.removeModel(&impostorModel);
}

} // namespace
