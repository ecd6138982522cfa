/*
 * Checks the shapes that zq_IndexFaceSet builds by itself, the block and the sphere, against
 * tables of positions, corner orders, edges and normals. makeBlock leaves the normal caches empty
 * until an update is called, while makeSphere fills them, so the block tests update before they
 * compare a normal. The later tests pass sizes, radii and divisions that must be refused with the
 * old shape left in place, and rebuild one set to show that nothing of the earlier geometry stays
 * behind. Positions are kept as floats, so exact comparisons use stored() or numbers that a float
 * holds.
 */
#include "shape/IndexFaceSet.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using Corners = std::vector<std::int32_t>;

const double pi = 3.141592653589793;
// About 0.57735, the size of each component of a unit vector along the diagonal of a cube.
const double rootThird = 1.0 / std::sqrt(3.0);

void expectNear(const zq_Vector& actual, const zq_Vector& expected, double tolerance = 1e-5) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// What a position is once stored: each coordinate narrowed to float.
zq_Vector stored(double x, double y, double z) {
    // Converts to zq_FVector and back: the rounding to float happens on the way, so the result can
    // be compared for equality with what getVertexPos returns.
    return zq_FVector(zq_Vector(x, y, z));
}

// For values that a float holds or that stored() has rounded; 0.1, say, would differ from its
// stored form.
void expectExactly(const zq_Vector& actual, const zq_Vector& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

} // namespace

TEST(Builders, BlockHasTheFixedVerticesFacesAndEdgeOrder) {
    zq_IndexFaceSet block;
    block.makeBlock(2, 4, 6);
    ASSERT_EQ(block.getVertexCount(), 8);
    ASSERT_EQ(block.getFaceCount(), 6);
    // Kind 2 stands for faces of four corners, kind 1 for triangles.
    EXPECT_EQ(block.getFaceKind(), 2);

    // The bits of the vertex number give the signs: bit 0 makes x negative, bit 1 y and bit 2 z.
    // Vertex 5 is binary 101, hence (-1, 2, -3).
    const zq_Vector vertices[8] = {{1, 2, 3},  {-1, 2, 3},  {1, -2, 3},  {-1, -2, 3},
                                   {1, 2, -3}, {-1, 2, -3}, {1, -2, -3}, {-1, -2, -3}};
    for (std::int32_t vertex = 0; vertex < 8; ++vertex)
        expectExactly(block.getVertexPos(vertex), vertices[vertex]);

    // In the order +z, -z, +x, -x, +y, -y, each counterclockwise seen from outside. For face 0 the
    // first two edges are (-2, 0, 0) and (0, -4, 0), whose cross product (0, 0, 8) points along
    // +z.
    const Corners faces[6] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {2, 6, 4, 0},
                              {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
    for (std::int32_t face = 0; face < 6; ++face)
        EXPECT_EQ(block.getFaceVertices(face), faces[face]) << "face " << face;

    // Twelve pairs with the smaller vertex first, grouped by it; inside a group the order is that
    // in which the faces bring the edges up. Vertex 0 meets 1 and 2 in face 0, and 4 in face 2.
    EXPECT_EQ(block.getEdges(), (std::vector<std::int32_t>{0, 1, 0, 2, 0, 4, 1, 3, 1, 5, 2, 3,
                                                           2, 6, 3, 7, 4, 6, 4, 5, 5, 7, 6, 7}));
}

TEST(Builders, BlockLeavesTheNormalCachesForTheFirstUpdate) {
    zq_IndexFaceSet block;
    block.makeBlock(1000, 1, 1000);
    EXPECT_TRUE(block.getFaceNormals().empty());
    EXPECT_TRUE(block.getVertexNormals().empty());
    EXPECT_EQ(block.getFaceMaterialIDs(), std::vector<std::int32_t>(6, -1));
    EXPECT_FALSE(block.getPerFaceMaterials());

    expectExactly(block.getVertexPos(0), {500, 0.5, 500});
    expectExactly(block.getVertexPos(7), {-500, -0.5, -500});
    // Fills both caches, since the vertex normals are averages of the face normals.
    block.updateVertexNormals();
    expectNear(block.getFaceNormal(4), {0, 1, 0}, 1e-12);
    // Still the corner diagonals, however flat the block.
    expectNear(block.getVertexNormal(0), {rootThird, rootThird, rootThird});
    // Vertex 3 adds the unit normals of the -x, -y and +z faces to (-1, -1, 1), whatever the area
    // of each; scaled to length 1, that is the value here.
    expectNear(block.getVertexNormal(3), {-rootThird, -rootThird, rootThird});
}

struct BlockNormalsCase {
    const char* name;
    double width, height, depth;
    // In the block's face order, which for positive sizes is +z, -z, +x, -x, +y, -y.
    zq_Vector normals[6];
};

class BuildersBlockNormals : public ::testing::TestWithParam<BlockNormalsCase> {};

TEST_P(BuildersBlockNormals, FollowTheSignsOfTheSizes) {
    const BlockNormalsCase& row = GetParam();
    zq_IndexFaceSet block;
    block.makeBlock(row.width, row.height, row.depth);
    // Needed before reading: without it the cache is empty and getFaceNormal returns a zero
    // vector.
    block.updateFaceNormals();
    for (std::int32_t face = 0; face < 6; ++face) {
        // expectNear does not know the face, so the trace adds its number to a failure message.
        SCOPED_TRACE(face);
        expectNear(block.getFaceNormal(face), row.normals[face], 1e-12);
    }
}

// The sign of a normal follows the product of the two sizes its face spans: width times height for
// the z faces, height times depth for x, width times depth for y. With -2, 1, 1 the z and y
// normals turn round and the x normals stay, although the x faces have changed sides.
const BlockNormalsCase blockNormals[] = {
    {"Cube", 15, 15, 15, {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}},
    {"Slab", 1000, 1, 1000, {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}},
    // Mirrored blocks: each face sits on the other side, its normal pointing into the block.
    {"MirroredInX",
     -2,
     1,
     1,
     {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}}},
    // Mirrored twice: outward again.
    {"MirroredInXAndY",
     -2,
     -1,
     1,
     {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}}},
    // Faces spanning the flat axis have no area; the two across it coincide.
    {"FlatInY", 2, 0, 2, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, -1, 0}}},
};
INSTANTIATE_TEST_SUITE_P(Builders, BuildersBlockNormals, ::testing::ValuesIn(blockNormals),
                         CaseName());

TEST(Builders, SphereOfDivisionEightHasTheGameCounts) {
    zq_IndexFaceSet sphere;
    // Division d gives 4d columns and 2d steps from pole to pole. For d = 8 that is 15 rings of 32
    // vertices and two poles, 482 in all; 32 triangles in each cap and 64 in each of 14 bands, 960
    // in all; and 960 x 3 / 2 = 1440 edges, as two faces share each edge.
    sphere.makeSphere(8, 10);
    EXPECT_EQ(sphere.getVertexCount(), 482);
    EXPECT_EQ(sphere.getFaceCount(), 960);
    EXPECT_EQ(sphere.getFaceKind(), 1);
    EXPECT_EQ(sphere.getEdgeCount(), 1440);
    EXPECT_EQ(sphere.getFaceNormals().size(), 960u);
    EXPECT_EQ(sphere.getVertexNormals().size(), 482u);
    EXPECT_FALSE(sphere.isModified());
}

struct SphereVertexCase {
    const char* name;
    std::int32_t vertex;
    // polar is measured down from the +y axis, azimuth from +x towards +z.
    double polar, azimuth; // in units of pi / 16
};

class BuildersSphereVertex : public ::testing::TestWithParam<SphereVertexCase> {};

TEST_P(BuildersSphereVertex, LiesOnItsRingAndColumn) {
    const SphereVertexCase& row = GetParam();
    zq_IndexFaceSet sphere;
    sphere.makeSphere(8, 10);
    const double polar = row.polar * pi / 16;
    const double azimuth = row.azimuth * pi / 16;
    const zq_Vector expected =
        stored(10 * std::sin(polar) * std::cos(azimuth), 10 * std::cos(polar),
               10 * std::sin(polar) * std::sin(azimuth));
    expectNear(sphere.getVertexPos(row.vertex), expected, 1e-6);
    // Smooth normals point away from the centre, within the facets' averaging.
    const zq_Vector normal = sphere.getVertexNormal(row.vertex);
    EXPECT_NEAR(normal.length(), 1.0, 1e-6);
    // Both vectors have length 1 but for rounding, so the product is the cosine of the angle
    // between them; 0.999 allows about 2.6 degrees.
    EXPECT_GT(normal * (expected / 10), 0.999);
}

// Vertices run from the north pole ring by ring: 1 + (polar - 1) x 32 + azimuth. The equator row
// is 1 + 7 x 32 + 16 = 241, and the south pole comes last, at 481.
const SphereVertexCase sphereVertices[] = {
    {"NorthPole", 0, 0, 0},
    {"FirstRingColumnZero", 1, 1, 0},
    {"FirstRingColumnOne", 2, 1, 1},
    {"FirstRingTowardsZ", 9, 1, 8},
    {"SecondRingColumnZero", 33, 2, 0},
    {"EquatorTowardsMinusX", 1 + 7 * 32 + 16, 8, 16},
    {"LastRingLastColumn", 480, 15, 31},
    {"SouthPole", 481, 16, 0},
};
INSTANTIATE_TEST_SUITE_P(Builders, BuildersSphereVertex, ::testing::ValuesIn(sphereVertices),
                         CaseName());

TEST(Builders, SphereVerticesAreExactlyTheNarrowedDoublePositions) {
    zq_IndexFaceSet sphere;
    sphere.makeSphere(8, 10);
    expectExactly(sphere.getVertexPos(0), {0, 10, 0});
    expectExactly(sphere.getVertexPos(1),
                  stored(10 * std::sin(pi / 16), 10 * std::cos(pi / 16), 0));
    expectExactly(sphere.getVertexPos(33), stored(10 * std::sin(pi / 8), 10 * std::cos(pi / 8), 0));
    // At the poles x and z must be plain zeros: 10 sin(pi) in doubles is about 1.2e-15 and would
    // fail this equality.
    expectExactly(sphere.getVertexPos(481), {0, -10, 0});
}

struct SphereFaceCase {
    const char* name;
    std::int32_t face;
    Corners corners;
};

class BuildersSphereFace : public ::testing::TestWithParam<SphereFaceCase> {};

TEST_P(BuildersSphereFace, HasItsFixedCorners) {
    const SphereFaceCase& row = GetParam();
    zq_IndexFaceSet sphere;
    sphere.makeSphere(8, 10);
    EXPECT_EQ(sphere.getFaceVertices(row.face), row.corners);
}

// Faces 0 to 31 form the north cap and 32 to 63 the south cap, then come 14 bands of 64. In a
// band, column c gives two triangles: upper c, upper c + 1, lower c + 1, and then upper c, lower c
// + 1, lower c. After column 31 comes column 0, so face 127 is (32, 33, 64).
const SphereFaceCase sphereFaces[] = {
    {"NorthCapFirst", 0, {0, 2, 1}},
    {"NorthCapWrapsAround", 31, {0, 1, 32}},
    {"SouthCapFirst", 32, {481, 449, 450}},
    {"SouthCapWrapsAround", 63, {481, 480, 449}},
    {"FirstBandFirstTriangle", 64, {1, 2, 34}},
    {"FirstBandSecondTriangle", 65, {1, 34, 33}},
    {"FirstBandWrapsAround", 127, {32, 33, 64}},
    {"LastBandWrapsAroundFirst", 958, {448, 417, 449}},
    {"LastBandWrapsAroundSecond", 959, {448, 449, 480}},
};
INSTANTIATE_TEST_SUITE_P(Builders, BuildersSphereFace, ::testing::ValuesIn(sphereFaces),
                         CaseName());

TEST(Builders, SphereFacesAllPointOutwards) {
    zq_IndexFaceSet sphere;
    sphere.makeSphere(8, 10);
    for (std::int32_t face = 0; face < sphere.getFaceCount(); ++face) {
        // Sum of the three corners, three times the centroid. It serves as the outward direction
        // because the sphere is centred on the origin.
        zq_Vector centre;
        for (const std::int32_t vertex : sphere.getFaceVertices(face))
            centre += sphere.getVertexPos(vertex);
        const zq_Vector normal = sphere.getFaceNormal(face);
        EXPECT_NEAR(normal.length(), 1.0, 1e-6) << "face " << face;
        EXPECT_GT(normal * centre, 0.95 * centre.length()) << "face " << face;
    }
}

TEST(Builders, SphereEdgesAreUniqueAndOrderedBySmallerVertex) {
    zq_IndexFaceSet sphere;
    sphere.makeSphere(8, 10);
    const std::vector<std::int32_t>& edges = sphere.getEdges();
    ASSERT_EQ(edges.size(), 2u * 1440);
    // The north pole's edges in order of first appearance: faces (0, 2, 1), (0, 3, 2), ...
    EXPECT_EQ(std::vector<std::int32_t>(edges.begin(), edges.begin() + 8),
              (std::vector<std::int32_t>{0, 2, 0, 1, 0, 3, 0, 4}));
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    for (std::size_t i = 0; i < edges.size(); i += 2) {
        // Strictly less also rules out an edge from a vertex to itself; and as the smaller index
        // comes first, a reversed duplicate would collide in the set below.
        EXPECT_LT(edges[i], edges[i + 1]);
        if (i > 0) {
            EXPECT_LE(edges[i - 2], edges[i]);
        }
        EXPECT_TRUE(seen.insert({edges[i], edges[i + 1]}).second) << "edge " << i / 2;
    }
}

TEST(Builders, DivisionOneIsAnOctahedron) {
    zq_IndexFaceSet sphere;
    // One ring of four vertices and no bands, so the eight faces are the two caps.
    sphere.makeSphere(1, 2);
    ASSERT_EQ(sphere.getVertexCount(), 6);
    ASSERT_EQ(sphere.getFaceCount(), 8);
    EXPECT_EQ(sphere.getEdgeCount(), 12);

    const Corners faces[8] = {{0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {0, 1, 4},
                              {5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}};
    for (std::int32_t face = 0; face < 8; ++face)
        EXPECT_EQ(sphere.getFaceVertices(face), faces[face]) << "face " << face;

    // The equator lies at r cos(pi / 2), which is not exactly zero.
    const float equator = static_cast<float>(2 * std::cos(pi / 2));
    // Guards the test itself: if the height rounded to zero, the comparisons could not tell a
    // computed height from a plain 0.
    ASSERT_NE(equator, 0.0f);
    expectExactly(sphere.getVertexPos(1), {2, equator, 0});
    expectNear(sphere.getVertexPos(2), {0, equator, 2}, 1e-12);
    expectNear(sphere.getVertexPos(3), {-2, equator, 0}, 1e-12);
    expectNear(sphere.getVertexPos(4), {0, equator, -2}, 1e-12);
    EXPECT_EQ(sphere.getVertexPos(1).y, equator);
}

TEST(Builders, NegativeRadiusTurnsTheFacesInwardAndZeroCollapsesThem) {
    zq_IndexFaceSet mirrored;
    // Each vertex moves to the opposite side while the corner order stays. Negating two edges
    // leaves their cross product as it was, so the normals now point towards the centre.
    mirrored.makeSphere(2, -3);
    expectNear(mirrored.getVertexPos(0), {0, -3, 0}, 0);
    for (std::int32_t face = 0; face < mirrored.getFaceCount(); ++face) {
        zq_Vector centre;
        for (const std::int32_t vertex : mirrored.getFaceVertices(face))
            centre += mirrored.getVertexPos(vertex);
        EXPECT_LT(mirrored.getFaceNormal(face) * centre, 0.0) << "face " << face;
    }

    zq_IndexFaceSet point;
    // Radius 0 puts the vertices at the origin. Triangles without area get a zero normal and not
    // the NaN of a division by length zero, and the vertex normals follow.
    point.makeSphere(2, 0);
    for (std::int32_t face = 0; face < point.getFaceCount(); ++face)
        EXPECT_TRUE(point.getFaceNormal(face) == zq_Vector()) << "face " << face;
    for (std::int32_t vertex = 0; vertex < point.getVertexCount(); ++vertex)
        EXPECT_TRUE(point.getVertexNormal(vertex) == zq_Vector()) << "vertex " << vertex;
}

struct RefusedDivisionCase {
    const char* name;
    // The index count 24 d (2 d - 1) is 2146848000 for 6688 and 2147490072 for 6689, while a
    // signed 32-bit count ends at 2147483647.
    std::int32_t division;
};

class BuildersRefusedDivision : public ::testing::TestWithParam<RefusedDivisionCase> {};

TEST_P(BuildersRefusedDivision, LeavesThePreviousShape) {
    zq_IndexFaceSet set;
    set.makeBlock(1, 2, 3);
    // Leaves the face cache full and the vertex cache empty; the refused sphere must change
    // neither.
    set.updateFaceNormals();
    set.setFaceMaterialID(2, 4);
    const std::vector<zq_FVector> positions = set.getPositions();
    const std::vector<std::int32_t> faceIndices = set.getFaceIndices();
    const std::vector<std::int32_t> edges = set.getEdges();

    set.makeSphere(GetParam().division, 5);
    EXPECT_EQ(set.getVertexCount(), 8);
    EXPECT_EQ(set.getFaceCount(), 6);
    EXPECT_EQ(set.getFaceKind(), 2);
    EXPECT_EQ(set.getFaceIndices(), faceIndices);
    EXPECT_EQ(set.getEdges(), edges);
    EXPECT_EQ(set.getPositions().size(), positions.size());
    expectExactly(set.getVertexPos(7), {-0.5, -1, -1.5});
    EXPECT_EQ(set.getFaceNormals().size(), 6u);
    EXPECT_TRUE(set.getVertexNormals().empty());
    EXPECT_EQ(set.getFaceMaterialID(2), 4);
}

// 6688 is the largest division whose 24 d (2 d - 1) face indices fit a 32-bit count.
const RefusedDivisionCase refusedDivisions[] = {
    {"Zero", 0},
    {"Negative", -1},
    {"Lowest", std::numeric_limits<std::int32_t>::min()},
    {"FirstWhoseIndexCountOverflows", 6689},
    {"HugeCountsOverflow64Bits", std::numeric_limits<std::int32_t>::max()},
};
INSTANTIATE_TEST_SUITE_P(Builders, BuildersRefusedDivision, ::testing::ValuesIn(refusedDivisions),
                         CaseName());

// Corners that float arrays cannot hold would give NaN normals; such builds change nothing.
TEST(Builders, SizesAndRadiiThatAreNotFiniteAsFloatsLeaveThePreviousShape) {
    // 1e39 is finite as a double but lies above the largest float, about 3.4e38, so it is the
    // narrowed value that decides.
    const double undefined[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), 1e39};
    for (const double value : undefined) {
        zq_IndexFaceSet set;
        set.makeSphere(2, 1.0);
        const std::vector<zq_FVector> positions = set.getPositions();
        set.makeBlock(1, value, 1);
        set.makeBlock(value, 1, 1);
        // Division 3 would give 120 faces and a block 6, so the 48 faces of division 2 show that
        // none of the three calls was carried out.
        set.makeSphere(3, value);
        ASSERT_EQ(set.getFaceCount(), 48) << value;
        ASSERT_EQ(set.getPositions().size(), positions.size());
        for (std::size_t vertex = 0; vertex < positions.size(); ++vertex)
            EXPECT_EQ(set.getVertexPos(static_cast<std::int32_t>(vertex)),
                      zq_Vector(positions[vertex]));
    }
}

TEST(Builders, RebuildingLeavesNoTraceOfTheEarlierShape) {
    zq_IndexFaceSet set;
    zq_Material red;
    red.setDiffuse(1, 0, 0);
    set.pushPalette(red);
    set.setAttrII(1, 2);

    set.makeSphere(8, 10);
    ASSERT_TRUE(set.setFaceMaterialID(900, 0));
    // Face 900 and vertex 400 lie beyond the ends of the block that follows, so data kept from the
    // sphere would not fit its arrays.
    ASSERT_TRUE(set.setVertexPos(400, {0, 0, 0}));
    set.updateFaceNormals(); // builds the adjacency

    set.makeBlock(15, 15, 15);
    EXPECT_EQ(set.getVertexCount(), 8);
    EXPECT_EQ(set.getFaceCount(), 6);
    EXPECT_EQ(set.getFaceKind(), 2);
    EXPECT_EQ(set.getEdgeCount(), 12);
    // Empty again, although the sphere had filled them: a block gets its normals at the next
    // update.
    EXPECT_TRUE(set.getFaceNormals().empty());
    EXPECT_TRUE(set.getVertexNormals().empty());
    EXPECT_TRUE(set.getAdjacency().empty());
    EXPECT_TRUE(set.getMovedVertices().empty());
    EXPECT_EQ(set.getFaceMaterialIDs(), std::vector<std::int32_t>(6, -1));
    EXPECT_FALSE(set.getPerFaceMaterials());
    for (std::int32_t vertex = 0; vertex < 8; ++vertex) {
        const zq_Vector position = set.getVertexPos(vertex);
        EXPECT_EQ(std::fabs(position.x), 7.5);
        EXPECT_EQ(std::fabs(position.y), 7.5);
        EXPECT_EQ(std::fabs(position.z), 7.5);
    }

    set.makeSphere(1, 1);
    EXPECT_EQ(set.getVertexCount(), 6);
    EXPECT_EQ(set.getFaceCount(), 8);
    EXPECT_EQ(set.getFaceKind(), 1);
    EXPECT_EQ(set.getFaceNormals().size(), 8u);
    EXPECT_EQ(set.getVertexNormals().size(), 6u);
    EXPECT_EQ(set.getFaceMaterialIDs(), std::vector<std::int32_t>(8, -1));

    // The palette, the material mode and the attributes are not the shape's geometry.
    EXPECT_EQ(set.getPaletteSize(), 1);
    EXPECT_EQ(set.getMaterialMode(), 2);
    EXPECT_EQ(set.getAttrII(1), 2);
}
