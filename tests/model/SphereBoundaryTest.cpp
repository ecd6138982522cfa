/*
 * Checks the collision arithmetic of zq_SphereBoundary, where a sphere has a radius, a start and
 * an end position. isInter compares the starts, while isCollision and collisionTime treat the two
 * movements as one relative movement and give the moment of contact as a fraction of it. The
 * setters are checked for what they do with values that are not finite.
 */
#include "model/SphereBoundary.h"

#include "tests/support/HostileValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

zq_SphereBoundary sphere(double radius, const zq_Vector& start, const zq_Vector& end) {
    zq_SphereBoundary boundary;
    boundary.setRadius(radius);
    boundary.setStartPosition(start);
    boundary.setEndPosition(end);
    return boundary;
}

TEST(SphereBoundary, OverlapIncludesTouching) {
    const zq_SphereBoundary a = sphere(1, {0, 0, 0}, {0, 0, 0});
    // The end positions coincide in both checks, yet the second is false, so only the starts count
    // here.
    EXPECT_TRUE(a.isInter(sphere(1, {2, 0, 0}, {0, 0, 0})));
    EXPECT_FALSE(a.isInter(sphere(1, {2.000001, 0, 0}, {0, 0, 0})));
}

TEST(SphereBoundary, SpheresAtRestApartNeverCollide) {
    const zq_SphereBoundary a = sphere(1, {0, 0, 0}, {0, 0, 0});
    const zq_SphereBoundary b = sphere(1, {0, 0, 5}, {0, 0, 5});
    EXPECT_FALSE(a.isCollision(b));
    // Zero here does not mean contact at the start; isCollision has to be asked as well.
    EXPECT_EQ(a.collisionTime(b), 0.0);
}

TEST(SphereBoundary, ApproachingSpheresMeetAtTheSmallerRoot) {
    // Relative start (0, 0, 5), relative motion (0, 0, -10), radii summing to 1.
    const zq_SphereBoundary a = sphere(0.5, {0, 0, 0}, {0, 0, 0});
    const zq_SphereBoundary b = sphere(0.5, {0, 0, 5}, {0, 0, -5});
    EXPECT_TRUE(a.isCollision(b));
    // Contact begins at z = 1, after 4 of the 10 units. The larger root, 0.6, is where the spheres
    // part.
    EXPECT_NEAR(a.collisionTime(b), 0.4, 1e-12);
}

TEST(SphereBoundary, TheLineIsInfiniteSoSpheresMovingApartCountAsColliding) {
    const zq_SphereBoundary a = sphere(0.5, {0, 0, 0}, {0, 0, 0});
    const zq_SphereBoundary b = sphere(0.5, {0, 0, 5}, {0, 0, 15});
    // The roots are -0.4 and -0.6, both before the start, and still count.
    EXPECT_TRUE(a.isCollision(b));
}

TEST(SphereBoundary, PathsThatNeverComeCloseHaveNoCollisionTime) {
    const zq_SphereBoundary a = sphere(0.5, {0, 0, 0}, {0, 0, 0});
    const zq_SphereBoundary b = sphere(0.5, {3, 0, 5}, {3, 0, -5}); // passes 3 apart
    EXPECT_FALSE(a.isCollision(b));
    const double time = a.collisionTime(b);
    EXPECT_FALSE(std::isnan(time));
    EXPECT_TRUE(std::isinf(time) && time > 0);
}

TEST(SphereBoundary, RadiusBelowTheToleranceIsStoredAsZero) {
    zq_SphereBoundary boundary;
    boundary.setRadius(-1.0);
    EXPECT_EQ(boundary.getRadius(), 0.0);
    boundary.setRadius(2.5);
    EXPECT_EQ(boundary.getRadius(), 2.5);
    for (const double undefined : {notANumber, infinity, -infinity}) {
        boundary.setRadius(2.5);
        boundary.setRadius(undefined);
        EXPECT_EQ(boundary.getRadius(), 0.0);
    }
}

TEST(SphereBoundary, PositionsThatAreNotFiniteKeepThePreviousOnes) {
    zq_SphereBoundary boundary;
    boundary.setStartPosition({1, 2, 3});
    boundary.setEndPosition({4, 5, 6});
    // One coordinate that is not finite rejects the whole position.
    boundary.setStartPosition({notANumber, 0, 0});
    boundary.setEndPosition({0, 0, infinity});
    EXPECT_EQ(boundary.getStartPosition(), zq_Vector(1, 2, 3));
    EXPECT_EQ(boundary.getEndPosition(), zq_Vector(4, 5, 6));
}

} // namespace
