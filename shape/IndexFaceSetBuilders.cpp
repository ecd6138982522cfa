/*
 * Generates the two ready-made shapes, a box and a triangulated sphere, from fixed tables and
 * trigonometry. The box is assembled in a temporary set and swapped in, so a refusal or a lack of
 * memory leaves the previous shape as it was. The sphere is written out as a list of positions and
 * a list of 1-based faces and then handed to buildMesh, which checks them and derives edges and
 * normals.
 */
#include "shape/IndexFaceSet.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

namespace {

constexpr double pi = 3.141592653589793;

// Vertex IDs, face order and winding are fixed: faces and vertices are addressed by ID
// elsewhere, and the winding decides which way the normals point.
constexpr double unitBlock[8][3] = {
    {+0.5, +0.5, +0.5}, {-0.5, +0.5, +0.5}, {+0.5, -0.5, +0.5}, {-0.5, -0.5, +0.5},
    {+0.5, +0.5, -0.5}, {-0.5, +0.5, -0.5}, {+0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};
// Each row runs counter-clockwise seen from outside: on +z, corners 0, 1, 3, 2 go upper right,
// upper left, lower left, lower right.
constexpr std::int32_t blockFaces[6][4] = {
    {0, 1, 3, 2}, // +z
    {4, 6, 7, 5}, // -z
    {2, 6, 4, 0}, // +x
    {1, 5, 7, 3}, // -x
    {0, 4, 5, 1}, // +y
    {2, 3, 7, 6}, // -y
};

} // namespace

void zq_IndexFaceSet::makeBlock(double width, double height, double depth) {
    buildBlock(width, height, depth);
}

// All eight corners are checked before anything is allocated, so an oversized dimension is refused
// while the current shape is still untouched.
bool zq_IndexFaceSet::buildBlock(double width, double height, double depth) {
    zq_Vector corners[8];
    for (std::size_t vertex = 0; vertex < 8; ++vertex) {
        corners[vertex] = zq_Vector(unitBlock[vertex][0] * width, unitBlock[vertex][1] * height,
                                    unitBlock[vertex][2] * depth);
        if (!fitsFloat(corners[vertex]))
            return false;
    }
    return guarded("makeBlock", [&] {
        zq_IndexFaceSet built;
        built.allocateArrays(6, 4, 8);
        for (std::size_t vertex = 0; vertex < 8; ++vertex)
            built.positions[vertex] = corners[vertex];
        for (std::size_t face = 0; face < 6; ++face)
            for (std::size_t corner = 0; corner < 4; ++corner)
                built.faceIndices[face * 4 + corner] = blockFaces[face][corner];
        built.buildEdgeList();
        built.modified = modified; // as after allocate, which leaves the flag alone
        // From here nothing can throw. The former arrays end up in the temporary and are freed
        // with it.
        swapGeometry(built);
        return true;
    });
}

void zq_IndexFaceSet::makeSphere(std::int32_t division, double radius) {
    guarded("makeSphere", [&] {
        buildSphere(division, radius);
        return true;
    });
}

void zq_IndexFaceSet::buildSphere(std::int32_t division, double radius) {
    if (division < 1 || !fitsFloat(zq_Vector(radius, radius, radius)))
        return;
    // Any division above 2^20 overflows the counts anyway; the bound keeps the 64-bit
    // arithmetic below exact.
    if (division > (1 << 20))
        return;
    const std::int64_t d = division;
    const std::int64_t ringSize = 4 * d;
    const std::int64_t rings = 2 * d - 1;
    // The 2 stands for the poles. Division 1 gives one ring of 4, so 6 vertices and 8 faces;
    // division 2 gives three rings of 8, so 26 vertices and 48 faces.
    const std::int64_t sphereVertices = ringSize * rings + 2;
    const std::int64_t sphereFaces = 8 * d * rings;
    // The index count is the largest of the counts, so it sets the limit: division 6688 still
    // fits, 6689 does not.
    if (sphereFaces * 3 > std::numeric_limits<std::int32_t>::max())
        return;

    const auto m = static_cast<std::int32_t>(ringSize);
    const auto southPole = static_cast<std::int32_t>(sphereVertices - 1);
    std::vector<zq_Vector> spherePositions(static_cast<std::size_t>(sphereVertices));
    spherePositions.front() = zq_Vector(0.0, radius, 0.0);
    spherePositions.back() = zq_Vector(0.0, -radius, 0.0);
    for (std::int32_t ring = 0; ring < rings; ++ring) {
        // Rings exclude the poles, hence ring + 1: with division 2 the rings lie at 45, 90 and 135
        // degrees from the north pole.
        const double polar = (ring + 1) * pi / (2.0 * division);
        const double ringRadius = radius * std::sin(polar);
        const double y = radius * std::cos(polar);
        for (std::int32_t column = 0; column < m; ++column) {
            const double azimuth = column * pi / (2.0 * division);
            spherePositions[1 + static_cast<std::size_t>(ring) * static_cast<std::size_t>(m) +
                            static_cast<std::size_t>(column)] =
                zq_Vector(ringRadius * std::cos(azimuth), y, ringRadius * std::sin(azimuth));
        }
    }

    // Faces of 1-based IDs, as buildMesh takes them.
    std::vector<std::vector<std::int32_t>> faces;
    faces.reserve(static_cast<std::size_t>(sphereFaces));
    // Wraps the last column back to column 0, which closes each ring without a duplicated seam
    // vertex.
    const auto next = [m](std::int32_t column) { return (column + 1) % m; };
    const auto first = [m](std::int32_t ring) { return 1 + ring * m; };
    const auto addFace = [&faces](std::int32_t a, std::int32_t b, std::int32_t c) {
        faces.push_back({a + 1, b + 1, c + 1});
    };
    for (std::int32_t column = 0; column < m; ++column)
        addFace(0, first(0) + next(column), first(0) + column);
    const std::int32_t lastRing = static_cast<std::int32_t>(rings) - 1;
    // Column and next column trade places compared with the north cap, which keeps these faces
    // wound outwards too.
    for (std::int32_t column = 0; column < m; ++column)
        addFace(southPole, first(lastRing) + column, first(lastRing) + next(column));
    // Each cell between two rings is split along the diagonal from a to b + m. With division 1
    // there is a single ring, so the loop does not run and the caps meet at the equator.
    for (std::int32_t band = 0; band < lastRing; ++band) {
        for (std::int32_t column = 0; column < m; ++column) {
            const std::int32_t a = first(band) + column;
            const std::int32_t b = first(band) + next(column);
            addFace(a, b, b + m);
            addFace(a, b + m, a + m);
        }
    }

    buildMesh(&spherePositions, &faces, nullptr, true);
}
