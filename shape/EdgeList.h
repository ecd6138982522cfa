#pragma once

#include <cstdint>
#include <vector>

// The unique undirected edges of faces of `corners` corners each, given as packed 0-based vertex
// indices: pairs, smaller index first, ordered by the smaller index and then by first
// appearance. Only corner counts of 3 and 4 make faces: any other count gives no edges, and so
// does a last face with fewer corners. Edges at an index outside 0 ... vertexCount - 1 are left
// out. Throws std::bad_alloc when the lists do not fit in memory.
std::vector<std::int32_t> zq_BuildEdgeList(const std::vector<std::int32_t>& faceIndices,
                                           std::int32_t corners, std::int32_t vertexCount);
