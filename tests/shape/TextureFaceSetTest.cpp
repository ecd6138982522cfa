/*
 * Pins the texture coordinates that zq_TextureFaceSet keeps beside the vertices of blocks, spheres
 * and freely built meshes. Most cases build a shape and read coordinates, positions and normals
 * back by vertex index, so entry n of the coordinates has to belong to vertex n. Others feed in
 * sizes, divisions or indices that are refused and check that the earlier mesh and its coordinates
 * survive. The closing case covers the bounding sphere of the plain zq_IndexFaceSet.
 */
#include "shape/TextureFaceSet.h"

#include "tests/support/MathAssertions.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <utility>

namespace {

TEST(TextureFaceSet, IsAnIndexFaceSetWithItsOwnTag) {
    zq_TextureFaceSet shape;
    EXPECT_EQ(shape.getObjectType(), ZQ_TYPE_TEXTUREFACESET);
    EXPECT_TRUE(shape.getImage().isEmpty());
    EXPECT_FALSE(shape.hasTexCoords());
    EXPECT_TRUE(shape.getSmoothFilter());
}

TEST(TextureFaceSet, BlockFacesHaveVerticesOfTheirOwnOnThePlainBlocksCorners) {
    zq_IndexFaceSet plain;
    plain.makeBlock(4, 6, 8);
    zq_TextureFaceSet shape;
    shape.makeBlock(4, 6, 8);
    // Six faces with four vertices each. A corner shared between faces could hold just one
    // coordinate, yet it needs a different one on each face that meets there.
    ASSERT_EQ(shape.getVertexCount(), 24);
    ASSERT_EQ(shape.getFaceCount(), 6);
    ASSERT_TRUE(shape.hasTexCoords());
    shape.updateFaceNormals();
    plain.updateFaceNormals();
    for (int face = 0; face < 6; ++face) {
        std::set<std::pair<float, float>> corners;
        for (int corner = 0; corner < 4; ++corner) {
            // Vertices are numbered face by face: corner 3 of face 2 is vertex 4 * 2 + 3 = 11.
            EXPECT_EQ(shape.getFaceVertexID(face, corner), 4 * face + corner);
            EXPECT_TRUE(sameVector(shape.getVertexPos(4 * face + corner),
                                   plain.getVertexPos(plain.getFaceVertexID(face, corner))));
            const zq_TexCoord& c =
                shape.getTexCoords()[static_cast<std::size_t>(4 * face + corner)];
            corners.insert({c.s, c.t});
        }
        // The whole picture on every face, its corners each once.
        EXPECT_EQ(corners, (std::set<std::pair<float, float>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}))
            << "face " << face;
        // A normal depends on the order of the corners, so equal normals show that each face still
        // points to the same side as on the plain block.
        EXPECT_TRUE(sameVector(shape.getFaceNormal(face), plain.getFaceNormal(face)));
    }
}

TEST(TextureFaceSet, SphereCoordinatesWrapOnceAroundWithoutAJumpInsideAFace) {
    zq_TextureFaceSet shape;
    shape.makeSphere(4, 5);
    // Division 4 gives 16 steps around. Each of the 7 rings between the poles has 17 vertices, as
    // the seam is stored twice, and each pole has 16, which makes 32 + 119 = 151. The faces are 32
    // triangles at the poles and 6 bands of 32, together 224.
    const int m = 16;
    ASSERT_EQ(shape.getVertexCount(), 2 * m + 7 * (m + 1));
    ASSERT_EQ(shape.getFaceCount(), 8 * 4 * 7);
    ASSERT_TRUE(shape.hasTexCoords());
    const auto& coordinates = shape.getTexCoords();
    for (int face = 0; face < shape.getFaceCount(); ++face) {
        // Both start outside the range of the coordinates, so the first corner replaces them.
        float low = 2;
        float high = -2;
        for (int corner = 0; corner < 3; ++corner) {
            const zq_TexCoord& c =
                coordinates[static_cast<std::size_t>(shape.getFaceVertexID(face, corner))];
            low = std::min(low, c.s);
            high = std::max(high, c.s);
        }
        // One step around is 1/16 = 0.0625. A face that joined the last column to the first one,
        // instead of to its repeated copy, would span 15/16 and squeeze nearly the whole picture
        // into itself.
        EXPECT_LE(high - low, 1.0f / m + 1e-6f) << "face " << face << " crosses the seam";
    }
    for (int vertex = 0; vertex < shape.getVertexCount(); ++vertex) {
        const zq_Vector position = shape.getVertexPos(vertex);
        EXPECT_NEAR(position.length(), 5, 1e-5);
        // Unit normals along the radius, also on the repeated seam and pole vertices.
        EXPECT_TRUE(sameVector(shape.getVertexNormal(vertex), position / 5, 1e-6));
        // The picture's top row at the north pole, its bottom row at the south pole.
        const double t = coordinates[static_cast<std::size_t>(vertex)].t;
        // The expected value is the angle from the north pole divided by pi: y = 5 gives 0, y = 0
        // gives 0.5 and y = -5 gives 1. Rounding can push y / 5 slightly past 1, where acos would
        // return NaN, hence the clamp.
        EXPECT_NEAR(t, std::acos(std::clamp(position.y / 5, -1.0, 1.0)) / std::numbers::pi, 1e-5);
    }
    // The picture's centre faces +z.
    for (int vertex = 0; vertex < shape.getVertexCount(); ++vertex)
        if (sameVector(shape.getVertexPos(vertex), zq_Vector(0, 0, 5), 1e-5)) {
            EXPECT_NEAR(coordinates[static_cast<std::size_t>(vertex)].s, 0.5, 1e-6);
        }
}

TEST(TextureFaceSet, RefusedDivisionsChangeNothing) {
    zq_TextureFaceSet shape;
    shape.makeBlock(1, 1, 1);
    // 30000 looks harmless but would need 59999 rings of 120001 vertices, about 7.2 billion, more
    // than a 32-bit index can number. The 24 vertices of the block must remain after each refusal.
    for (const int division : {0, -3, std::numeric_limits<int>::min(), 1 << 21, 30000}) {
        shape.makeSphere(division, 1);
        EXPECT_EQ(shape.getVertexCount(), 24) << division;
        EXPECT_TRUE(shape.hasTexCoords());
    }
}

TEST(TextureFaceSet, BlockSizesThatAreNotFiniteAsFloatsChangeNothing) {
    zq_TextureFaceSet shape;
    shape.makeSphere(2, 1);
    const int vertices = shape.getVertexCount();
    const std::vector<zq_TexCoord> coordinates = shape.getTexCoords();
    // 1e39 is a finite double but lies above the largest float, about 3.4e38, so a check made on
    // the double alone would let it through.
    for (const double size : {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e39}) {
        shape.makeBlock(1, size, 1);
        EXPECT_EQ(shape.getVertexCount(), vertices) << size;
        EXPECT_EQ(shape.getFaceKind(), 1);
        ASSERT_TRUE(shape.hasTexCoords());
        EXPECT_EQ(shape.getTexCoords()[5].s, coordinates[5].s);
    }
}

TEST(TextureFaceSet, CoordinatesAreSetPerVertexAndRefusedOutsideOrNotFinite) {
    zq_TextureFaceSet shape;
    shape.makeBlock(1, 1, 1);
    EXPECT_TRUE(shape.setTexCoord(5, 0.25, 3.5));
    // With a last argument of 1 the vertices count from 1, so 24 is the last vertex, index 23,
    // which is read back below. Counted from 0, the same 24 is one past the end and is refused in
    // the table.
    EXPECT_TRUE(shape.setTexCoord(24, -1, 2, 1));
    EXPECT_EQ(shape.getTexCoords()[5].t, 3.5f);
    EXPECT_EQ(shape.getTexCoords()[23].s, -1.0f);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One refused call with the report it must cause. The row with the smallest integer and order
    // 1 matters because subtracting the order before checking the range would overflow.
    struct Refusal {
        std::int32_t vertex;
        double s, t;
        std::int32_t order;
        int number;
        const char* message;
    } refusals[] = {
        {24, 0, 0, 0, 1, "Vertex ID Error."},
        {-1, 0, 0, 0, 1, "Vertex ID Error."},
        {std::numeric_limits<std::int32_t>::min(), 0, 0, 1, 1, "Vertex ID Error."},
        {0, nan, 0, 0, 2, "Texture Coordinate Error."},
        {0, 0, std::numeric_limits<double>::infinity(), 0, 2, "Texture Coordinate Error."},
        {0, 1e300, 0, 0, 2, "Texture Coordinate Error."}, // no float holds it
    };
    for (const Refusal& r : refusals) {
        // A new capture for each row keeps reports of earlier rows out of the count.
        ReportCapture capture;
        EXPECT_FALSE(shape.setTexCoord(r.vertex, r.s, r.t, r.order));
        EXPECT_TRUE(reportedOnce(capture, "zq_TextureFaceSet", "setTexCoord", r.number, r.message));
    }
    EXPECT_EQ(shape.getTexCoords()[0].s, 1.0f); // the front face's top right, as it was
}

TEST(TextureFaceSet, EveryBuildLeavesOneCoordinatePerVertex) {
    zq_TextureFaceSet shape;
    // The sphere leaves many coordinates behind, so the build that follows has to replace them to
    // end up with one for each of its four vertices.
    shape.makeSphere(3, 2);
    const std::vector<zq_Vector> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Faces count vertices from 1 here: {2, 4, 3} names the entries 1, 3 and 2 of corners.
    const std::vector<std::vector<std::int32_t>> faces = {{1, 2, 3}, {2, 4, 3}};
    ASSERT_TRUE(shape.buildMesh(&corners, &faces));
    ASSERT_TRUE(shape.hasTexCoords());
    EXPECT_EQ(shape.getTexCoords()[3].s, 0.0f);
    // A build through the plain face set leaves coordinates that do not fit: drawn plain.
    shape.zq_IndexFaceSet::makeBlock(1, 1, 1);
    // The qualified call bypassed the derived makeBlock, so the vertices were replaced while the
    // coordinates were not.
    EXPECT_FALSE(shape.hasTexCoords());
}

TEST(TextureFaceSet, ItsLifeTokenEndsWithIt) {
    auto shape = std::make_unique<zq_TextureFaceSet>();
    // A weak pointer does not keep the token alive, so it can tell when the shape is gone.
    const std::weak_ptr<const char> token = shape->lifeToken();
    EXPECT_FALSE(token.expired());
    // When neither pointer orders before the other, both share one control block: repeated calls
    // hand out the same token, not a new one each time.
    EXPECT_FALSE(token.owner_before(shape->lifeToken()) || shape->lifeToken().owner_before(token));
    shape.reset();
    EXPECT_TRUE(token.expired());
}

TEST(IndexFaceSet, BoundingSphereFollowsMovedVertices) {
    zq_IndexFaceSet shape;
    zq_Vector centre;
    double radius = 0;
    EXPECT_FALSE(shape.getBoundingSphere(centre, radius));
    shape.makeBlock(2, 2, 2);
    ASSERT_TRUE(shape.getBoundingSphere(centre, radius));
    EXPECT_TRUE(sameVector(centre, zq_Vector(0, 0, 0)));
    // Each corner lies 1 away from the centre along all three axes, so its distance is the square
    // root of 3.
    EXPECT_NEAR(radius, std::sqrt(3.0), 1e-7);
    shape.setVertexPos(0, zq_Vector(11, 1, 1));
    ASSERT_TRUE(shape.getBoundingSphere(centre, radius));
    // The block now reaches from x = -1 to x = 11, and the middle of that is 5.
    EXPECT_NEAR(centre.x, 5, 1e-7);
    // A NaN position is refused, so the sphere stays the last finite one.
    EXPECT_FALSE(shape.setVertexPos(0, zq_Vector(std::nan(""), 1, 1)));
    ASSERT_TRUE(shape.getBoundingSphere(centre, radius));
    EXPECT_NEAR(centre.x, 5, 1e-7);
}

} // namespace
