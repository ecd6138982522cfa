#pragma once

#include "math/Vector.h"
#include "scene/Palette.h"
#include "shape/ParserData.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// A polygonal shape whose faces all have three corners (triangles) or all four (quadrilaterals),
// given as indices into a list of vertex positions. Face normals, vertex normals, the unique
// edges and the vertex-to-face adjacency are caches derived from the two lists; the normals are
// brought up to date on demand, and after an edit only around the vertices that moved.
//
// The drawers hand the arrays to OpenGL as they are: positions and normals as packed float
// triples, face indices and edges as packed 32-bit integers.
class zq_IndexFaceSet : public zq_ParserData {
public:
    // Not built: counts -1 (reported as 0), face kind 0, no arrays; the own palette attached.
    zq_IndexFaceSet();
    ~zq_IndexFaceSet() override = default;

    // Resets the set to newFaceCount faces of `corners` (3 or 4) corners, all vertex 0, and
    // newVertexCount vertices at the origin, every cache emptied, every face material ID -1.
    // False, changing nothing, for a face count <= 0, other corner counts, fewer than 3 vertices,
    // or sizes whose index count does not fit a 32-bit integer; also, with a "Memory Allocation
    // Error." report (number 1, like every operation here that runs out of memory), when the
    // arrays do not fit in memory.
    bool allocate(std::int32_t newFaceCount, std::int32_t corners, std::int32_t newVertexCount);

    // Fills the set from positions and faces of 1-based vertex IDs, all faces of 3 or all of 4
    // corners, then builds the edges and both normal caches. faceMaterialIDs is used only when
    // it has one entry per face; flag is ignored. False, changing nothing, for absent lists,
    // unequal or unsupported face lengths, a vertex ID outside 1 ... number of positions, or a
    // refused allocation, or a position that is not finite as a float. An empty face list changes
    // nothing and gives true.
    bool buildMesh(const std::vector<zq_Vector>* vertexPositions,
                   const std::vector<std::vector<std::int32_t>>* faces,
                   const std::vector<std::int32_t>* materialIDs = nullptr,
                   bool flag = false) override;

    // Recomputes the unique undirected edges from the face indices: ordered by their smaller
    // vertex ID, then by first appearance, each pair smaller ID first.
    void buildEdges();

    // An axis-aligned box of six quadrilaterals centred on the origin, wound counter-clockwise
    // from outside. Replaces the previous shape; the normal caches stay empty until the first
    // update. Sizes whose corners are not finite as floats change nothing.
    void makeBlock(double width, double height, double depth);
    // A triangulated sphere centred on the origin with 4 * division vertices per ring and
    // 2 * division - 1 rings, both normal caches filled. A division below 1, one whose counts do
    // not fit 32-bit integers, or a radius that is not finite as a float, changes nothing.
    void makeSphere(std::int32_t division, double radius);

    // 0 until the first build.
    std::int32_t getVertexCount() const { return vertexCount < 0 ? 0 : vertexCount; }
    std::int32_t getFaceCount() const { return faceCount < 0 ? 0 : faceCount; }
    // 0 not built, 1 triangles, 2 quadrilaterals.
    std::int32_t getFaceKind() const { return faceKind; }
    // 3 or 4, or 0 when not built: the stride of the face index array.
    std::int32_t getCornerCount() const;
    // Number of unique edges (half the length of the edge array).
    std::int32_t getEdgeCount() const { return static_cast<std::int32_t>(edges.size() / 2); }

    // (0, 0, 0) for an ID outside the vertices.
    zq_Vector getVertexPos(std::int32_t vertexID) const;
    // -1 for a face or corner out of range, or a set that is not built.
    std::int32_t getFaceVertexID(std::int32_t faceID, std::int32_t corner) const;
    // Empty under the same conditions.
    std::vector<std::int32_t> getFaceVertices(std::int32_t faceID) const;
    // The cached normal at faceID - order (order 0 for 0-based IDs, 1 for 1-based), as it is;
    // (0, 0, 0) outside the cache. Computes nothing.
    zq_Vector getFaceNormal(std::int32_t faceID, std::int32_t order = 0) const;
    zq_Vector getVertexNormal(std::int32_t vertexID, std::int32_t order = 0) const;
    // -1 for a face outside the set.
    std::int32_t getFaceMaterialID(std::int32_t faceID) const;

    // Moves the vertex at vertexID - order and records it for the next normal update. False,
    // changing nothing, outside the vertices or for a position that is not finite as a float.
    bool setVertexPos(std::int32_t vertexID, const zq_Vector& position, std::int32_t order = 0);
    // Overwrite one cache entry without touching any flag; false outside the cache or for a
    // normal that is not finite as a float.
    bool setFaceNormal(std::int32_t faceID, const zq_Vector& normal, std::int32_t order = 0);
    bool setVertexNormal(std::int32_t vertexID, const zq_Vector& normal, std::int32_t order = 0);
    // Stores a palette index (unchecked) and switches per-face materials on; false outside the
    // faces.
    bool setFaceMaterialID(std::int32_t faceID, std::int32_t id);

    // The sphere around every vertex, centred on their bounding box; computed when first asked
    // after a build or a move. False for a set that is not built or has non-finite positions.
    bool getBoundingSphere(zq_Vector& centre, double& radius) const;

    // Empties both normal caches, so that the next update recomputes every normal as after a
    // build: cheaper than following moved vertices when most of them moved.
    void discardNormals();

    // Before flat drawing: afterwards the face normals are valid. Computes them all the first
    // time, later only those of faces around moved vertices, and nothing while nothing moved.
    void updateFaceNormals();
    // Before smooth drawing: afterwards the vertex normals are valid, except that vertices whose
    // faces were last recomputed by updateFaceNormals catch up only at the next call that finds
    // moved vertices.
    void updateVertexNormals();

    // The arrays the drawers read in place.
    const std::vector<zq_FVector>& getPositions() const { return positions; }
    const std::vector<zq_FVector>& getVertexNormals() const { return vertexNormals; }
    const std::vector<zq_FVector>& getFaceNormals() const { return faceNormals; }
    const std::vector<std::int32_t>& getFaceIndices() const { return faceIndices; }
    const std::vector<std::int32_t>& getEdges() const { return edges; }
    const std::vector<std::int32_t>& getFaceMaterialIDs() const { return faceMaterialIDs; }
    // Whether the face drawer is to use the face material IDs.
    bool getPerFaceMaterials() const { return perFaceMaterials; }

    // Grows whenever the positions, the vertex normals or the face indices may have changed
    // (wrapping around after 2^32 changes): the renderer keeps copies of them in the context and
    // sends them again when it sees a new value.
    std::uint32_t getGeometryChange() const { return geometryChange; }
    // Lives as long as the shape: the renderer watches it to free what it keeps for the shape.
    // Empty when even that token finds no memory.
    std::weak_ptr<const char> lifeToken() const;

    // Update state: whether vertices moved since the last face-normal update, which ones (in
    // order of first edit), and the faces around each vertex (empty until first needed).
    bool isModified() const { return modified; }
    const std::vector<std::int32_t>& getMovedVertices() const { return movedVertices; }
    const std::vector<std::vector<std::int32_t>>& getAdjacency() const { return adjacency; }

protected:
    // makeBlock, telling whether it built the block (false: the set is unchanged).
    bool buildBlock(double width, double height, double depth);

private:
    // What the public operations do, throwing std::bad_alloc when memory runs out; each changes
    // the set only once everything it allocates exists.
    bool allocateArrays(std::int32_t newFaceCount, std::int32_t corners,
                        std::int32_t newVertexCount);
    void buildEdgeList();
    void buildSphere(std::int32_t division, double radius);
    void refreshFaceNormals();
    void refreshVertexNormals();
    // Exchanges everything but the palette, the attributes and the material mode.
    void swapGeometry(zq_IndexFaceSet& other) noexcept;
    // Runs work (which returns whether it succeeded); when it runs out of memory, reports that
    // under method and gives false. Work that changes the set only once everything it needs
    // exists leaves it unchanged then.
    template <typename Work> static bool guarded(const char* method, Work&& work) {
        try {
            return work();
        } catch (const std::bad_alloc&) {
            reportOutOfMemory(method);
            return false;
        }
    }
    static void reportOutOfMemory(const char* method);
    static bool fitsFloat(const zq_Vector& v);

    void buildAdjacency();
    zq_Vector computeFaceNormal(std::int32_t faceID) const;
    void recomputeFace(std::int32_t faceID);
    void computeAllFaceNormals();
    void computeAllVertexNormals();
    void markVertexDirty(std::int32_t vertexID);
    void geometryChanged() { ++geometryChange; }

    zq_Palette palette;
    std::vector<zq_FVector> positions;
    std::vector<zq_FVector> vertexNormals;
    std::vector<zq_FVector> faceNormals;
    std::vector<std::int32_t> faceIndices;
    std::vector<std::int32_t> edges;
    std::vector<std::vector<std::int32_t>> adjacency;
    bool modified = true;
    std::vector<std::uint8_t> vertexDirty;
    std::vector<std::uint8_t> faceDirty;
    std::vector<std::int32_t> movedVertices;
    std::vector<std::int32_t> faceMaterialIDs;
    bool perFaceMaterials = false;
    std::int32_t vertexCount = -1;
    std::int32_t faceCount = -1;
    std::int32_t faceKind = 0;

    // Bookkeeping that keeps an update proportional to what moved: the IDs whose vertex dirty
    // flag is set, and a mark per vertex that is in movedVertices.
    std::vector<std::int32_t> dirtyVertices;
    std::vector<std::uint8_t> movedMarks;

    // Cache of getBoundingSphere.
    mutable bool boundsKnown = false;
    mutable bool boundsFinite = false;
    mutable zq_Vector boundsCentre;
    mutable double boundsRadius = 0.0;

    std::uint32_t geometryChange = 0;
    mutable std::shared_ptr<const char> token;
};
