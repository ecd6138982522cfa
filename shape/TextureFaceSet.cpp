#include "shape/TextureFaceSet.h"

#include "window/Report.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr double pi = 3.141592653589793;

// The four corners of a face, in stored order, as picture positions seen from outside the
// block: see the plain block's corner table.
constexpr zq_TexCoord blockCorners[6][4] = {
    {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, // +z: corners 0, 1, 3, 2
    {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, // -z: 4, 6, 7, 5
    {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, // +x: 2, 6, 4, 0
    {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, // -x: 1, 5, 7, 3
    {{1, 1}, {1, 0}, {0, 0}, {0, 1}}, // +y: 0, 4, 5, 1
    {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, // -y: 2, 3, 7, 6
};

} // namespace

zq_TextureFaceSet::zq_TextureFaceSet() {
    setObjectType(ZQ_TYPE_TEXTUREFACESET);
}

bool zq_TextureFaceSet::setTexCoord(std::int32_t vertexID, double s, double t, std::int32_t order) {
    const std::int64_t index = static_cast<std::int64_t>(vertexID) - order;
    if (index < 0 || index >= static_cast<std::int64_t>(texCoords.size())) {
        zq_ReportError("zq_TextureFaceSet", "setTexCoord", 1, "Vertex ID Error.");
        return false;
    }
    const zq_TexCoord coordinate{static_cast<float>(s), static_cast<float>(t)};
    if (!std::isfinite(coordinate.s) || !std::isfinite(coordinate.t)) {
        zq_ReportError("zq_TextureFaceSet", "setTexCoord", 2, "Texture Coordinate Error.");
        return false;
    }
    texCoords[static_cast<std::size_t>(index)] = coordinate;
    return true;
}

bool zq_TextureFaceSet::hasTexCoords() const {
    return getVertexCount() > 0 && texCoords.size() == static_cast<std::size_t>(getVertexCount());
}

bool zq_TextureFaceSet::buildMesh(const std::vector<zq_Vector>* vertexPositions,
                                  const std::vector<std::vector<std::int32_t>>* faces,
                                  const std::vector<std::int32_t>* materialIDs, bool flag) {
    if (!zq_IndexFaceSet::buildMesh(vertexPositions, faces, materialIDs, flag))
        return false;
    try {
        texCoords.assign(static_cast<std::size_t>(getVertexCount()), zq_TexCoord{});
    } catch (const std::bad_alloc&) {
        texCoords.clear();
    }
    return true;
}

void zq_TextureFaceSet::makeBlock(double width, double height, double depth) {
    // The plain block's positions and corners, each face then given vertices of its own. A
    // refused block (sizes beyond the floats, or no memory) leaves the set as it was.
    if (!buildBlock(width, height, depth))
        return;
    zq_Vector corners[6][4];
    for (int face = 0; face < 6; ++face)
        for (int corner = 0; corner < 4; ++corner)
            corners[face][corner] = getVertexPos(getFaceVertexID(face, corner));
    std::vector<zq_Vector> points;
    std::vector<std::vector<std::int32_t>> faces;
    std::vector<zq_TexCoord> coordinates;
    try {
        for (int face = 0; face < 6; ++face) {
            faces.push_back({});
            for (int corner = 0; corner < 4; ++corner) {
                points.push_back(corners[face][corner]);
                faces.back().push_back(static_cast<std::int32_t>(points.size()));
                coordinates.push_back(blockCorners[face][corner]);
            }
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    if (zq_IndexFaceSet::buildMesh(&points, &faces))
        texCoords.swap(coordinates);
    // The plain block leaves its normals to the first draw.
    discardNormals();
}

void zq_TextureFaceSet::makeSphere(std::int32_t division, double radius) {
    if (division < 1 || division > (1 << 20))
        return;
    const std::int64_t d = division;
    const std::int64_t ringSize = 4 * d;
    const std::int64_t rings = 2 * d - 1;
    const std::int64_t columns = ringSize + 1;
    const std::int64_t vertices = 2 * ringSize + rings * columns;
    const std::int64_t sphereFaces = 8 * d * rings;
    if (sphereFaces * 3 > std::numeric_limits<std::int32_t>::max() ||
        vertices > std::numeric_limits<std::int32_t>::max())
        return;
    const auto m = static_cast<std::int32_t>(ringSize);
    // Vertex IDs (0-based): north poles, then the rings of m + 1 columns, then south poles.
    const auto ring = [&](std::int64_t l, std::int64_t column) {
        return static_cast<std::int32_t>(ringSize + l * columns + column);
    };
    const auto southPole = [&](std::int64_t column) {
        return static_cast<std::int32_t>(ringSize + rings * columns + column);
    };
    // s falls as the angle grows from +x towards +z, which reads left to right from outside.
    const auto sAt = [m](double column) { return static_cast<float>(0.75 - column / m); };

    std::vector<zq_Vector> points;
    std::vector<zq_TexCoord> coordinates;
    std::vector<std::vector<std::int32_t>> faces;
    try {
        points.resize(static_cast<std::size_t>(vertices));
        coordinates.resize(static_cast<std::size_t>(vertices));
        for (std::int32_t column = 0; column < m; ++column) {
            points[static_cast<std::size_t>(column)] = zq_Vector(0, radius, 0);
            coordinates[static_cast<std::size_t>(column)] = {sAt(column + 0.5), 0.0f};
            points[static_cast<std::size_t>(southPole(column))] = zq_Vector(0, -radius, 0);
            coordinates[static_cast<std::size_t>(southPole(column))] = {sAt(column + 0.5), 1.0f};
        }
        for (std::int64_t l = 0; l < rings; ++l) {
            const double polar = static_cast<double>(l + 1) * pi / (2.0 * division);
            const double ringRadius = radius * std::sin(polar);
            const double y = radius * std::cos(polar);
            for (std::int32_t column = 0; column <= m; ++column) {
                // The last column is the first again, exactly, so that no crack opens.
                // m is 4 × division, at least 4.
                // NOLINTNEXTLINE(clang-analyzer-core.DivideZero)
                const double azimuth = (column % m) * pi / (2.0 * division);
                const auto at = static_cast<std::size_t>(ring(l, column));
                points[at] =
                    zq_Vector(ringRadius * std::cos(azimuth), y, ringRadius * std::sin(azimuth));
                coordinates[at] = {sAt(column), static_cast<float>(polar / pi)};
            }
        }
        faces.reserve(static_cast<std::size_t>(sphereFaces));
        const auto addFace = [&faces](std::int32_t a, std::int32_t b, std::int32_t c) {
            faces.push_back({a + 1, b + 1, c + 1});
        };
        for (std::int32_t column = 0; column < m; ++column)
            addFace(column, ring(0, column + 1), ring(0, column));
        for (std::int32_t column = 0; column < m; ++column)
            addFace(southPole(column), ring(rings - 1, column), ring(rings - 1, column + 1));
        for (std::int64_t l = 0; l + 1 < rings; ++l) {
            for (std::int32_t column = 0; column < m; ++column) {
                const std::int32_t a = ring(l, column);
                const std::int32_t b = ring(l, column + 1);
                addFace(a, b, ring(l + 1, column + 1));
                addFace(a, ring(l + 1, column + 1), ring(l + 1, column));
            }
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!zq_IndexFaceSet::buildMesh(&points, &faces))
        return;
    texCoords.swap(coordinates);
    // Repeated seam and pole vertices each see only some of their faces; the sphere's own
    // normal is what they all stand for.
    if (radius != 0) {
        for (std::int64_t vertex = 0; vertex < vertices; ++vertex) {
            const auto id = static_cast<std::int32_t>(vertex);
            setVertexNormal(id, getVertexPos(id) / radius);
        }
    }
}
