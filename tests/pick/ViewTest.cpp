/*
 * Checks the conversion between window positions and world points in both directions, along with
 * the planes that lines of sight are cut with. A view is given a projection with the drawable's
 * size and then a camera, after which points are projected to the window, placed at a distance
 * along the line of sight or dropped onto a plane. Most expectations are round trips or positions
 * worked out by hand. Refused calls must return false and leave the caller's output as it was, and
 * bad numbers must also be reported.
 */
#include "pick/View.h"

#include "model/Model.h"
#include "pick/Plane.h"
#include "scene/Projection.h"
#include "tests/support/CaseName.h"
#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The camera's distance in front of it along its line of sight, in world coordinates.
double distanceAhead(const zq_Model& camera, const zq_Vector& point) {
    // With the direction brought to unit length, the product of the two vectors is a distance in
    // world units, negative for a point behind the camera.
    zq_Vector direction = camera.getInhVec();
    direction.normalize();
    return (point - camera.getInhPosition()) * direction;
}

// The test framework copies its parameters; through the shared pointer the copies refer to one
// projection. A null pointer asks the view for its default projection.
struct ProjectionCase {
    const char* name;
    std::shared_ptr<zq_ProjectBase> projection;
};

// Each projection seen through three cameras: at the origin, moved and turned, and the child of
// a moved, turned parent.
class ViewRoundTrip : public ::testing::TestWithParam<ProjectionCase> {
protected:
    // The angles and offsets are uneven on purpose of the check: with turns about several axes, a
    // swapped axis or a wrong order of rotation cannot cancel out.
    ViewRoundTrip() {
        moved.glMoveTo(30, -12, 80);
        moved.glAngle(0.7, -0.4, 0.25);
        parent.glMoveTo(-100, 20, 5);
        parent.glAngle(2.0, 0.3, -0.5);
        child.glMoveTo(4, 3, 10);
        child.glAngle(-0.2, 0.1, 0.4);
        child.setParent(&parent);
    }

    // child is declared after parent and is therefore destroyed before it.
    zq_Model origin;
    zq_Model moved;
    zq_Model parent;
    zq_Model child;
};

TEST_P(ViewRoundTrip, UnprojectedPointsProjectBackWhereTheyCameFrom) {
    for (const zq_Model* camera : {&origin, &moved, &child}) {
        zq_View view;
        view.setProjection(GetParam().projection.get(), width, height);
        view.setCamera(camera);
        ASSERT_TRUE(view.isValid());
        // The last point lies outside the 320 x 200 drawable: the conversion is not clipped to the
        // window.
        const double points[][2] = {{0, 0}, {width - 1, height - 1}, {160, 25}, {-40, 500}};
        for (const auto& [x, y] : points) {
            for (const double distance : {2.0, 37.5, 900.0}) {
                zq_Vector world;
                ASSERT_TRUE(view.unprojectAtDistance(x, y, distance, world));
                // The distance is measured along the camera's axis, not along the slanted ray
                // through the pixel, so points at one distance form a plane facing the camera.
                EXPECT_NEAR(distanceAhead(*camera, world), distance, 1e-7 * distance);
                zq_Vector back;
                ASSERT_TRUE(view.projectToWindow(world, back));
                EXPECT_NEAR(back.x, x, 1e-7) << "at distance " << distance;
                EXPECT_NEAR(back.y, y, 1e-7) << "at distance " << distance;
            }
            zq_Vector start;
            zq_Vector direction;
            ASSERT_TRUE(view.lineOfSight(x, y, start, direction));
            EXPECT_NEAR(direction.length(), 1.0, 1e-12);
            zq_Vector along;
            // Any point further along the line must fall on the same pixel. With a perspective
            // this fails if the direction is off, even when the start is right.
            ASSERT_TRUE(view.projectToWindow(start + 50 * direction, along));
            EXPECT_NEAR(along.x, x, 1e-7);
            EXPECT_NEAR(along.y, y, 1e-7);
        }
    }
}

TEST_P(ViewRoundTrip, DepthGrowsFromTheNearToTheFarPlane) {
    zq_View view;
    view.setProjection(GetParam().projection.get(), width, height);
    view.setCamera(&moved);
    // OpenGL's usual window depth starts at 0, so -1 lets the first comparison pass for any depth
    // in that range.
    double previous = -1;
    for (const double distance : {1.5, 10.0, 100.0, 1000.0}) {
        zq_Vector world;
        zq_Vector window;
        ASSERT_TRUE(view.unprojectAtDistance(100, 100, distance, world));
        ASSERT_TRUE(view.projectToWindow(world, window));
        EXPECT_GT(window.z, previous);
        previous = window.z;
    }
}

// The off-centre frustum opens from -3 to 1, which puts the camera's axis at three quarters of the
// width instead of the middle. The orthographic volume is off centre too, and its near value of
// -50 makes it begin behind the camera.
const ProjectionCase projections[] = {
    {"Perspective", std::make_shared<zq_Perspective>(0.9, 1.0, 5000.0)},
    {"OffCentreFrustum", std::make_shared<zq_Frustum>(-3.0, 1.0, -1.0, 2.0, 1.0, 4000.0)},
    {"Orthographic", std::make_shared<zq_Ortho>(-200.0, 120.0, -90.0, 110.0, -50.0, 3000.0)},
    {"RendererDefault", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Projections, ViewRoundTrip, ::testing::ValuesIn(projections), CaseName());

TEST(View, TheLineOfSightMeetsTheCentreOfTheDrawable) {
    zq_View view;
    const zq_Perspective perspective;
    view.setProjection(&perspective, width, height);
    // A null camera stands for one at the origin looking down -z.
    view.setCamera(nullptr);
    zq_Vector window;
    ASSERT_TRUE(view.projectToWindow(zq_Vector(0, 0, -10), window));
    // Just x and y are compared; the depth in z is replaced by 0 on both sides.
    EXPECT_TRUE(sameVector(zq_Vector(window.x, window.y, 0),
                           zq_Vector((width - 1) / 2.0, (height - 1) / 2.0, 0), 1e-9));
    // Up in the world is up in the window, whose y grows downwards.
    ASSERT_TRUE(view.projectToWindow(zq_Vector(1, 1, -10), window));
    EXPECT_GT(window.x, (width - 1) / 2.0);
    EXPECT_LT(window.y, (height - 1) / 2.0);
}

TEST(View, PointsAtOrBehindTheEyeHaveNoWindowPosition) {
    zq_View view;
    view.setProjection(nullptr, width, height);
    zq_Model camera;
    camera.glMoveTo(0, 0, 50);
    view.setCamera(&camera);
    // Recognisable values, to show below that the two failed calls did not write to the output.
    zq_Vector window(7, 7, 7);
    // The camera is at z = 50 looking down -z, so z = 60 is behind it. The next point is level
    // with the eye, where the perspective division would be by zero.
    EXPECT_FALSE(view.projectToWindow(zq_Vector(0, 0, 60), window));
    EXPECT_FALSE(view.projectToWindow(zq_Vector(3, 0, 50), window));
    EXPECT_TRUE(sameVector(window, zq_Vector(7, 7, 7)));
    EXPECT_TRUE(view.projectToWindow(zq_Vector(0, 0, 40), window));
}

TEST(View, ThePlaneUnderTheCursorIsHitWhereItIsSeen) {
    zq_View view;
    view.setProjection(nullptr, width, height);
    zq_Model camera;
    camera.glMoveTo(10, 40, 60);
    camera.glFocus(0, 0, 0);
    view.setCamera(&camera);
    // The plane y = 0, given by its unit normal and its distance from the origin along that
    // normal.
    const zq_Plane ground(zq_Vector(0, 1, 0), 0);
    zq_Vector hit;
    // A pixel away from the centre is used, and projecting the hit must lead back to it; lying on
    // the plane alone would not show that it is the point under the cursor.
    ASSERT_TRUE(view.unprojectToPlane(200, 150, ground, hit));
    EXPECT_NEAR(hit.y, 0, 1e-9);
    zq_Vector window;
    ASSERT_TRUE(view.projectToWindow(hit, window));
    EXPECT_NEAR(window.x, 200, 1e-7);
    EXPECT_NEAR(window.y, 150, 1e-7);
    // The focus is at the centre of the drawable.
    ASSERT_TRUE(view.unprojectToPlane((width - 1) / 2.0, (height - 1) / 2.0, ground, hit));
    EXPECT_TRUE(sameVector(hit, zq_Vector(0, 0, 0), 1e-9));
}

TEST(View, LinesOfSightParallelToOrAwayFromThePlaneMissIt) {
    zq_View view;
    view.setProjection(nullptr, width, height);
    view.setCamera(nullptr); // at the origin, looking down -z
    const zq_Vector untouched(1, 2, 3);
    const double centreX = (width - 1) / 2.0;
    const double centreY = (height - 1) / 2.0;
    // Each plane consists of the points whose product with the normal equals the distance, so (0,
    // 1, 0) with -5 is a floor 5 units below the camera.
    struct Miss {
        const char* why;
        zq_Plane plane;
        double x, y;
    } misses[] = {
        {"parallel to the line of sight", zq_Plane(zq_Vector(0, 1, 0), -5), centreX, centreY},
        {"containing the line of sight", zq_Plane(zq_Vector(1, 0, 0), 0), centreX, centreY},
        {"behind the camera", zq_Plane(zq_Vector(0, 0, 1), 10), centreX, centreY},
        {"below the horizon looking up", zq_Plane(zq_Vector(0, 1, 0), -5), centreX, 0},
    };
    for (const Miss& miss : misses) {
        // Reset for each case, so that a write by one failed call cannot hide behind another.
        zq_Vector hit = untouched;
        EXPECT_FALSE(view.unprojectToPlane(miss.x, miss.y, miss.plane, hit)) << miss.why;
        EXPECT_TRUE(sameVector(hit, untouched)) << miss.why;
    }
    zq_Vector hit;
    // The same floor that row 0 misses by looking up is hit from the bottom row, which looks down.
    // The misses above therefore come from the direction, not from the plane.
    EXPECT_TRUE(view.unprojectToPlane(centreX, height - 1, zq_Plane(zq_Vector(0, 1, 0), -5), hit));
}

TEST(View, OrthographicLinesOfSightAreParallel) {
    zq_View view;
    // 320 x 200 units over 320 x 200 pixels make one unit per pixel, so window steps can be read
    // as world steps.
    const zq_Ortho ortho(-160, 160, -100, 100, 0, 1000);
    view.setProjection(&ortho, width, height);
    zq_Model camera;
    camera.glMoveTo(0, 50, 0);
    // Pitching down by a quarter turn points the camera along -y and brings the top of the window
    // round to -z.
    camera.glAngle(0, -std::numbers::pi / 2, 0); // looking straight down
    view.setCamera(&camera);
    zq_Vector a;
    zq_Vector b;
    zq_Vector directionA;
    zq_Vector directionB;
    ASSERT_TRUE(view.lineOfSight(0, 0, a, directionA));
    ASSERT_TRUE(view.lineOfSight(width - 1, height - 1, b, directionB));
    EXPECT_TRUE(sameVector(directionA, directionB, 1e-20));
    EXPECT_TRUE(sameVector(directionA, zq_Vector(0, -1, 0), 1e-20));
    // One window pixel is one world unit across this volume.
    EXPECT_NEAR(b.x - a.x, width - 1, 1e-9);
    zq_Vector hit;
    // Pixel 0 has its centre half a unit inside the volume's edge: x = -160 + 0.5 = -159.5. The
    // top row lies 100 - 0.5 = 99.5 up from the middle, which is z = -99.5 for this camera.
    ASSERT_TRUE(view.unprojectToPlane(0, 0, zq_Plane(zq_Vector(0, 1, 0), 0), hit));
    EXPECT_NEAR(hit.x, -159.5, 1e-9);
    EXPECT_NEAR(hit.z, -99.5, 1e-9);
}

TEST(View, NothingIsAnsweredBeforeAProjectionOrForOneOpenGLRefuses) {
    zq_View unset;
    zq_Vector point(1, 1, 1);
    // No projection has been set, so both conversions fail and point keeps its value.
    EXPECT_FALSE(unset.projectToWindow(zq_Vector(0, 0, -5), point));
    EXPECT_FALSE(unset.unprojectAtDistance(5, 5, 5, point));
    EXPECT_TRUE(sameVector(point, zq_Vector(1, 1, 1)));

    const zq_Frustum flat(-1, 1, -1, 1, 0, 100); // a near plane at the eye
    // A volume so thin that its matrix overflows (a NaN plane is kept out by the frustum itself).
    const zq_Frustum poisoned(-1e-300, 1e-300, -1, 1, 1e300, 1e301);
    zq_View view;
    view.setProjection(&flat, width, height);
    // The refused frustum leaves the view with the matrix of a default-constructed zq_Matrix.
    EXPECT_TRUE(view.getProjectionMatrix() == zq_Matrix());
    // The horizontal scale is 2 * near / (right - left) = 2e300 / 2e-300 = 1e600, far past the
    // largest double of about 1.8e308, so the view has to call itself invalid.
    view.setProjection(&poisoned, width, height);
    EXPECT_FALSE(view.isValid());
    EXPECT_FALSE(view.unprojectAtDistance(5, 5, 5, point));
    // The default projection is usable elsewhere in these tests; here the empty drawable is what
    // makes the view invalid.
    view.setProjection(nullptr, 0, 0);
    EXPECT_FALSE(view.isValid());
}

TEST(View, NonFiniteArgumentsAreReported) {
    zq_View view;
    // Projection and camera are both in order, so each refusal below is due to the argument alone.
    view.setProjection(nullptr, width, height);
    view.setCamera(nullptr);
    const zq_Plane ground;
    zq_Vector point(1, 2, 3);
    zq_Vector direction;
    for (const double bad : {nan, infinity, -infinity}) {
        ReportCapture capture;
        EXPECT_FALSE(view.unprojectAtDistance(bad, 5, 5, point));
        EXPECT_FALSE(view.unprojectAtDistance(5, 5, bad, point));
        EXPECT_FALSE(view.unprojectToPlane(5, bad, ground, point));
        EXPECT_FALSE(view.projectToWindow(zq_Vector(0, bad, -5), point));
        EXPECT_FALSE(view.lineOfSight(bad, bad, point, direction));
        // Five calls give five records: lineOfSight reports once although both of its coordinates
        // are bad.
        ASSERT_EQ(capture.records().size(), 5u);
        EXPECT_EQ(capture.records().back().className, "zq_View");
        EXPECT_EQ(capture.records().back().message, "Coordinate Error.");
    }
    EXPECT_TRUE(sameVector(point, zq_Vector(1, 2, 3)));
}

TEST(View, HugeFiniteArgumentsGiveFiniteAnswersOrNone) {
    zq_View view;
    view.setProjection(nullptr, width, height);
    view.setCamera(nullptr);
    const double huge = std::numeric_limits<double>::max();
    zq_Vector point;
    // The first element fixes the type of the list, which is why the others can be plain braces.
    // The values sit at or near the largest double, where products inside the conversion can
    // overflow.
    for (const auto& [x, y, distance] : {std::tuple{huge, 0.0, 10.0},
                                         {0.0, -huge, 10.0},
                                         {5.0, 5.0, huge},
                                         {1e200, 1e200, 1e200}}) {
        // Either outcome is accepted: a refusal, or a success whose point is finite. A success
        // carrying infinity or NaN fails the test.
        if (view.unprojectAtDistance(x, y, distance, point)) {
            EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
        }
    }
    if (view.projectToWindow(zq_Vector(huge, huge, -huge), point)) {
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
    }
}

TEST(View, ADeepChainOfCameraParentsIsWalkedWithoutRecursion) {
    std::vector<std::unique_ptr<zq_Model>> chain;
    for (int i = 0; i < 5000; ++i) {
        chain.push_back(std::make_unique<zq_Model>());
        chain.back()->glMoveTo(0, 0, 0.001);
        if (i > 0)
            chain.back()->setParent(chain[i - 1].get());
    }
    zq_View view;
    view.setProjection(nullptr, width, height);
    view.setCamera(chain.back().get());
    zq_Vector window;
    ASSERT_TRUE(view.projectToWindow(zq_Vector(0, 0, 0), window));
    // The chain moves the camera straight back along z, so the origin stays in the middle column.
    EXPECT_NEAR(window.x, (width - 1) / 2.0, 1e-6);
    // The chain puts the camera 5 units along +z, so the origin is 5 ahead.
    zq_Vector world;
    ASSERT_TRUE(view.unprojectAtDistance((width - 1) / 2.0, (height - 1) / 2.0, 5, world));
    EXPECT_TRUE(sameVector(world, zq_Vector(0, 0, 0), 1e-9));
    // Released from the last model to the first, each one goes while its parent still exists.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        it->reset();
}

TEST(Plane, NormalIsMadeUnitAndTheDistanceFollows) {
    zq_Plane plane;
    EXPECT_EQ(plane.getObjectType(), ZQ_TYPE_PLANE);
    EXPECT_TRUE(sameVector(plane.getNormal(), zq_Vector(0, 1, 0)));
    // The normal has length 4, and both values are divided by it: the normal becomes (0, 0, 1) and
    // the distance 8 / 4 = 2. The point (5, 5, 5) then lies 5 - 2 = 3 in front.
    ASSERT_TRUE(plane.set(zq_Vector(0, 0, 4), 8));
    EXPECT_TRUE(sameVector(plane.getNormal(), zq_Vector(0, 0, 1)));
    EXPECT_DOUBLE_EQ(plane.getDistance(), 2);
    EXPECT_DOUBLE_EQ(plane.signedDistance(zq_Vector(5, 5, 5)), 3);
    ASSERT_TRUE(plane.setPointNormal(zq_Vector(1, 2, 3), zq_Vector(1e-3, 0, 0)));
    EXPECT_DOUBLE_EQ(plane.getDistance(), 1);
    // Squaring 1e300 overflows, so a plain square root of the sum of squares would give an
    // infinite length. The plane must still get a unit normal, about (0.707, 0.707, 0), and the
    // distance 0.707.
    ASSERT_TRUE(plane.set(zq_Vector(1e300, 1e300, 0), 1e300));
    EXPECT_NEAR(plane.getNormal().length(), 1, 1e-15);
    double t = 0;
    // The direction (1, -1, 9) is at right angles to that normal and never meets the plane. For
    // (2, 0, 0), t = 0.707 / 1.414 = 0.5: it counts in lengths of the direction given, which need
    // not be a unit vector.
    EXPECT_FALSE(plane.intersect(zq_Vector(0, 0, 0), zq_Vector(1, -1, 9), t));
    EXPECT_TRUE(plane.intersect(zq_Vector(0, 0, 0), zq_Vector(2, 0, 0), t));
    EXPECT_NEAR(t, 0.5, 1e-12);
}

// A plane that must be refused, with the report expected for it. In the table, number is 1 when
// the normal is at fault and 2 when the distance is.
struct BadPlaneCase {
    const char* name;
    zq_Vector normal;
    double distance;
    const char* method;
    int number;
    const char* message;
};

class PlaneRefused : public ::testing::TestWithParam<BadPlaneCase> {};

TEST_P(PlaneRefused, IsReportedAndKeepsThePlane) {
    const BadPlaneCase& c = GetParam();
    zq_Plane plane(zq_Vector(1, 0, 0), 3);
    ReportCapture capture;
    const std::string method = c.method;
    // setPointNormal takes no distance, so there the case's distance serves as the x coordinate of
    // the point.
    EXPECT_FALSE(method == "set" ? plane.set(c.normal, c.distance)
                                 : plane.setPointNormal(zq_Vector(c.distance, 0, 0), c.normal));
    EXPECT_TRUE(reportedOnce(capture, "zq_Plane", c.method, c.number, c.message));
    // The plane built at the start must survive the refused call unchanged in both normal and
    // distance.
    EXPECT_TRUE(sameVector(plane.getNormal(), zq_Vector(1, 0, 0)));
    EXPECT_EQ(plane.getDistance(), 3);
}

// A normal of length 1e-7 is too short, while 1e-5 passes and fails on the distance instead: 1e305
// / 1e-5 = 1e310 overflows. In the last row the NaN is multiplied by a zero in the normal, but the
// product is still NaN and spoils the distance.
const BadPlaneCase badPlanes[] = {
    {"ZeroNormal", {0, 0, 0}, 1, "set", 1, "Plane Normal Error."},
    {"TinyNormal", {1e-7, 0, 0}, 1, "set", 1, "Plane Normal Error."},
    {"NanNormal", {nan, 1, 0}, 1, "set", 1, "Plane Normal Error."},
    {"InfiniteNormal", {infinity, 0, 0}, 1, "set", 1, "Plane Normal Error."},
    {"NanDistance", {0, 1, 0}, nan, "set", 2, "Plane Distance Error."},
    {"DistanceOverflowing", {1e-5, 0, 0}, 1e305, "set", 2, "Plane Distance Error."},
    {"PointNormalZero", {0, 0, 0}, 1, "setPointNormal", 1, "Plane Normal Error."},
    {"PointNan", {0, 1, 0}, nan, "setPointNormal", 2, "Plane Distance Error."},
};
INSTANTIATE_TEST_SUITE_P(Values, PlaneRefused, ::testing::ValuesIn(badPlanes), CaseName());

} // namespace
