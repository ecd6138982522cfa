// Indexed face sets built from fuzzed positions, face lists and material IDs, then edited and
// updated as the drawers do. A build that succeeds must leave only indices inside the arrays.
#include "shape/EdgeList.h"
#include "shape/IndexFaceSet.h"
#include "tests/fuzz/FuzzBytes.h"

#include <cstdint>
#include <vector>

namespace {

// A vertex ID: mostly a valid 1-based one or one just outside, sometimes anything at all.
std::int32_t vertexID(FuzzBytes& input, std::size_t positions) {
    if (input.next<std::uint8_t>() % 4 == 0)
        return input.next<std::int32_t>();
    return static_cast<std::int32_t>(input.inRange(0, static_cast<std::int64_t>(positions) + 1));
}

// Any double, NaN and infinities included.
zq_Vector anyVector(FuzzBytes& input) {
    const double x = input.next<double>();
    const double y = input.next<double>();
    return zq_Vector(x, y, input.next<double>());
}

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void checkIndices(const zq_IndexFaceSet& set) {
    const std::int32_t vertices = set.getVertexCount();
    for (const std::int32_t index : set.getFaceIndices())
        check(index >= 0 && index < vertices);
    for (const std::int32_t index : set.getEdges())
        check(index >= 0 && index < vertices);
    check(set.getFaceIndices().size() == static_cast<std::size_t>(set.getFaceCount()) *
                                             static_cast<std::size_t>(set.getCornerCount()));
    check(set.getPositions().size() == static_cast<std::size_t>(vertices));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes input(data, size);
    zq_IndexFaceSet set;
    if (input.next<std::uint8_t>() % 2 == 0) {
        // The builders' path: sizes first, the faces all vertex 0. The counts stay small: huge
        // ones only exhaust memory.
        set.allocate(static_cast<std::int32_t>(input.inRange(-2, 300)),
                     static_cast<std::int32_t>(input.inRange(2, 5)),
                     static_cast<std::int32_t>(input.inRange(-2, 300)));
        set.buildEdges();
        checkIndices(set);
    }
    std::vector<zq_Vector> positions(static_cast<std::size_t>(input.inRange(0, 64)));
    for (zq_Vector& position : positions)
        position = anyVector(input);
    std::vector<std::vector<std::int32_t>> faces(static_cast<std::size_t>(input.inRange(0, 64)));
    const auto corners = static_cast<std::size_t>(input.inRange(0, 5));
    for (std::vector<std::int32_t>& face : faces) {
        face.resize(input.next<std::uint8_t>() % 16 == 0
                        ? static_cast<std::size_t>(input.inRange(0, 5))
                        : corners);
        for (std::int32_t& id : face)
            id = vertexID(input, positions.size());
    }
    std::vector<std::int32_t> materials(static_cast<std::size_t>(input.inRange(0, 65)));
    for (std::int32_t& id : materials)
        id = input.next<std::int32_t>();

    set.buildMesh(&positions, &faces, input.next<std::uint8_t>() % 2 ? &materials : nullptr);
    checkIndices(set);
    set.buildEdges();
    checkIndices(set);
    while (input.restSize() > 0) {
        const auto id = static_cast<std::int32_t>(input.inRange(-2, 70));
        switch (input.next<std::uint8_t>() % 6) {
        case 0:
            set.setVertexPos(id, anyVector(input), static_cast<std::int32_t>(input.inRange(-1, 1)));
            break;
        case 1:
            set.updateFaceNormals();
            break;
        case 2:
            set.updateVertexNormals();
            break;
        case 3:
            set.getFaceVertices(id);
            set.getFaceVertexID(id, static_cast<std::int32_t>(input.inRange(-1, 4)));
            break;
        case 4:
            set.setFaceMaterialID(id, input.next<std::int32_t>());
            break;
        default:
            set.getFaceNormal(id, 1);
            set.getVertexNormal(id, 0);
            break;
        }
    }
    set.updateVertexNormals();
    checkIndices(set);

    // The edge list alone, from the face indices the set ended with and a fuzzed corner count
    // and vertex count: it ends, and every edge lies inside the vertices it was given.
    FuzzBytes again(data, size); // the input once more from its start
    const auto edgeCorners = static_cast<std::int32_t>(again.inRange(-1, 5));
    const auto edgeVertices = static_cast<std::int32_t>(again.inRange(-1, 70));
    for (const std::int32_t index :
         zq_BuildEdgeList(set.getFaceIndices(), edgeCorners, edgeVertices))
        check(index >= 0 && index < edgeVertices);
    return 0;
}
