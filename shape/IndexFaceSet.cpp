#include "shape/IndexFaceSet.h"

#include "shape/EdgeList.h"
#include "window/Report.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

namespace {

constexpr std::int64_t maxInt32 = std::numeric_limits<std::int32_t>::max();

// Empties the array and gives its memory back: a block built over a large sphere should not
// keep the sphere's allocations.
template <typename T> void release(std::vector<T>& array) {
    std::vector<T>().swap(array);
}

std::size_t toIndex(std::int32_t id) {
    return static_cast<std::size_t>(id);
}

// Index id - order when it lies in 0 ... size - 1, else -1; in 64 bits so that no ID and order
// can overflow.
std::int64_t indexIn(std::int32_t id, std::int32_t order, std::size_t size) {
    const std::int64_t index = static_cast<std::int64_t>(id) - order;
    return index >= 0 && index < static_cast<std::int64_t>(size) ? index : -1;
}

} // namespace

// Every operation that allocates builds what it needs first and replaces the old arrays only when
// all of it exists, so that a lack of memory leaves the set as it was and is reported once, by
// the operation that was called.
void zq_IndexFaceSet::reportOutOfMemory(const char* method) {
    zq_ReportError("zq_IndexFaceSet", method, 1, "Memory Allocation Error.");
}

// Positions and normals are kept as floats: a NaN, or a value that would become infinite there,
// would spread through every normal.
bool zq_IndexFaceSet::fitsFloat(const zq_Vector& v) {
    constexpr double limit = std::numeric_limits<float>::max();
    return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

zq_IndexFaceSet::zq_IndexFaceSet() {
    setObjectType(ZQ_TYPE_INDEXFACESET);
    attachPalette(&palette);
}

bool zq_IndexFaceSet::allocate(std::int32_t newFaceCount, std::int32_t corners,
                               std::int32_t newVertexCount) {
    return guarded("allocate",
                   [&] { return allocateArrays(newFaceCount, corners, newVertexCount); });
}

bool zq_IndexFaceSet::allocateArrays(std::int32_t newFaceCount, std::int32_t corners,
                                     std::int32_t newVertexCount) {
    if (newFaceCount <= 0 || (corners != 3 && corners != 4) || newVertexCount < 3)
        return false;
    // The index array's length must stay a valid 32-bit count for glDrawElements.
    if (static_cast<std::int64_t>(newFaceCount) * corners > maxInt32)
        return false;

    std::vector<zq_FVector> newPositions(toIndex(newVertexCount));
    std::vector<std::int32_t> newFaceIndices(toIndex(newFaceCount) * toIndex(corners), 0);
    std::vector<std::uint8_t> newMovedMarks(toIndex(newVertexCount), 0);
    std::vector<std::int32_t> newFaceMaterialIDs(toIndex(newFaceCount), -1);

    release(vertexNormals);
    release(faceNormals);
    release(edges);
    release(adjacency);
    release(vertexDirty);
    release(faceDirty);
    release(movedVertices);
    release(dirtyVertices);
    positions.swap(newPositions);
    faceIndices.swap(newFaceIndices);
    movedMarks.swap(newMovedMarks);
    faceMaterialIDs.swap(newFaceMaterialIDs);
    faceKind = corners == 3 ? 1 : 2;
    vertexCount = newVertexCount;
    faceCount = newFaceCount;
    perFaceMaterials = false;
    boundsKnown = false;
    geometryChanged();
    return true;
}

bool zq_IndexFaceSet::getBoundingSphere(zq_Vector& centre, double& radius) const {
    if (positions.empty())
        return false;
    if (!boundsKnown) {
        zq_Vector low = positions.front();
        zq_Vector high = low;
        for (const zq_FVector& p : positions) {
            low = zq_Vector(std::min<double>(low.x, p.x), std::min<double>(low.y, p.y),
                            std::min<double>(low.z, p.z));
            high = zq_Vector(std::max<double>(high.x, p.x), std::max<double>(high.y, p.y),
                             std::max<double>(high.z, p.z));
        }
        boundsCentre = (low + high) * 0.5;
        double largest = 0.0;
        for (const zq_FVector& p : positions)
            largest = std::max(largest, (zq_Vector(p) - boundsCentre).lengthSquared());
        boundsRadius = std::sqrt(largest);
        // std::min and std::max pass a NaN by, so every coordinate is looked at.
        boundsFinite = std::isfinite(boundsRadius);
        for (const zq_FVector& p : positions)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                boundsFinite = false;
        boundsKnown = true;
    }
    if (!boundsFinite)
        return false;
    centre = boundsCentre;
    radius = boundsRadius;
    return true;
}

void zq_IndexFaceSet::swapGeometry(zq_IndexFaceSet& other) noexcept {
    geometryChanged();
    positions.swap(other.positions);
    vertexNormals.swap(other.vertexNormals);
    faceNormals.swap(other.faceNormals);
    faceIndices.swap(other.faceIndices);
    edges.swap(other.edges);
    adjacency.swap(other.adjacency);
    std::swap(modified, other.modified);
    vertexDirty.swap(other.vertexDirty);
    faceDirty.swap(other.faceDirty);
    movedVertices.swap(other.movedVertices);
    faceMaterialIDs.swap(other.faceMaterialIDs);
    std::swap(perFaceMaterials, other.perFaceMaterials);
    std::swap(vertexCount, other.vertexCount);
    std::swap(faceCount, other.faceCount);
    std::swap(faceKind, other.faceKind);
    dirtyVertices.swap(other.dirtyVertices);
    movedMarks.swap(other.movedMarks);
    std::swap(boundsKnown, other.boundsKnown);
    std::swap(boundsFinite, other.boundsFinite);
    std::swap(boundsCentre, other.boundsCentre);
    std::swap(boundsRadius, other.boundsRadius);
}

bool zq_IndexFaceSet::buildMesh(const std::vector<zq_Vector>* vertexPositions,
                                const std::vector<std::vector<std::int32_t>>* faces,
                                const std::vector<std::int32_t>* materialIDs, bool) {
    if (!vertexPositions || !faces)
        return false;
    if (faces->empty())
        return true;
    const std::size_t corners = faces->front().size();
    if (corners != 3 && corners != 4)
        return false;
    if (vertexPositions->size() > static_cast<std::size_t>(maxInt32) ||
        faces->size() > static_cast<std::size_t>(maxInt32))
        return false;
    // Every ID is checked before anything changes, so that a bad list neither indexes outside
    // the positions later nor leaves a half-built set behind.
    const auto lastID = static_cast<std::int64_t>(vertexPositions->size());
    for (const std::vector<std::int32_t>& face : *faces) {
        if (face.size() != corners)
            return false;
        for (const std::int32_t id : face)
            if (id < 1 || id > lastID)
                return false;
    }
    for (const zq_Vector& position : *vertexPositions)
        if (!fitsFloat(position))
            return false;

    return guarded("buildMesh", [&] {
        zq_IndexFaceSet built;
        if (!built.allocateArrays(static_cast<std::int32_t>(faces->size()),
                                  static_cast<std::int32_t>(corners),
                                  static_cast<std::int32_t>(vertexPositions->size())))
            return false;
        std::copy(vertexPositions->begin(), vertexPositions->end(), built.positions.begin());
        std::size_t entry = 0;
        for (const std::vector<std::int32_t>& face : *faces)
            for (const std::int32_t id : face)
                built.faceIndices[entry++] = id - 1;

        built.buildEdgeList();
        built.refreshVertexNormals();

        if (materialIDs && materialIDs->size() == faces->size()) {
            built.faceMaterialIDs = *materialIDs;
            built.perFaceMaterials = true;
        }
        swapGeometry(built);
        return true;
    });
}

void zq_IndexFaceSet::buildEdges() {
    guarded("buildEdges", [this] {
        buildEdgeList();
        return true;
    });
}

void zq_IndexFaceSet::buildEdgeList() {
    std::vector<std::int32_t> newEdges =
        zq_BuildEdgeList(faceIndices, getCornerCount(), getVertexCount());
    edges.swap(newEdges);
}

std::int32_t zq_IndexFaceSet::getCornerCount() const {
    switch (faceKind) {
    case 1:
        return 3;
    case 2:
        return 4;
    default:
        return 0;
    }
}

zq_Vector zq_IndexFaceSet::getVertexPos(std::int32_t vertexID) const {
    const std::int64_t index = indexIn(vertexID, 0, positions.size());
    return index < 0 ? zq_Vector() : zq_Vector(positions[static_cast<std::size_t>(index)]);
}

std::int32_t zq_IndexFaceSet::getFaceVertexID(std::int32_t faceID, std::int32_t corner) const {
    const std::int32_t corners = getCornerCount();
    if (corners == 0 || faceID < 0 || faceID >= faceCount || corner < 0 || corner >= corners)
        return -1;
    return faceIndices[toIndex(faceID) * toIndex(corners) + toIndex(corner)];
}

std::vector<std::int32_t> zq_IndexFaceSet::getFaceVertices(std::int32_t faceID) const {
    const std::int32_t corners = getCornerCount();
    if (corners == 0 || faceID < 0 || faceID >= faceCount)
        return {};
    const auto first = faceIndices.begin() + static_cast<std::ptrdiff_t>(faceID) * corners;
    std::vector<std::int32_t> vertices;
    guarded("getFaceVertices", [&] {
        vertices.assign(first, first + corners);
        return true;
    });
    return vertices;
}

zq_Vector zq_IndexFaceSet::getFaceNormal(std::int32_t faceID, std::int32_t order) const {
    const std::int64_t index = indexIn(faceID, order, faceNormals.size());
    return index < 0 ? zq_Vector() : zq_Vector(faceNormals[static_cast<std::size_t>(index)]);
}

zq_Vector zq_IndexFaceSet::getVertexNormal(std::int32_t vertexID, std::int32_t order) const {
    const std::int64_t index = indexIn(vertexID, order, vertexNormals.size());
    return index < 0 ? zq_Vector() : zq_Vector(vertexNormals[static_cast<std::size_t>(index)]);
}

std::int32_t zq_IndexFaceSet::getFaceMaterialID(std::int32_t faceID) const {
    const std::int64_t index = indexIn(faceID, 0, faceMaterialIDs.size());
    return index < 0 ? -1 : faceMaterialIDs[static_cast<std::size_t>(index)];
}

bool zq_IndexFaceSet::setVertexPos(std::int32_t vertexID, const zq_Vector& position,
                                   std::int32_t order) {
    const std::int64_t index = indexIn(vertexID, order, positions.size());
    if (index < 0 || !fitsFloat(position))
        return false;
    const auto vertex = static_cast<std::size_t>(index);
    // The mark makes "unless already listed" O(1) when many vertices move between updates.
    if (!movedMarks[vertex]) {
        if (!guarded("setVertexPos", [&] {
                movedVertices.push_back(static_cast<std::int32_t>(index));
                return true;
            }))
            return false;
        movedMarks[vertex] = 1;
    }
    positions[vertex] = position;
    geometryChanged();
    modified = true;
    boundsKnown = false;
    return true;
}

bool zq_IndexFaceSet::setFaceNormal(std::int32_t faceID, const zq_Vector& normal,
                                    std::int32_t order) {
    const std::int64_t index = indexIn(faceID, order, faceNormals.size());
    if (index < 0 || !fitsFloat(normal))
        return false;
    faceNormals[static_cast<std::size_t>(index)] = normal;
    return true;
}

bool zq_IndexFaceSet::setVertexNormal(std::int32_t vertexID, const zq_Vector& normal,
                                      std::int32_t order) {
    const std::int64_t index = indexIn(vertexID, order, vertexNormals.size());
    if (index < 0 || !fitsFloat(normal))
        return false;
    vertexNormals[static_cast<std::size_t>(index)] = normal;
    geometryChanged();
    return true;
}

bool zq_IndexFaceSet::setFaceMaterialID(std::int32_t faceID, std::int32_t id) {
    const std::int64_t index = indexIn(faceID, 0, faceMaterialIDs.size());
    if (index < 0)
        return false;
    faceMaterialIDs[static_cast<std::size_t>(index)] = id;
    perFaceMaterials = true;
    return true;
}

void zq_IndexFaceSet::buildAdjacency() {
    std::vector<std::vector<std::int32_t>> table(toIndex(getVertexCount()));
    const auto corners = toIndex(getCornerCount());
    if (corners == 0)
        return; // a set without a face kind has no faces
    for (std::size_t entry = 0; entry < faceIndices.size(); ++entry)
        table[toIndex(faceIndices[entry])].push_back(static_cast<std::int32_t>(entry / corners));
    adjacency.swap(table);
}

zq_Vector zq_IndexFaceSet::computeFaceNormal(std::int32_t faceID) const {
    const std::size_t corners = toIndex(getCornerCount());
    const std::size_t first = toIndex(faceID) * corners;
    const auto corner = [&](std::size_t k) {
        return zq_Vector(positions[toIndex(faceIndices[first + k])]);
    };
    zq_Vector normal;
    if (corners == 3) {
        const zq_Vector p0 = corner(0), p1 = corner(1), p2 = corner(2);
        normal = (p1 - p0) ^ (p2 - p1);
    } else {
        const zq_Vector p[4] = {corner(0), corner(1), corner(2), corner(3)};
        // Corner vectors in the order 1, 2, 3, 0; a bent or concave quadrilateral has corners
        // that turn the other way, and flipping them keeps them from cancelling the rest.
        zq_Vector turns[4];
        zq_Vector sum;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t i = (k + 1) % 4;
            turns[k] = (p[i] - p[(i + 3) % 4]) ^ (p[(i + 1) % 4] - p[i]);
            sum += turns[k];
        }
        for (const zq_Vector& turn : turns)
            normal += turn * sum < 0.0 ? -turn : turn;
    }
    normal.normalize(); // a degenerate face keeps its (near) zero vector
    return normal;
}

void zq_IndexFaceSet::markVertexDirty(std::int32_t vertexID) {
    std::uint8_t& flag = vertexDirty[toIndex(vertexID)];
    if (!flag) {
        flag = 1;
        dirtyVertices.push_back(vertexID); // within the capacity reserved with the vertex cache
    }
}

void zq_IndexFaceSet::recomputeFace(std::int32_t faceID) {
    std::uint8_t& flag = faceDirty[toIndex(faceID)];
    if (!flag)
        return;
    faceNormals[toIndex(faceID)] = computeFaceNormal(faceID);
    flag = 0;
    if (!vertexNormals.empty()) {
        const std::int32_t corners = getCornerCount();
        for (std::int32_t k = 0; k < corners; ++k)
            markVertexDirty(faceIndices[toIndex(faceID) * toIndex(corners) + toIndex(k)]);
    }
}

void zq_IndexFaceSet::computeAllFaceNormals() {
    std::vector<zq_FVector> normals(toIndex(faceCount));
    std::vector<std::uint8_t> flags(toIndex(faceCount), 1);
    faceNormals.swap(normals);
    faceDirty.swap(flags);
    for (std::int32_t face = 0; face < faceCount; ++face)
        recomputeFace(face);
    modified = false;
}

void zq_IndexFaceSet::computeAllVertexNormals() {
    if (faceNormals.empty())
        computeAllFaceNormals();
    std::vector<zq_FVector> normals(toIndex(vertexCount));
    std::vector<std::uint8_t> flags(toIndex(vertexCount), 0);
    // Room for every vertex, so that marking vertices dirty during an update never allocates.
    std::vector<std::int32_t> dirtyList;
    dirtyList.reserve(toIndex(vertexCount));

    // Every face adds its unit normal once per corner, unweighted.
    std::vector<zq_Vector> sums(toIndex(vertexCount));
    const auto corners = toIndex(getCornerCount());
    for (std::size_t entry = 0; corners > 0 && entry < faceIndices.size(); ++entry)
        sums[toIndex(faceIndices[entry])] += zq_Vector(faceNormals[entry / corners]);
    for (std::size_t vertex = 0; vertex < sums.size(); ++vertex) {
        sums[vertex].normalize();
        normals[vertex] = sums[vertex];
    }
    vertexNormals.swap(normals);
    geometryChanged();
    vertexDirty.swap(flags);
    dirtyVertices.swap(dirtyList);
}

void zq_IndexFaceSet::discardNormals() {
    release(faceNormals);
    release(vertexNormals);
    geometryChanged();
    release(faceDirty);
    release(vertexDirty);
    release(dirtyVertices);
}

void zq_IndexFaceSet::updateFaceNormals() {
    guarded("updateFaceNormals", [this] {
        refreshFaceNormals();
        return true;
    });
}

void zq_IndexFaceSet::updateVertexNormals() {
    guarded("updateVertexNormals", [this] {
        refreshVertexNormals();
        return true;
    });
}

void zq_IndexFaceSet::refreshFaceNormals() {
    if (faceCount < 0)
        return;
    if (faceNormals.empty()) {
        computeAllFaceNormals();
        return;
    }
    if (!modified)
        return;
    if (adjacency.empty())
        buildAdjacency();

    // Raising every face flag before the pass only means "not yet recomputed in this pass": the
    // pass reaches nothing but the faces around moved vertices, so raising just their flags
    // recomputes the same faces, each once, and sets the same vertex flags without touching
    // every face. The other flags stay 0, which is also true: their normals are current.
    for (const std::int32_t vertex : movedVertices)
        for (const std::int32_t face : adjacency[toIndex(vertex)])
            faceDirty[toIndex(face)] = 1;
    for (const std::int32_t vertex : movedVertices)
        for (const std::int32_t face : adjacency[toIndex(vertex)])
            recomputeFace(face);

    for (const std::int32_t vertex : movedVertices)
        movedMarks[toIndex(vertex)] = 0;
    movedVertices.clear();
    modified = false;
}

void zq_IndexFaceSet::refreshVertexNormals() {
    if (faceCount < 0)
        return;
    if (vertexNormals.empty()) {
        computeAllVertexNormals();
        return;
    }
    // Deliberately before anything else: vertices flagged by an updateFaceNormals made for flat
    // drawing wait until something moves again, so that an unchanged set costs one test.
    if (!modified)
        return;
    refreshFaceNormals();
    if (faceKind != 1 && faceKind != 2)
        return;
    if (adjacency.empty())
        buildAdjacency();

    // The flagged vertices are listed as they are flagged, so the pass visits only them, in
    // increasing ID order as a scan of the flags would.
    std::sort(dirtyVertices.begin(), dirtyVertices.end());
    if (!dirtyVertices.empty())
        geometryChanged();
    for (const std::int32_t vertex : dirtyVertices) {
        zq_Vector sum;
        for (const std::int32_t face : adjacency[toIndex(vertex)])
            sum += zq_Vector(faceNormals[toIndex(face)]);
        sum.normalize();
        vertexNormals[toIndex(vertex)] = sum;
        vertexDirty[toIndex(vertex)] = 0;
    }
    dirtyVertices.clear();
}

std::weak_ptr<const char> zq_IndexFaceSet::lifeToken() const {
    if (!token) {
        try {
            token = std::make_shared<const char>('\0');
        } catch (const std::bad_alloc&) {
            return {};
        }
    }
    return token;
}
