/*
 * Covers zq_IndexFaceSet from allocation and buildMesh to the normal caches that are updated piece
 * by piece. Input faces count vertices from 1 and are stored from 0; a refused call must leave the
 * previous shape untouched, which Snapshot shows by comparing copies taken before and after.
 * setVertexPos marks the set as modified and records the vertex, and a later update recomputes the
 * normals around it; the fixture overwrites cached normals with a sentinel to see which ones. The
 * last part repeats calls with failing allocations and expects the same all-or-nothing result.
 */
#include "shape/IndexFaceSet.h"

#include "tests/support/CaseName.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/HostileValues.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Faces = std::vector<std::vector<std::int32_t>>;
using Positions = std::vector<zq_Vector>;

// No normal the tests compute points this way with this length.
const zq_Vector sentinel(7.0, 0.0, 0.0);

// Float caches hold narrowed doubles: compare with a float-sized tolerance.
void expectNear(const zq_Vector& actual, const zq_Vector& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares with ==, so 0 and -0 count as equal, while a NaN would differ even from itself.
bool sameFloats(const zq_FVector& a, const zq_FVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Everything a caller can see of a set, to show that a refused call changed nothing.
struct Snapshot {
    // Geometry, caches and flags; the palette, the material mode and the attributes are left out.
    // A further member must go into the constructor and into expectSameAs, or a change of it goes
    // unnoticed.
    std::int32_t vertexCount, faceCount, faceKind;
    std::vector<zq_FVector> positions, vertexNormals, faceNormals;
    std::vector<std::int32_t> faceIndices, edges, faceMaterialIDs, movedVertices;
    std::vector<std::vector<std::int32_t>> adjacency;
    bool perFaceMaterials, modified;

    // Copies the arrays, as the members are values and not references, so later calls on the set
    // cannot alter the snapshot.
    explicit Snapshot(const zq_IndexFaceSet& set)
        : vertexCount(set.getVertexCount()), faceCount(set.getFaceCount()),
          faceKind(set.getFaceKind()), positions(set.getPositions()),
          vertexNormals(set.getVertexNormals()), faceNormals(set.getFaceNormals()),
          faceIndices(set.getFaceIndices()), edges(set.getEdges()),
          faceMaterialIDs(set.getFaceMaterialIDs()), movedVertices(set.getMovedVertices()),
          adjacency(set.getAdjacency()), perFaceMaterials(set.getPerFaceMaterials()),
          modified(set.isModified()) {}

    void expectSameAs(const Snapshot& other) const {
        EXPECT_EQ(vertexCount, other.vertexCount);
        EXPECT_EQ(faceCount, other.faceCount);
        EXPECT_EQ(faceKind, other.faceKind);
        EXPECT_EQ(faceIndices, other.faceIndices);
        EXPECT_EQ(edges, other.edges);
        EXPECT_EQ(faceMaterialIDs, other.faceMaterialIDs);
        EXPECT_EQ(movedVertices, other.movedVertices);
        EXPECT_EQ(adjacency, other.adjacency);
        EXPECT_EQ(perFaceMaterials, other.perFaceMaterials);
        EXPECT_EQ(modified, other.modified);
        expectSameFloats(positions, other.positions);
        expectSameFloats(vertexNormals, other.vertexNormals);
        expectSameFloats(faceNormals, other.faceNormals);
    }

    // Static so that two caches can be compared without building a snapshot of each. Equality is
    // exact, for an untouched array must not differ even in the last bit.
    static void expectSameFloats(const std::vector<zq_FVector>& a,
                                 const std::vector<zq_FVector>& b) {
        // Ends this function on unequal sizes, because the loop reads both arrays up to a.size().
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(sameFloats(a[i], b[i])) << "entry " << i;
    }
};

// Counterclockwise in the xy plane, so its normal is (0, 0, 1).
Positions unitTriangle() {
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
}

} // namespace

TEST(IndexFaceSet, NewSetIsEmptyAndItsUpdatesDoNothing) {
    zq_IndexFaceSet set;
    EXPECT_EQ(set.getObjectType(), ZQ_TYPE_INDEXFACESET);
    EXPECT_NE(set.getPalette(), nullptr);
    EXPECT_EQ(set.getMaterialMode(), 0);
    EXPECT_EQ(set.getVertexCount(), 0);
    EXPECT_EQ(set.getFaceCount(), 0);
    EXPECT_EQ(set.getFaceKind(), 0);
    EXPECT_EQ(set.getCornerCount(), 0);
    // A new set counts as modified, yet the updates below have no faces to work on.
    EXPECT_TRUE(set.isModified());
    EXPECT_TRUE(set.getVertexPos(0) == zq_Vector());
    EXPECT_EQ(set.getFaceVertexID(0, 0), -1);
    EXPECT_TRUE(set.getFaceVertices(0).empty());
    // There is no vertex 0 to move; false is the answer for an index outside the arrays.
    EXPECT_FALSE(set.setVertexPos(0, {1, 2, 3}));

    set.updateFaceNormals();
    set.updateVertexNormals();
    EXPECT_TRUE(set.getFaceNormals().empty());
    EXPECT_TRUE(set.getVertexNormals().empty());
    EXPECT_TRUE(set.getFaceNormal(0) == zq_Vector());
}

struct AllocateCase {
    const char* name;
    std::int32_t faces, corners, vertices;
};

class IndexFaceSetRefusedAllocation : public ::testing::TestWithParam<AllocateCase> {};

TEST_P(IndexFaceSetRefusedAllocation, LeavesThePreviousShape) {
    zq_IndexFaceSet set;
    set.makeBlock(1, 2, 3);
    // Fills both normal caches, so that losing either of them would show in the snapshot.
    set.updateVertexNormals();
    const Snapshot before(set);
    const AllocateCase& row = GetParam();
    EXPECT_FALSE(set.allocate(row.faces, row.corners, row.vertices));
    Snapshot(set).expectSameAs(before);
}

// The last row asks for 536870912 faces of four corners, which makes 2147483648 indices, one more
// than a signed 32-bit count holds. The others break the lower limits or the corner count: at
// least one face, three or four corners, at least three vertices.
const AllocateCase refusedAllocations[] = {
    {"TwoVertices", 1, 3, 2},
    {"FiveCorners", 1, 5, 3},
    {"TwoCorners", 1, 2, 3},
    {"NoFaces", 0, 3, 3},
    {"NegativeFaces", -1, 4, 3},
    {"IndexCountOverflows", std::numeric_limits<std::int32_t>::max() / 4 + 1, 4, 3},
};
INSTANTIATE_TEST_SUITE_P(IndexFaceSet, IndexFaceSetRefusedAllocation,
                         ::testing::ValuesIn(refusedAllocations), CaseName());

TEST(IndexFaceSet, AllocateGivesZeroedArraysAndKeepsTheModifiedFlag) {
    zq_IndexFaceSet set;
    set.makeSphere(2, 1.0); // leaves modified false
    // Switches the per-face materials on, which allocate has to undo.
    set.setFaceMaterialID(0, 4);
    ASSERT_FALSE(set.isModified());

    ASSERT_TRUE(set.allocate(1, 3, 3));
    // allocate leaves the flag alone, so false does not promise that normals are there: both
    // caches are empty below.
    EXPECT_FALSE(set.isModified());
    EXPECT_EQ(set.getFaceKind(), 1);
    EXPECT_EQ(set.getFaceCount(), 1);
    EXPECT_EQ(set.getVertexCount(), 3);
    // The corners all refer to vertex 0 until the caller fills the indices in.
    EXPECT_EQ(set.getFaceVertices(0), (std::vector<std::int32_t>{0, 0, 0}));
    for (std::int32_t vertex = 0; vertex < 3; ++vertex)
        EXPECT_TRUE(set.getVertexPos(vertex) == zq_Vector());
    EXPECT_TRUE(set.getFaceNormals().empty());
    EXPECT_TRUE(set.getVertexNormals().empty());
    EXPECT_TRUE(set.getEdges().empty());
    EXPECT_TRUE(set.getAdjacency().empty());
    EXPECT_EQ(set.getFaceMaterialIDs(), std::vector<std::int32_t>{-1});
    EXPECT_FALSE(set.getPerFaceMaterials());

    ASSERT_TRUE(set.allocate(2, 4, 5));
    EXPECT_EQ(set.getFaceKind(), 2);
    EXPECT_EQ(set.getFaceIndices().size(), 8u);
}

TEST(IndexFaceSet, BuildMeshStoresZeroBasedFacesEdgesAndBothNormalCaches) {
    zq_IndexFaceSet set;
    const Positions positions = unitTriangle();
    const Faces faces = {{1, 2, 3}};
    // The face {1, 2, 3} counts from 1, the indices stored for it from 0.
    ASSERT_TRUE(set.buildMesh(&positions, &faces));

    EXPECT_EQ(set.getFaceIndices(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(set.getEdges(), (std::vector<std::int32_t>{0, 1, 0, 2, 1, 2}));
    EXPECT_EQ(set.getEdgeCount(), 3);
    expectNear(set.getFaceNormal(0), {0, 0, 1});
    for (std::int32_t vertex = 0; vertex < 3; ++vertex)
        expectNear(set.getVertexNormal(vertex), {0, 0, 1});
    // False because the build has already filled both normal caches.
    EXPECT_FALSE(set.isModified());
    EXPECT_FALSE(set.getPerFaceMaterials());
    EXPECT_EQ(set.getFaceMaterialID(0), -1);
}

TEST(IndexFaceSet, BuildMeshUsesMaterialIDsOnlyWhenThereIsOnePerFace) {
    const Positions positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const Faces faces = {{1, 2, 3}, {2, 4, 3}};

    zq_IndexFaceSet matching;
    const std::vector<std::int32_t> twoIDs = {3, 5};
    ASSERT_TRUE(matching.buildMesh(&positions, &faces, &twoIDs));
    EXPECT_TRUE(matching.getPerFaceMaterials());
    EXPECT_EQ(matching.getFaceMaterialIDs(), twoIDs);

    zq_IndexFaceSet tooShort;
    const std::vector<std::int32_t> oneID = {3};
    // One ID for two faces does not refuse the mesh: the list is ignored and both faces get -1.
    ASSERT_TRUE(tooShort.buildMesh(&positions, &faces, &oneID));
    EXPECT_FALSE(tooShort.getPerFaceMaterials());
    EXPECT_EQ(tooShort.getFaceMaterialIDs(), (std::vector<std::int32_t>{-1, -1}));
}

TEST(IndexFaceSet, BuildMeshWithoutFacesSucceedsAndChangesNothing) {
    zq_IndexFaceSet set;
    set.makeBlock(1, 1, 1);
    const Snapshot before(set);
    const Positions positions = unitTriangle();
    // An empty list succeeds without touching the shape, whereas a null pointer in its place is
    // refused, as the NoFaces row below shows. True from buildMesh therefore does not promise a
    // new mesh.
    const Faces none;
    EXPECT_TRUE(set.buildMesh(&positions, &none));
    Snapshot(set).expectSameAs(before);
}

struct RefusedMeshCase {
    const char* name;
    // False here passes a null pointer instead of the positions; withFaces does the same for the
    // faces.
    bool withPositions;
    bool withFaces;
    Positions positions;
    Faces faces;
};

class IndexFaceSetRefusedMesh : public ::testing::TestWithParam<RefusedMeshCase> {};

TEST_P(IndexFaceSetRefusedMesh, LeavesThePreviousShape) {
    zq_IndexFaceSet set;
    set.makeSphere(2, 3.0);
    set.setFaceMaterialID(1, 2);
    const Snapshot before(set);
    const RefusedMeshCase& row = GetParam();
    EXPECT_FALSE(set.buildMesh(row.withPositions ? &row.positions : nullptr,
                               row.withFaces ? &row.faces : nullptr));
    Snapshot(set).expectSameAs(before);
}

// Vertex IDs run from 1 to the number of positions, so 0 is refused, and so is 4 with three
// positions. All faces need the same corner count, which a quadrilateral after a triangle breaks.
// TooFewPositions names vertices that exist, but there are fewer than three of them.
const RefusedMeshCase refusedMeshes[] = {
    {"NoPositions", false, true, {}, {{1, 2, 3}}},
    {"NoFaces", true, false, unitTriangle(), {}},
    {"TwoCornerFace", true, true, unitTriangle(), {{1, 2}}},
    {"FiveCornerFace",
     true,
     true,
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}},
     {{1, 2, 3, 4, 5}}},
    {"TriangleThenQuadrilateral",
     true,
     true,
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}},
     {{1, 2, 3}, {1, 3, 4, 5}}},
    {"VertexIDZero", true, true, unitTriangle(), {{0, 1, 2}}},
    {"VertexIDPastTheEnd", true, true, unitTriangle(), {{1, 2, 3}, {2, 3, 4}}},
    {"NegativeVertexID", true, true, unitTriangle(), {{1, -2, 3}}},
    {"HugeVertexID",
     true,
     true,
     unitTriangle(),
     {{1, 2, std::numeric_limits<std::int32_t>::max()}}},
    {"TooFewPositions", true, true, {{0, 0, 0}, {1, 0, 0}}, {{1, 2, 2}}},
    {"NaNPosition", true, true, {{0, 0, 0}, {1, notANumber, 0}, {0, 1, 0}}, {{1, 2, 3}}},
    {"InfinitePosition", true, true, {{0, 0, 0}, {1, 0, 0}, {0, 0, -infinity}}, {{1, 2, 3}}},
    {"PositionBeyondTheFloats", true, true, {{1e39, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}}},
};
INSTANTIATE_TEST_SUITE_P(IndexFaceSet, IndexFaceSetRefusedMesh, ::testing::ValuesIn(refusedMeshes),
                         CaseName());

struct FaceNormalCase {
    const char* name;
    Positions positions;
    zq_Vector normal;
};

class IndexFaceSetFaceNormal : public ::testing::TestWithParam<FaceNormalCase> {};

// One face over all the given positions, in order.
TEST_P(IndexFaceSetFaceNormal, FollowsTheWinding) {
    const FaceNormalCase& row = GetParam();
    std::vector<std::int32_t> face;
    // Builds the face {1, 2, ..., n}: three positions give a triangle, four a quadrilateral.
    for (std::size_t corner = 0; corner < row.positions.size(); ++corner)
        face.push_back(static_cast<std::int32_t>(corner) + 1);
    const Faces faces = {face};
    zq_IndexFaceSet set;
    ASSERT_TRUE(set.buildMesh(&row.positions, &faces));
    expectNear(set.getFaceNormal(0), row.normal);
    // Each vertex belongs to this one face, so its normal equals the face's.
    for (std::int32_t vertex = 0; vertex < set.getVertexCount(); ++vertex)
        expectNear(set.getVertexNormal(vertex), row.normal);
}

// Length of the vector (-1, -3, 2): 1 + 9 + 4 = 14 under the root.
const double sqrt14 = std::sqrt(14.0);
// The bent case worked out: the cross products of the two edges meeting at each corner are (0, 2,
// 0), (0, 0, 2), (-1, -3, 2) and (-1, -1, 0). The first points against the last two and is flipped
// to (0, -2, 0). The sum is then (-2, -6, 4), which scales to (-1, -3, 2) / sqrt(14).
const FaceNormalCase faceNormals[] = {
    {"TriangleCounterClockwise", unitTriangle(), {0, 0, 1}},
    {"TriangleClockwise", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
    {"TriangleWithEqualCorners", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {0, 0, 0}},
    {"TriangleOnALine", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0}},
    {"SquareCounterClockwise", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}},
    {"SquareClockwise", {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 0, -1}},
    {"ConcaveQuadrilateral", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 0.5, 0}}, {0, 0, 1}},
    // One corner turns against the others; without flipping it the normal would be
    // (-1, -1, 2)/sqrt(6).
    {"BentQuadrilateral",
     {{0, 0, 0}, {2, 0, 0}, {-1, 1, 0}, {0, 0, -1}},
     {-1 / sqrt14, -3 / sqrt14, 2 / sqrt14}},
};
INSTANTIATE_TEST_SUITE_P(IndexFaceSet, IndexFaceSetFaceNormal, ::testing::ValuesIn(faceNormals),
                         CaseName());

TEST(IndexFaceSet, VertexNormalIsTheUnweightedAverageOfItsFaces) {
    // A large face in the xy plane and a small one in the xz plane share the edge 0-1; vertex 4
    // is used by no face.
    const Positions positions = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, -0.1}, {5, 5, 5}};
    // The faces have areas 50 and 0.5. Weighted by area, the normal at vertex 0 would lie almost
    // along z; unweighted, (0, 0, 1) + (0, 1, 0) scales to (0, 0.7071, 0.7071).
    const Faces faces = {{1, 2, 3}, {1, 2, 4}};
    zq_IndexFaceSet set;
    ASSERT_TRUE(set.buildMesh(&positions, &faces));
    expectNear(set.getFaceNormal(0), {0, 0, 1});
    expectNear(set.getFaceNormal(1), {0, 1, 0});
    expectNear(set.getVertexNormal(0), {0, std::sqrt(0.5), std::sqrt(0.5)});
    expectNear(set.getVertexNormal(2), {0, 0, 1});
    expectNear(set.getVertexNormal(3), {0, 1, 0});
    // With no face to average, the result is a zero vector and not a NaN.
    EXPECT_TRUE(set.getVertexNormal(4) == zq_Vector());
}

TEST(IndexFaceSet, RepeatedCornerGivesASelfEdgeAndTwoAdjacencyEntries) {
    const Positions positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Counted from 0, the first face is (0, 0, 1), with the edges 0-0, 0-1 and 1-0, the last a
    // repeat. The second face adds 1-2 and 2-0; the latter is listed as 0-2 ahead of 1-2 because
    // the smaller index sorts first.
    const Faces faces = {{1, 1, 2}, {1, 2, 3}};
    zq_IndexFaceSet set;
    ASSERT_TRUE(set.buildMesh(&positions, &faces));
    EXPECT_EQ(set.getEdges(), (std::vector<std::int32_t>{0, 0, 0, 1, 0, 2, 1, 2}));
    EXPECT_TRUE(set.getFaceNormal(0) == zq_Vector());

    ASSERT_TRUE(set.setVertexPos(2, {0, 2, 0}));
    // The update that follows a move needs the adjacency, the faces around each vertex, and so it
    // is there to be read.
    set.updateFaceNormals();
    ASSERT_EQ(set.getAdjacency().size(), 3u);
    // Face 0 appears twice, once for each of its corners at vertex 0.
    EXPECT_EQ(set.getAdjacency()[0], (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_EQ(set.getAdjacency()[1], (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(set.getAdjacency()[2], (std::vector<std::int32_t>{1}));
}

TEST(IndexFaceSet, QueriesOutsideTheArraysGiveNeutralResults) {
    zq_IndexFaceSet set;
    set.makeBlock(2, 2, 2);
    set.updateVertexNormals();
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

    EXPECT_TRUE(set.getVertexPos(-1) == zq_Vector());
    EXPECT_TRUE(set.getVertexPos(8) == zq_Vector());
    EXPECT_TRUE(set.getVertexPos(7) == zq_Vector(-1, -1, -1));
    EXPECT_EQ(set.getFaceVertexID(6, 0), -1);
    EXPECT_EQ(set.getFaceVertexID(-1, 0), -1);
    EXPECT_EQ(set.getFaceVertexID(0, 4), -1);
    EXPECT_EQ(set.getFaceVertexID(0, -1), -1);
    // The last corner of the last face {2, 3, 7, 6}, just inside both limits.
    EXPECT_EQ(set.getFaceVertexID(5, 3), 6);
    EXPECT_TRUE(set.getFaceVertices(6).empty());
    EXPECT_EQ(set.getFaceMaterialID(6), -1);
    EXPECT_EQ(set.getFaceMaterialID(-1), -1);

    // order is an index base: the entry read is ID - order.
    expectNear(set.getFaceNormal(1, 1), set.getFaceNormal(0));
    expectNear(set.getVertexNormal(8, 1), set.getVertexNormal(7));
    // 0 - 1 = -1, just before the first face.
    EXPECT_TRUE(set.getFaceNormal(0, 1) == zq_Vector());
    EXPECT_TRUE(set.getFaceNormal(6) == zq_Vector());
    EXPECT_TRUE(set.getFaceNormal(lowest, 1) == zq_Vector());
    EXPECT_TRUE(set.getFaceNormal(highest, -1) == zq_Vector());
    EXPECT_TRUE(set.getVertexNormal(8) == zq_Vector());
    // The difference is -4294967295, which 32-bit arithmetic would wrap to 1, a vertex that
    // exists. The index has to be worked out in a wider type or checked beforehand.
    EXPECT_TRUE(set.getVertexNormal(lowest, highest) == zq_Vector());
}

TEST(IndexFaceSet, SettersOutsideTheArraysFailAndChangeNothing) {
    zq_IndexFaceSet set;
    set.makeBlock(2, 2, 2);
    set.updateVertexNormals();
    // The refused calls must leave the flag false, which shows only if it is false to begin with.
    ASSERT_FALSE(set.isModified());
    const Snapshot before(set);

    EXPECT_FALSE(set.setVertexPos(8, {1, 1, 1}));
    EXPECT_FALSE(set.setVertexPos(0, {1, 1, 1}, 1));
    EXPECT_FALSE(set.setVertexPos(std::numeric_limits<std::int32_t>::min(), {1, 1, 1}, 1));
    EXPECT_FALSE(set.setFaceNormal(6, {1, 0, 0}));
    EXPECT_FALSE(set.setFaceNormal(0, {1, 0, 0}, 1));
    EXPECT_FALSE(set.setVertexNormal(8, {1, 0, 0}));
    EXPECT_FALSE(set.setFaceMaterialID(6, 0));
    EXPECT_FALSE(set.setFaceMaterialID(-1, 0));
    // Values the float arrays cannot hold.
    for (const zq_Vector& undefined :
         {zq_Vector(notANumber, 0, 0), zq_Vector(0, infinity, 0), zq_Vector(0, 0, -1e39)}) {
        // The third value, -1e39, is a finite double that overflows a float, so a test for finite
        // doubles alone would let it through.
        EXPECT_FALSE(set.setVertexPos(0, undefined));
        EXPECT_FALSE(set.setFaceNormal(0, undefined));
        EXPECT_FALSE(set.setVertexNormal(0, undefined));
    }

    EXPECT_FALSE(set.isModified());
    EXPECT_TRUE(set.getMovedVertices().empty());
    Snapshot(set).expectSameAs(before);
}

TEST(IndexFaceSet, SetVertexPosRecordsEachMovedVertexOnceInOrderOfFirstEdit) {
    zq_IndexFaceSet set;
    set.makeBlock(2, 2, 2);
    set.updateFaceNormals();
    ASSERT_TRUE(set.setVertexPos(5, {0.25, 0.5, 0.75}));
    ASSERT_TRUE(set.setVertexPos(3, {1, 1, 1}, 1)); // 1-based: vertex 2
    ASSERT_TRUE(set.setVertexPos(5, {0, 0, 0}));
    EXPECT_TRUE(set.isModified());
    // Vertex 5 was moved twice but is listed once, at the place of its first move; its position is
    // that of the second.
    EXPECT_EQ(set.getMovedVertices(), (std::vector<std::int32_t>{5, 2}));
    EXPECT_TRUE(set.getVertexPos(2) == zq_Vector(1, 1, 1));
    EXPECT_TRUE(set.getVertexPos(5) == zq_Vector());
}

TEST(IndexFaceSet, SetFaceMaterialIDSwitchesPerFaceMaterialsOnWithoutRangeCheck) {
    zq_IndexFaceSet set;
    set.makeBlock(1, 1, 1);
    ASSERT_FALSE(set.getPerFaceMaterials());
    // Nothing was pushed on the palette, so 99 names no entry; the ID is stored all the same.
    EXPECT_TRUE(set.setFaceMaterialID(5, 99));
    EXPECT_TRUE(set.getPerFaceMaterials());
    EXPECT_EQ(set.getFaceMaterialID(5), 99);
    // Setting one ID turns the mode on for the whole set, while the other faces keep -1.
    EXPECT_EQ(set.getFaceMaterialID(4), -1);
}

// A block whose face normals are computed, every one then overwritten with a sentinel so that
// the next update shows which faces it recomputed.
class IndexFaceSetIncremental : public ::testing::Test {
protected:
    // makeBlock leaves both caches empty, so each test chooses which update fills them first.
    void SetUp() override { block.makeBlock(2, 2, 2); }

    // Works on a filled cache, so an update has to come first. Writing a normal neither marks the
    // set as modified nor records a vertex, which is why the next update leaves the sentinels
    // alone unless something moved.
    void markAllFaces() {
        for (std::int32_t face = 0; face < block.getFaceCount(); ++face)
            ASSERT_TRUE(block.setFaceNormal(face, sentinel));
    }
    // A face that no longer holds the sentinel was recomputed. Computed normals have length 1 or 0
    // and the sentinel has length 7, so the two cannot be confused.
    std::vector<std::int32_t> recomputedFaces() const {
        std::vector<std::int32_t> faces;
        for (std::int32_t face = 0; face < block.getFaceCount(); ++face)
            if (!(block.getFaceNormal(face) == sentinel))
                faces.push_back(face);
        return faces;
    }
    // The same scheme for the vertex cache, which updateVertexNormals has to fill beforehand.
    void markAllVertices() {
        for (std::int32_t vertex = 0; vertex < block.getVertexCount(); ++vertex)
            ASSERT_TRUE(block.setVertexNormal(vertex, sentinel));
    }
    std::vector<std::int32_t> recomputedVertices() const {
        std::vector<std::int32_t> vertices;
        for (std::int32_t vertex = 0; vertex < block.getVertexCount(); ++vertex)
            if (!(block.getVertexNormal(vertex) == sentinel))
                vertices.push_back(vertex);
        return vertices;
    }

    zq_IndexFaceSet block;
};

TEST_F(IndexFaceSetIncremental, FirstFaceUpdateComputesAllFacesButNoVertexNormals) {
    ASSERT_TRUE(block.getFaceNormals().empty());
    block.updateFaceNormals();
    EXPECT_EQ(block.getFaceNormals().size(), 6u);
    EXPECT_TRUE(block.getVertexNormals().empty());
    // Cleared although the vertex cache is still empty, so updateVertexNormals cannot go by this
    // flag alone: it has to look at the cache too.
    EXPECT_FALSE(block.isModified());
    expectNear(block.getFaceNormal(2), {1, 0, 0});

    markAllFaces();
    block.updateFaceNormals();
    EXPECT_TRUE(recomputedFaces().empty());
    block.updateVertexNormals(); // the vertex cache is empty: computed from the cached faces
    expectNear(block.getVertexNormal(0), {1, 0, 0}, 1e-12); // three sentinels, normalised
}

TEST_F(IndexFaceSetIncremental, MovingOneVertexRecomputesExactlyTheFacesAroundIt) {
    block.updateFaceNormals();
    markAllFaces();
    // Pulls the corner outward from (1, 1, 1); faces 0, 2 and 4 meet there.
    ASSERT_TRUE(block.setVertexPos(0, {2, 2, 2}));
    block.updateFaceNormals();

    EXPECT_EQ(recomputedFaces(), (std::vector<std::int32_t>{0, 2, 4}));
    EXPECT_EQ(block.getAdjacency()[0], (std::vector<std::int32_t>{0, 2, 4}));
    EXPECT_FALSE(block.isModified());
    EXPECT_TRUE(block.getMovedVertices().empty());
    // The three faces are bent now: their normals lean away from the axes.
    const zq_Vector axes[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    // In the same order as the axes: before the move face 0 looked along z, face 2 along x and
    // face 4 along y.
    const std::int32_t bentFaces[] = {0, 2, 4};
    for (std::size_t k = 0; k < 3; ++k) {
        const zq_Vector normal = block.getFaceNormal(bentFaces[k]);
        EXPECT_NEAR(normal.length(), 1.0, 1e-6);
        // A cosine below 0.99 means that the normal has tilted by more than 8 degrees.
        EXPECT_LT(normal * axes[k], 0.99);
    }

    markAllFaces();
    block.updateFaceNormals();
    EXPECT_TRUE(recomputedFaces().empty()) << "nothing moved since the last update";
}

TEST_F(IndexFaceSetIncremental, VertexUpdateRecomputesTheCornersOfTheRecomputedFaces) {
    block.updateVertexNormals();
    markAllVertices();
    ASSERT_TRUE(block.setVertexPos(7, {-1, -1, -1.5}));
    block.updateVertexNormals();
    // Faces 1, 3, 5 use vertex 7; their corners are every vertex but 0.
    EXPECT_EQ(recomputedVertices(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(block.isModified());

    markAllVertices();
    block.updateVertexNormals();
    EXPECT_TRUE(recomputedVertices().empty()) << "nothing moved since the last update";
}

TEST_F(IndexFaceSetIncremental, VertexNormalsLagAfterAFaceUpdateUntilTheNextMove) {
    block.updateVertexNormals();
    markAllVertices();
    ASSERT_TRUE(block.setVertexPos(0, {1, 1, 3}));
    // This update uses up the moved vertex and clears the flag, so the vertex update after it
    // finds nothing to do and the old vertex normals remain.
    block.updateFaceNormals(); // flat drawing: flags the corners of faces 0, 2, 4
    block.updateVertexNormals();
    EXPECT_TRUE(recomputedVertices().empty()) << "nothing moved since the face update";

    // Puts vertex 7 where it already is. An unchanged position still counts as a move, and that
    // sets the next update going.
    ASSERT_TRUE(block.setVertexPos(7, block.getVertexPos(7)));
    block.updateVertexNormals();
    // The flagged corners of faces 0, 2, 4 and those of faces 1, 3, 5 around vertex 7.
    EXPECT_EQ(recomputedVertices(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(IndexFaceSetIncremental, VertexUpdateWithAnEmptyVertexCacheUsesTheFaceNormalsAsTheyAre) {
    block.updateFaceNormals();
    markAllFaces();
    ASSERT_TRUE(block.setVertexPos(0, {1, 1, 3}));
    // An empty vertex cache is filled straight from the cached face normals. The move of vertex 0
    // is not worked off and stays pending, as the flag below shows.
    block.updateVertexNormals();
    EXPECT_TRUE(recomputedFaces().empty());
    expectNear(block.getVertexNormal(0), {1, 0, 0}, 1e-12); // from the sentinels
    EXPECT_TRUE(block.isModified());

    block.updateVertexNormals();
    // The second call finds both caches full and handles the pending move, so the three faces
    // around vertex 0 lose their sentinels.
    EXPECT_EQ(recomputedFaces(), (std::vector<std::int32_t>{0, 2, 4}));
    EXPECT_FALSE(block.isModified());
}

// After any sequence of moves and smooth updates, the normals are exactly those of a set
// built from scratch with the same positions.
TEST(IndexFaceSet, IncrementalNormalsEqualAFullComputation) {
    zq_IndexFaceSet sphere;
    // Division 6 has 11 rings of 24 vertices and two poles, 266 vertices in all.
    sphere.makeSphere(6, 2.0);
    const std::int32_t vertexCount = sphere.getVertexCount();
    // Pairs of first vertex and count: one pole, three neighbours on a ring, the other pole, then
    // two groups that overlap the earlier neighbours. That makes eight moves.
    const std::int32_t moves[][2] = {{0, 1}, {37, 3}, {vertexCount - 1, 1}, {38, 2}, {37, 1}};
    double offset = 0.1;
    for (const auto& move : moves) {
        for (std::int32_t k = 0; k < move[1]; ++k) {
            const std::int32_t vertex = move[0] + k;
            // Scales the position by 1.1, 0.85, 1.225 and so on, as the offset changes sign and
            // grows by half each time. The eighth factor is about -0.71, which carries vertex 37
            // through to the other side of the centre.
            ASSERT_TRUE(sphere.setVertexPos(vertex, sphere.getVertexPos(vertex) * (1.0 + offset)));
            offset = -offset * 1.5;
        }
        sphere.updateVertexNormals();
    }

    // The positions come back as doubles made from floats, and narrowing them again gives the same
    // floats, so both sets start from equal data.
    Positions positions;
    for (std::int32_t vertex = 0; vertex < vertexCount; ++vertex)
        positions.push_back(sphere.getVertexPos(vertex));
    Faces faces;
    for (std::int32_t face = 0; face < sphere.getFaceCount(); ++face) {
        std::vector<std::int32_t> corners = sphere.getFaceVertices(face);
        // getFaceVertices counts from 0 and buildMesh from 1.
        for (std::int32_t& corner : corners)
            ++corner;
        faces.push_back(corners);
    }
    zq_IndexFaceSet fresh;
    ASSERT_TRUE(fresh.buildMesh(&positions, &faces));

    // Equality without a tolerance: the partial update has to add the faces around a vertex in an
    // order that gives the same sum as the full one, since floating-point sums can depend on the
    // order.
    Snapshot::expectSameFloats(sphere.getFaceNormals(), fresh.getFaceNormals());
    Snapshot::expectSameFloats(sphere.getVertexNormals(), fresh.getVertexNormals());
}

TEST_F(IndexFaceSetIncremental, DiscardedNormalsAreRecomputedInFull) {
    block.updateVertexNormals();
    markAllFaces();
    block.discardNormals();
    EXPECT_TRUE(block.getFaceNormals().empty());
    EXPECT_TRUE(block.getVertexNormals().empty());
    // Nothing has moved, yet the empty cache by itself makes the update compute each face anew.
    block.updateFaceNormals();
    EXPECT_EQ(recomputedFaces(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(block.getVertexNormals().empty());
}

namespace {

// A set with every array and cache filled, and a vertex moved since the last update.
void prepareEverything(zq_IndexFaceSet& set) {
    // 48 triangles over 26 vertices. Cases further down compare with the 48 to see whether this
    // shape is still there.
    set.makeSphere(2, 3.0);
    set.setFaceMaterialID(1, 2);
    set.setVertexPos(4, {0.5, 3, 0});
    // Builds the adjacency and uses up the move of vertex 4, so that the move of vertex 3 is the
    // one left pending.
    set.updateFaceNormals();
    set.setVertexPos(3, {0, 3.5, 0});
}

struct OutOfMemoryCase {
    const char* name;
    std::function<void(zq_IndexFaceSet&)> prepare;
    std::function<bool(zq_IndexFaceSet&)> call; // false: refused
    std::vector<std::string> methods;           // that may report the failure
};

class IndexFaceSetOutOfMemory : public ::testing::TestWithParam<OutOfMemoryCase> {};

// Each allocation of the call fails in turn: the set must be left exactly as it was, the failure
// reported once, and the set must go on working (an update reads nothing out of bounds).
TEST_P(IndexFaceSetOutOfMemory, EveryAllocationFailingLeavesTheSetAsItWas) {
    const OutOfMemoryCase& row = GetParam();
    // Each round lets one more allocation succeed before the failure, until the call gets through
    // without a refusal. As a round starts from a new set, the numbering of its allocations does
    // not depend on earlier rounds.
    for (long failing = 0;; ++failing) {
        zq_IndexFaceSet set;
        row.prepare(set);
        // Taken before the failure is armed, as copying the arrays allocates too.
        const Snapshot before(set);
        ReportCapture capture;
        bool result;
        bool refused;
        {
            const auto failure = FailingAllocation::at(failing);
            result = row.call(set);
            refused = failure.refused();
        }
        if (!refused) {
            EXPECT_TRUE(result);
            EXPECT_TRUE(capture.empty());
            EXPECT_GT(failing, 0) << "the call allocates nothing";
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(failing) + " failed");
        EXPECT_FALSE(result);
        ASSERT_EQ(capture.records().size(), 1u);
        const zq_ErrorRecord& record = capture.records().front();
        EXPECT_EQ(record.className, "zq_IndexFaceSet");
        EXPECT_NE(std::find(row.methods.begin(), row.methods.end(), record.methodName),
                  row.methods.end())
            << record.methodName;
        EXPECT_EQ(record.number, 1);
        EXPECT_EQ(record.message, "Memory Allocation Error.");
        Snapshot(set).expectSameAs(before);

        // Moves a vertex and runs both updates with memory available again; an adjacency or a list
        // of moved vertices left half built by the failed call would be used here.
        set.setVertexPos(0, {0, 4, 0});
        set.updateVertexNormals();
        set.updateFaceNormals();
        EXPECT_EQ(set.getFaceNormals().size(), static_cast<std::size_t>(set.getFaceCount()));
    }
}

const Positions tetrahedron = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Counted from 1 and wound so that the normals point outward: (1, 3, 2) gives (0, 0, -1).
const Faces tetrahedronFaces = {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};

// The preparation runs before the failure is armed, the call under it. Methods that return nothing
// are judged by their effect, which must differ from the prepared state: another face kind,
// another face count, a list no longer empty, a flag cleared.
const OutOfMemoryCase outOfMemoryCases[] = {
    {"Allocate", prepareEverything, [](auto& set) { return set.allocate(2, 3, 4); }, {"allocate"}},
    {"BuildMesh",
     prepareEverything,
     [](auto& set) { return set.buildMesh(&tetrahedron, &tetrahedronFaces); },
     {"buildMesh"}},
    {"MakeBlock",
     prepareEverything,
     [](auto& set) {
         set.makeBlock(1, 2, 3);
         // The prepared sphere has kind 1, so 2 means that the block was built.
         return set.getFaceKind() == 2;
     },
     {"makeBlock"}},
    // The sphere goes through buildMesh, which reports what fails inside it.
    {"MakeSphere",
     prepareEverything,
     [](auto& set) {
         set.makeSphere(3, 1.0);
         // Division 3 gives 8 x 3 x 5 = 120 faces, against 48 before.
         return set.getFaceCount() == 120;
     },
     {"makeSphere", "buildMesh"}},
    {"BuildEdges",
     [](auto& set) { set.allocate(2, 3, 4); },
     [](auto& set) {
         set.buildEdges();
         // After allocate the indices are all 0, which still gives one edge, 0-0; an empty list
         // therefore means a refusal.
         return !set.getEdges().empty();
     },
     {"buildEdges"}},
    {"SetVertexPosOfAVertexNotMovedYet",
     prepareEverything,
     [](auto& set) {
         // Vertex 3 is the one pending, so vertex 9 needs a new entry in the list of moved
         // vertices.
         return set.setVertexPos(9, {1, 1, 1});
     },
     {"setVertexPos"}},
    {"GetFaceVertices",
     prepareEverything,
     [](auto& set) { return set.getFaceVertices(1).size() == 3; },
     {"getFaceVertices"}},
    {"FaceUpdateBuildingTheAdjacency",
     [](auto& set) {
         set.makeSphere(2, 3.0);
         // The sphere comes with its normals but without adjacency; this move is what makes the
         // update build it.
         set.setVertexPos(3, {0, 3.5, 0});
     },
     [](auto& set) {
         set.updateFaceNormals();
         return !set.isModified();
     },
     {"updateFaceNormals"}},
};
INSTANTIATE_TEST_SUITE_P(IndexFaceSet, IndexFaceSetOutOfMemory,
                         ::testing::ValuesIn(outOfMemoryCases), CaseName());

// The update that fills both caches may stop between them: the face normals then stay valid and
// the next update completes the vertex normals as if nothing had failed.
TEST(IndexFaceSet, UpdateThatRunsOutOfMemoryIsCompletedByTheNextOne) {
    zq_IndexFaceSet reference;
    reference.makeBlock(1, 2, 3);
    reference.updateVertexNormals();
    for (long failing = 0;; ++failing) {
        zq_IndexFaceSet set;
        // Both caches are empty, so the update has to fill the face normals and then the vertex
        // normals, and either step can run out of memory.
        set.makeBlock(1, 2, 3);
        ReportCapture capture;
        bool refused;
        {
            const auto failure = FailingAllocation::at(failing);
            set.updateVertexNormals();
            refused = failure.refused();
        }
        if (!refused)
            break;
        EXPECT_TRUE(reportedOnce(capture, "zq_IndexFaceSet", "updateVertexNormals", 1,
                                 "Memory Allocation Error."));
        // Empty in each failing round, whichever of the two steps was refused.
        EXPECT_TRUE(set.getVertexNormals().empty());
        set.updateVertexNormals();
        // Compares the whole state, the modified flag included, with a set that did not run short
        // of memory.
        Snapshot(set).expectSameAs(Snapshot(reference));
    }
}

struct HugeRequestCase {
    const char* name;
    std::function<bool(zq_IndexFaceSet&)> call;
    const char* method;
};

class IndexFaceSetBeyondMemory : public ::testing::TestWithParam<HugeRequestCase> {};

// Requests far larger than any allocation the test permits: refused whole, reported once.
TEST_P(IndexFaceSetBeyondMemory, IsRefusedAndReported) {
    zq_IndexFaceSet set;
    // Gives the set an adjacency, a material ID and a pending move, all of which must come through
    // the refusal.
    prepareEverything(set);
    const Snapshot before(set);
    ReportCapture capture;
    bool result;
    {
        // 64 << 20 is 67108864 bytes; requests above that fail while smaller ones pass. Some of
        // the new arrays may thus have been obtained before one is refused, and the set must still
        // show its old ones.
        const auto failure = FailingAllocation::above(64 << 20);
        result = GetParam().call(set);
    }
    EXPECT_FALSE(result);
    EXPECT_TRUE(
        reportedOnce(capture, "zq_IndexFaceSet", GetParam().method, 1, "Memory Allocation Error."));
    Snapshot(set).expectSameAs(before);
}

// These requests are within the limits on counts and fail for memory. largestInt / 4 faces of four
// corners make 2147483644 indices, which fit a signed 32-bit count but take more than 8 GB.
const HugeRequestCase hugeRequests[] = {
    {"AllocateMostVertices", [](auto& set) { return set.allocate(1, 3, largestInt); }, "allocate"},
    {"AllocateMostFaces", [](auto& set) { return set.allocate(largestInt / 4, 4, 3); }, "allocate"},
    {"Sphere3000",
     [](auto& set) {
         set.makeSphere(3000, 1.0);
         return set.getFaceCount() != 48; // the prepared sphere's
     },
     "makeSphere"},
    {"LargestSphere",
     [](auto& set) {
         // The largest division that is not refused for its index count: its 715616000 triangles
         // pass that check, so memory is what stops it.
         set.makeSphere(6688, 1.0);
         return set.getFaceCount() != 48; // the prepared sphere's
     },
     "makeSphere"},
};
INSTANTIATE_TEST_SUITE_P(IndexFaceSet, IndexFaceSetBeyondMemory, ::testing::ValuesIn(hugeRequests),
                         CaseName());

} // namespace
