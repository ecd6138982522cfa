/*
 * Builds a block, a sphere and a block with a collider, then reads back the vertices, faces,
 * radius and hit results. Each test makes fresh objects, so no state passes between them.
 */
#include "game/CubicModel.h"

#include "tests/support/MathAssertions.h"

#include <gtest/gtest.h>

namespace {

TEST(CubicModel, StartsEmptyDrawingItsOwnFaceSetSmoothly) {
    const zqut_CubicModel model;
    EXPECT_EQ(model.getShape(), &model.shape);
    EXPECT_EQ(model.getDrawMode(), zq_DrawFaces);
    EXPECT_TRUE(model.getSmoothMode());
    EXPECT_EQ(model.getParent(), nullptr);
    EXPECT_EQ(model.shape.getFaceCount(), 0);
}

TEST(CubicModel, BlockIsBuiltIntoTheOwnShapeWithTheGivenExtents) {
    zqut_CubicModel model;
    model.makeBlock(4.0, 2.0, 6.0);
    EXPECT_EQ(model.shape.getFaceCount(), 6);
    EXPECT_EQ(model.shape.getVertexCount(), 8);
    // Extents are full lengths centred on the origin: 4, 2 and 6 put the corners at plus or minus
    // 2, 1 and 3.
    EXPECT_TRUE(sameVector(model.shape.getVertexPos(0), zq_Vector(2.0, 1.0, 3.0)));
    EXPECT_TRUE(sameVector(model.shape.getVertexPos(7), zq_Vector(-2.0, -1.0, -3.0)));
}

TEST(SphereModel, BuildingTheSphereLeavesTheCollisionRadiusAlone) {
    zqut_SphereModel sphere;
    EXPECT_EQ(sphere.radius, 0.0);
    sphere.makeSphere(8, 3.0);
    EXPECT_EQ(sphere.radius, 0.0);
    sphere.radius = 10.0;
    sphere.makeSphere(4, 2.0);
    EXPECT_EQ(sphere.radius, 10.0);
    // That is 114 vertices: seven rings of sixteen plus two poles, with the top pole first.
    EXPECT_EQ(sphere.shape.getVertexCount(), 16 * 7 + 2);
    EXPECT_TRUE(sameVector(sphere.shape.getVertexPos(0), zq_Vector(0.0, 2.0, 0.0), 1e-6));
}

TEST(BlockModel, ColliderFollowsTheBlockOnceTold) {
    zqut_BlockModel block;
    block.makeBlock(2.0, 2.0, 2.0);
    block.collider.setSize(2.0, 2.0, 2.0);
    zq_Vector push;
    // A size alone is not enough: without a model, even a sphere at the centre hits nothing.
    EXPECT_FALSE(block.collider.sweptSphereTest(zq_Vector(0.0, 0.0, 0.0), 1.0,
                                                zq_Vector(0.0, 0.0, 0.0), push));

    block.collider.setModel(&block);
    ASSERT_TRUE(block.glMoveTo(20.0, 0.0, 0.0));
    EXPECT_FALSE(block.collider.sweptSphereTest(zq_Vector(0.0, 0.0, 0.0), 1.0,
                                                zq_Vector(0.0, 0.0, 0.0), push));
    // The centre is 0.5 above the moved block's top face at y = 1, closer than the sphere's radius
    // of 1.
    EXPECT_TRUE(block.collider.sweptSphereTest(zq_Vector(20.0, 1.5, 0.0), 1.0,
                                               zq_Vector(0.0, 0.0, 0.0), push));
}

} // namespace
