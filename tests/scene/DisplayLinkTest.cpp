/*
 * Checks the state behind a view: its lists of models, lights and overlays, its cameras and
 * projections for mono and stereo, and the scene's fog and background. Models and cameras are held
 * by pointer, while projections are copied in. Two signals tell of changes: a count that
 * projection changes and clearing raise, and a fog mark that takeFogChange() reads and clears. The
 * remaining tests feed the projections and the fog values out of range or not finite and expect
 * the old values to stay.
 */
#include "scene/DisplayLink.h"

#include "scene/Light.h"
#include "scene/Projection.h"
#include "scene/Scene.h"
#include "tests/support/CaseName.h"
#include "tests/support/HostileValues.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

namespace {

// Copies the list into a vector, so that one comparison covers both members and order.
std::vector<zq_Model*> listed(const zq_ModelList& list) {
    return {list.begin(), list.end()};
}

TEST(DisplayLink, FreshLinkUsesItsOwnCameraAndPerspective) {
    zq_DisplayLink link;
    EXPECT_EQ(link.getObjectType(), ZQ_TYPE_DISPLAYLINK);
    EXPECT_EQ(link.getCamera(), &link.getInternalCamera());
    ASSERT_NE(link.getProjection(), nullptr);
    EXPECT_EQ(link.getProjection()->getMode(), zq_ProjectionPerspective);
    // The mode checked just above is what makes this cast valid; the base class does not offer the
    // field of view or the planes.
    const auto* perspective = static_cast<const zq_Perspective*>(link.getProjection());
    EXPECT_DOUBLE_EQ(perspective->getFovy(), 40.0 * std::numbers::pi / 180.0);
    EXPECT_EQ(perspective->getNear(), 1.0);
    EXPECT_EQ(perspective->getFar(), 6000.0);
    EXPECT_EQ(link.getChangeCount(), 0);
    // Without settings of its own an eye has no camera, yet its projection falls back to the mono
    // one.
    EXPECT_EQ(link.getStereoCamera(0), nullptr);
    EXPECT_EQ(link.getStereoProjection(1), link.getProjection());
    EXPECT_TRUE(link.getStereoOverlayMode());
}

TEST(DisplayLink, DisplayIdsAreTakenAndReturned) {
    int lastReturned;
    {
        zq_DisplayLink a;
        zq_DisplayLink b;
        EXPECT_NE(a.getDisplayID(), b.getDisplayID());
        EXPECT_GE(a.getDisplayID(), 1);
        lastReturned = a.getDisplayID(); // b is destroyed first, a last
    }
    zq_DisplayLink c;
    // An id is free again once its link is destroyed, and the next link gets the one handed back
    // last.
    EXPECT_EQ(c.getDisplayID(), lastReturned);
}

TEST(DisplayLink, AddingAgainMovesToTheEndAndLightsGoToTheirOwnList) {
    zq_DisplayLink link;
    // Declared before the model that points to it, so it is destroyed later.
    zq_Light lamp(0);
    zq_Model a;
    zq_Model b;
    zq_Model light(&lamp);
    link.addModel(&a);
    link.addModel(&b);
    link.addModel(&light);
    // The second call moves the entry instead of doubling it, so the order becomes b, a. The null
    // that follows is ignored.
    link.addModel(&a);
    link.addModel(nullptr);
    EXPECT_EQ(listed(link.getModelList()), (std::vector<zq_Model*>{&b, &a}));
    EXPECT_EQ(listed(link.getLightList()), (std::vector<zq_Model*>{&light}));

    // A model with a light as its shape is not taken as an overlay.
    link.addOverlayModel(&light);
    EXPECT_TRUE(link.getOverlayList().empty());
    link.addOverlayModel(&b);
    // Removes b from the ordinary list only; its overlay entry is separate and stays.
    link.removeModel(&b);
    EXPECT_EQ(listed(link.getModelList()), (std::vector<zq_Model*>{&a}));
    EXPECT_EQ(listed(link.getOverlayList()), (std::vector<zq_Model*>{&b}));
    // The same call also finds models filed as lights.
    link.removeModel(&light);
    EXPECT_TRUE(link.getLightList().empty());
}

TEST(DisplayLink, LightOrOrdinaryIsDecidedWhenAdded) {
    zq_DisplayLink link;
    zq_Light lamp(1);
    zq_Model model;
    link.addModel(&model);
    // Giving a listed model a light as its shape does not refile it; the lists change only when it
    // is added again.
    model.setShape(&lamp);
    EXPECT_EQ(listed(link.getModelList()), (std::vector<zq_Model*>{&model}));
    link.addModel(&model); // now filed as a light; the old entry stays until removed
    EXPECT_EQ(listed(link.getLightList()), (std::vector<zq_Model*>{&model}));
}

TEST(DisplayLink, ProjectionsAreCopiedAndCountAsChanges) {
    zq_DisplayLink link;
    const zq_Ortho ortho(-1, 1, -2, 2, 0, 10);
    link.setProjection(&ortho);
    EXPECT_EQ(link.getChangeCount(), 1);
    ASSERT_EQ(link.getProjection()->getMode(), zq_ProjectionOrtho);
    // The link keeps a copy, so the caller's projection may go out of scope.
    EXPECT_NE(link.getProjection(), &ortho);
    EXPECT_EQ(static_cast<const zq_Ortho*>(link.getProjection())->getTop(), 2.0);

    // Null changes nothing and is not counted.
    link.setProjection(nullptr);
    EXPECT_EQ(link.getChangeCount(), 1);
    // A projection of mode None is counted as a change, yet the orthographic one stays in force.
    const zq_ProjectBase none;
    link.setProjection(&none);
    EXPECT_EQ(link.getChangeCount(), 2);
    EXPECT_EQ(link.getProjection()->getMode(), zq_ProjectionOrtho);

    const zq_Frustum frustum(-3, 3, -3, 3, 2, 100);
    link.setProjection(&frustum);
    // The copy keeps its real type and planes, although it was passed through a base class
    // pointer.
    EXPECT_EQ(link.getProjection()->getObjectType(), ZQ_TYPE_FRUSTUM);
    EXPECT_EQ(static_cast<const zq_Frustum*>(link.getProjection())->getNear(), 2.0);
}

TEST(DisplayLink, ClearDisplayReturnsToTheDefaultsAndCountsAsAChange) {
    zq_DisplayLink link;
    zq_Model camera;
    zq_Model model;
    link.addModel(&model);
    link.addOverlayModel(&model);
    link.setCamera(&camera);
    const zq_Ortho ortho(-1, 1, -1, 1, 0, 5);
    link.setProjection(&ortho);
    link.setStereoCamera(1, &camera);
    link.clearDisplay();
    EXPECT_TRUE(link.getModelList().empty());
    EXPECT_TRUE(link.getOverlayList().empty());
    EXPECT_EQ(link.getCamera(), &link.getInternalCamera());
    EXPECT_EQ(link.getProjection()->getMode(), zq_ProjectionPerspective);
    EXPECT_EQ(link.getStereoCamera(1), nullptr);
    // One change from setProjection and one from clearDisplay; setting the mono or the stereo
    // camera adds none.
    EXPECT_EQ(link.getChangeCount(), 2);
    // A cleared link still accepts a new projection.
    link.setProjection(&ortho);
    EXPECT_EQ(static_cast<const zq_Ortho*>(link.getProjection())->getRight(), 1.0);
}

TEST(DisplayLink, StereoSettingsIgnoreUnknownEyes) {
    zq_DisplayLink link;
    zq_Model left;
    link.setStereoCamera(0, &left);
    // Eyes are 0 and 1. Any other index is ignored when setting and gives null when reading.
    link.setStereoCamera(2, &left);
    EXPECT_EQ(link.getStereoCamera(0), &left);
    EXPECT_EQ(link.getStereoCamera(-1), nullptr);
    EXPECT_EQ(link.getStereoProjection(2), nullptr);

    const zq_Perspective wide(2.0, 0.5, 100);
    link.setStereoProjection(1, &wide);
    link.setStereoProjection(2, &wide);
    ASSERT_EQ(link.getStereoProjection(1)->getMode(), zq_ProjectionPerspective);
    EXPECT_EQ(static_cast<const zq_Perspective*>(link.getStereoProjection(1))->getFovy(), 2.0);
    // Stereo projections do not raise the count, unlike the mono one.
    EXPECT_EQ(link.getChangeCount(), 0);

    const zq_Ortho ortho;
    link.setProjection(&ortho);
    link.setStereoProjection(0, nullptr); // follows the mono projection object
    // The same object, not an equal copy, so later changes to the mono projection reach this eye
    // too.
    EXPECT_EQ(link.getStereoProjection(0), link.getProjection());
    link.clearStereo();
    EXPECT_EQ(link.getStereoCamera(0), nullptr);
    EXPECT_EQ(link.getStereoProjection(1), link.getProjection());
}

TEST(DisplayLink, EmptyCameraSelectsTheInternalOne) {
    zq_DisplayLink link;
    zq_Model camera;
    link.setCamera(&camera);
    // The camera is kept by address, not copied, so it has to outlive its use by the link.
    EXPECT_EQ(link.getCamera(), &camera);
    link.setCamera(nullptr);
    EXPECT_EQ(link.getCamera(), &link.getInternalCamera());
}

TEST(Scene, FreshSceneIsBlackUnblendedWithFogOffButPending) {
    zq_Scene scene;
    EXPECT_EQ(scene.getObjectType(), ZQ_TYPE_SCENE);
    EXPECT_EQ(scene.getBackgroundColor(), zq_Color(0, 0, 0, 1));
    EXPECT_FALSE(scene.getBlendMode());
    EXPECT_EQ(scene.getFogMode(), zq_Fog::Off);
    EXPECT_EQ(scene.getFogHint(), zq_Fog::DontCare);
    EXPECT_EQ(scene.getFogStart(), 1.0);
    EXPECT_EQ(scene.getFogEnd(), 5.0);
    EXPECT_EQ(scene.getFogDensity(), 0.35);
    EXPECT_EQ(scene.getFogColor(), zq_Color(0.5, 0.5, 0.5, 1));
    // The mark starts set, so fog settings count as new the first time they are asked for. Taking
    // it clears it, hence the false on the second call.
    EXPECT_TRUE(scene.takeFogChange());
    EXPECT_FALSE(scene.takeFogChange());
    // Three components leave alpha at 1. The background touches neither the fog mark nor the
    // change count.
    scene.setBackgroundColor(0.3f, 0.6f, 0.8f);
    EXPECT_EQ(scene.getBackgroundColor(), zq_Color(0.3, 0.6, 0.8, 1));
    EXPECT_FALSE(scene.takeFogChange());
    EXPECT_EQ(scene.getChangeCount(), 0);
}

TEST(Fog, EverySetterMarksAChangeEvenARefusedColour) {
    const std::function<void(zq_Fog&)> setters[] = {
        [](zq_Fog& f) { f.setFogMode(zq_Fog::Linear); },
        [](zq_Fog& f) { f.setFogHint(zq_Fog::Nicest); },
        [](zq_Fog& f) { f.setFogDensity(0.1); },
        [](zq_Fog& f) { f.setFogRange(2, 8); },
        [](zq_Fog& f) { f.setFogColor(zq_Color(1, 0, 0, 1)); },
        [](zq_Fog& f) { f.setFogColor(0.0, 1.0, 0.0, 1.0); },
    };
    for (const auto& set : setters) {
        zq_Fog fog;
        // A new fog already carries the mark, so it is cleared first; otherwise the check below
        // would pass whatever the setter did.
        fog.takeFogChange();
        set(fog);
        EXPECT_TRUE(fog.takeFogChange());
    }
    zq_Fog fog;
    fog.takeFogChange();
    ReportCapture capture;
    fog.setFogColor(2.0, 0.0, 0.0, 1.0);
    EXPECT_TRUE(reportedOnce(capture, "zq_Color", "init", 1, "Color Value Error,"));
    // The refused colour leaves the default grey, but the attempt still sets the mark.
    EXPECT_EQ(fog.getFogColor(), zq_Color(0.5, 0.5, 0.5, 1));
    EXPECT_TRUE(fog.takeFogChange());
}

// A call that must be refused, with the method and message its report has to carry.
struct PerspectiveCase {
    const char* name;
    std::function<bool(zq_Perspective&)> set;
    const char* method;
    const char* message;
};

class PerspectiveRefusal : public ::testing::TestWithParam<PerspectiveCase> {};

TEST_P(PerspectiveRefusal, ReportsAndKeepsTheOldValue) {
    // Three different values, so that a setter writing to the wrong field is noticed.
    zq_Perspective perspective(1.0, 2.0, 300.0);
    ReportCapture capture;
    EXPECT_FALSE(GetParam().set(perspective));
    EXPECT_TRUE(reportedOnce(capture, "zq_Perspective", GetParam().method, 1, GetParam().message));
    EXPECT_EQ(perspective.getFovy(), 1.0);
    EXPECT_EQ(perspective.getNear(), 2.0);
    EXPECT_EQ(perspective.getFar(), 300.0);
}

// The limit for the angle is half a turn, about 3.1416, so 3.2 is just too wide. Zero is refused
// for the angle and the near plane. NaN and infinity have their own cases, since infinity would
// pass a check for positive values alone.
const PerspectiveCase perspectiveCases[] = {
    {"FovyZero", [](auto& p) { return p.setFovy(0.0); }, "setFovy", "Fovy Angle Error."},
    {"FovyAboveHalfTurn", [](auto& p) { return p.setFovy(3.2); }, "setFovy", "Fovy Angle Error."},
    {"NearZero", [](auto& p) { return p.setNear(0.0); }, "setNear", "Near Plane Distance Error."},
    {"FarNegative", [](auto& p) { return p.setFar(-1.0); }, "setFar", "Far Plane Distance Error."},
    {"FovyNaN", [](auto& p) { return p.setFovy(notANumber); }, "setFovy", "Fovy Angle Error."},
    {"NearNaN", [](auto& p) { return p.setNear(notANumber); }, "setNear",
     "Near Plane Distance Error."},
    {"NearInfinity", [](auto& p) { return p.setNear(infinity); }, "setNear",
     "Near Plane Distance Error."},
    {"FarInfinity", [](auto& p) { return p.setFar(infinity); }, "setFar",
     "Far Plane Distance Error."},
};
INSTANTIATE_TEST_SUITE_P(Setters, PerspectiveRefusal, ::testing::ValuesIn(perspectiveCases),
                         CaseName());

TEST(Perspective, HalfTurnIsTheWidestAcceptedFieldOfView) {
    zq_Perspective perspective;
    // The upper limit itself is allowed.
    EXPECT_TRUE(perspective.setFovy(std::numbers::pi));
    EXPECT_EQ(perspective.getFovy(), std::numbers::pi);
    EXPECT_EQ(perspective.getObjectType(), ZQ_TYPE_PERSPECTIVE);
}

TEST(Projection, PlanesThatAreNotFiniteKeepTheirValues) {
    zq_Frustum frustum(notANumber, 1, -1, 1, 1, infinity);
    // Each plane is judged by itself: the refused left and far read 0, not the -10 and 6000 of a
    // default frustum, while the finite right plane is taken.
    EXPECT_EQ(frustum.getLeft(), 0.0);
    EXPECT_EQ(frustum.getFar(), 0.0);
    EXPECT_EQ(frustum.getRight(), 1.0);
    zq_Ortho ortho;
    // The first four values are taken; near and far keep their defaults of 0 and 10000.
    ortho.set(-1, 1, -1, 1, -infinity, notANumber);
    ortho.setLeft(infinity);
    ortho.setTop(notANumber);
    EXPECT_EQ(ortho.getLeft(), -1.0);
    EXPECT_EQ(ortho.getTop(), 1.0);
    EXPECT_EQ(ortho.getNear(), 0.0);
    EXPECT_EQ(ortho.getFar(), 10000.0);
}

TEST(Fog, DensityAndRangeThatAreNotFiniteKeepTheirValues) {
    zq_Fog fog;
    fog.setFogDensity(0.5);
    fog.setFogRange(2, 8);
    // Cleared here, so the mark found at the end can only come from the refused calls.
    fog.takeFogChange();
    fog.setFogDensity(notANumber);
    // The range is taken or refused as a pair: the end stays 8 although 9 is finite, and in the
    // next call the start stays 2 although 3 is.
    fog.setFogRange(infinity, 9);
    fog.setFogRange(3, -infinity);
    EXPECT_EQ(fog.getFogDensity(), 0.5);
    EXPECT_EQ(fog.getFogStart(), 2.0);
    EXPECT_EQ(fog.getFogEnd(), 8.0);
    EXPECT_TRUE(fog.takeFogChange()) << "as a refused colour does";
}

TEST(Projection, KindsCarryTheirModeAndTag) {
    EXPECT_EQ(zq_ProjectBase().getObjectType(), ZQ_TYPE_PROJECTBASE);
    EXPECT_EQ(zq_ProjectBase().getMode(), zq_ProjectionNone);
    // Default planes differ by kind: a frustum reaches from -10 on the left to 6000 in depth, an
    // orthographic view starts at depth 0 and ends at 10000.
    const zq_Frustum frustum;
    EXPECT_EQ(frustum.getMode(), zq_ProjectionFrustum);
    EXPECT_EQ(frustum.getLeft(), -10.0);
    EXPECT_EQ(frustum.getFar(), 6000.0);
    const zq_Ortho ortho;
    EXPECT_EQ(ortho.getObjectType(), ZQ_TYPE_ORTHO);
    EXPECT_EQ(ortho.getBottom(), -500.0);
    EXPECT_EQ(ortho.getNear(), 0.0);
    EXPECT_EQ(ortho.getFar(), 10000.0);
}

} // namespace
