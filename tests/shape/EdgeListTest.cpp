/*
 * Runs zq_BuildEdgeList over a table of index arrays and compares the whole result, so that
 * content and order are both fixed. An edge list is flat: two indices for each edge, the smaller
 * one first.
 */
#include "shape/EdgeList.h"

#include "tests/support/CaseName.h"
#include "tests/support/HostileValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Indices = std::vector<std::int32_t>;

struct EdgeCase {
    const char* name;
    Indices faceIndices;
    std::int32_t corners;
    std::int32_t vertexCount;
    Indices edges;
};

class EdgeList : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeList, ListsEachUndirectedEdgeOnceBySmallerIndexThenFirstAppearance) {
    const EdgeCase& row = GetParam();
    EXPECT_EQ(zq_BuildEdgeList(row.faceIndices, row.corners, row.vertexCount), row.edges);
}

// In the second row, face (0, 1, 2) brings 0-1, 1-2 and 2-0, and face (2, 1, 3) brings 2-1 again,
// 1-3 and 3-2. Grouped by the smaller index that is 0-1, 0-2, 1-2, 1-3, 2-3.
const EdgeCase edgeCases[] = {
    {"OneTriangle", {0, 1, 2}, 3, 3, {0, 1, 0, 2, 1, 2}},
    {"TwoTrianglesShareAnEdge", {0, 1, 2, 2, 1, 3}, 3, 4, {0, 1, 0, 2, 1, 2, 1, 3, 2, 3}},
    {"EqualSmallerIndexInOrderOfAppearance",
     {0, 3, 1, 0, 1, 2},
     3,
     4,
     {0, 3, 0, 1, 0, 2, 1, 3, 1, 2}},
    {"OneQuadrilateral", {0, 1, 2, 3}, 4, 4, {0, 1, 0, 3, 1, 2, 2, 3}},
    {"FaceOfOneVertexHasItsOwnEdge", {0, 0, 0}, 3, 3, {0, 0}},
    // Stepping by zero corners never reached the end of the indices.
    {"NoFaceKindHasNoFaces", {0, 1, 2}, 0, 3, {}},
    {"CornerCountsOtherThanThreeOrFourHaveNoFaces", {0, 1, 2, 0, 1}, 5, 3, {}},
    {"NegativeCornerCount", {0, 1, 2}, smallestInt, 3, {}},
    {"ALastFaceCutShortIsLeftOut", {0, 1, 2, 1, 2}, 3, 3, {0, 1, 0, 2, 1, 2}},
    {"IndicesOutsideTheVerticesAreLeftOut", {0, 1, 7, -1, 1, 2}, 3, 3, {0, 1, 1, 2}},
    {"NoVertices", {0, 1, 2}, 3, 0, {}},
    {"NegativeVertexCount", {0, 1, 2}, 3, smallestInt, {}},
    {"NoIndices", {}, 4, 10, {}},
};
INSTANTIATE_TEST_SUITE_P(Faces, EdgeList, ::testing::ValuesIn(edgeCases), CaseName());

} // namespace
