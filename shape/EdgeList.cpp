/*
 * Collects each edge of a triangle or quadrilateral mesh once, however many faces share it. Every
 * edge is filed under its smaller vertex index, which makes both directions of travel look the
 * same. The per-vertex lists are then written out as one flat array of pairs.
 */
#include "shape/EdgeList.h"

#include <algorithm>
#include <cstddef>

std::vector<std::int32_t> zq_BuildEdgeList(const std::vector<std::int32_t>& faceIndices,
                                           std::int32_t corners, std::int32_t vertexCount) {
    std::vector<std::int32_t> edges;
    // Without a face kind there are no faces: stepping through the indices by zero corners
    // would never end.
    if ((corners != 3 && corners != 4) || vertexCount <= 0)
        return edges;
    const auto cornerCount = static_cast<std::size_t>(corners);
    // Integer division drops an incomplete last face: 10 indices with 4 corners give 8.
    const std::size_t wholeFaces = faceIndices.size() / cornerCount * cornerCount;
    std::vector<std::vector<std::int32_t>> higherNeighbours(static_cast<std::size_t>(vertexCount));
    std::size_t edgeCount = 0;
    for (std::size_t first = 0; first < wholeFaces; first += cornerCount) {
        for (std::size_t k = 0; k < cornerCount; ++k) {
            const std::int32_t a = faceIndices[first + k];
            // The modulo joins the last corner back to the first, closing the face.
            const std::int32_t b = faceIndices[first + (k + 1) % cornerCount];
            const std::int32_t low = std::min(a, b);
            const std::int32_t high = std::max(a, b);
            if (low < 0 || high >= vertexCount)
                continue;
            std::vector<std::int32_t>& list = higherNeighbours[static_cast<std::size_t>(low)];
            // Faces {0,1,2} and {2,1,3} both contain edge 1-2; the second finds 2 already listed
            // under 1.
            if (std::find(list.begin(), list.end(), high) == list.end()) {
                list.push_back(high);
                ++edgeCount;
            }
        }
    }
    edges.reserve(2 * edgeCount);
    for (std::size_t low = 0; low < higherNeighbours.size(); ++low) {
        for (const std::int32_t high : higherNeighbours[low]) {
            edges.push_back(static_cast<std::int32_t>(low));
            edges.push_back(high);
        }
    }
    return edges;
}
