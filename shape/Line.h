#pragma once

#include "math/Vector.h"
#include "model/IDAdmin.h"
#include "scene/Palette.h"
#include "shape/Attribute.h"
#include "shape/ParserData.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class zq_HalfEdge;
class zq_Edge;

// An end point. It knows the half-edge that starts at it, or none.
class zq_Vertex : public zq_Attribute {
public:
    explicit zq_Vertex(std::int32_t newID) : id(newID) {}

    std::int32_t getID() const { return id; }
    const zq_Vector& getPosition() const { return position; }
    // A position that is not finite keeps the previous one: the line drawer hands it to OpenGL.
    void setPosition(const zq_Vector& newPosition) {
        if (newPosition.isFinite())
            position = newPosition;
    }
    zq_HalfEdge* getHalfEdge() const { return halfEdge; }

private:
    friend class zq_ElementStore;
    std::int32_t id;
    zq_Vector position;
    zq_HalfEdge* halfEdge = nullptr;
};

// One direction of an edge: where it starts, which edge it belongs to, and its neighbours in the
// loop (for a segment both are the other half of the same edge).
class zq_HalfEdge : public zq_Attribute {
public:
    explicit zq_HalfEdge(std::int32_t newID) : id(newID) {}

    std::int32_t getID() const { return id; }
    zq_Vertex* getVertex() const { return vertex; }
    zq_Edge* getEdge() const { return edge; }
    zq_HalfEdge* getNext() const { return next; }
    zq_HalfEdge* getPrevious() const { return previous; }

private:
    friend class zq_ElementStore;
    std::int32_t id;
    zq_Vertex* vertex = nullptr;
    zq_Edge* edge = nullptr;
    zq_HalfEdge* next = nullptr;
    zq_HalfEdge* previous = nullptr;
};

// A segment: the half-edge from its start point and the one from its end point, with how the
// line drawer shows it.
class zq_Edge : public zq_Attribute {
public:
    explicit zq_Edge(std::int32_t newID) : id(newID) {}

    std::int32_t getID() const { return id; }
    zq_HalfEdge* getFirstHalf() const { return firstHalf; }
    zq_HalfEdge* getSecondHalf() const { return secondHalf; }

    // Negative: drawn with the model's line width. NaN and infinity keep the previous width.
    double getWidth() const { return width; }
    void setWidth(double newWidth) {
        if (std::isfinite(newWidth))
            width = newWidth;
    }
    // 1: the material ID applies in per-edge drawing; 0: per-edge drawing leaves the edge out.
    std::uint8_t getMaterialMode() const { return materialMode; }
    void setMaterialMode(std::uint8_t mode) { materialMode = mode; }
    // Palette index, unchecked; -1 for none.
    std::int32_t getMaterialID() const { return materialID; }
    void setMaterialID(std::int32_t newID) { materialID = newID; }

private:
    friend class zq_ElementStore;
    std::int32_t id;
    zq_HalfEdge* firstHalf = nullptr;
    zq_HalfEdge* secondHalf = nullptr;
    double width = -1.0;
    std::uint8_t materialMode = 1;
    std::int32_t materialID = -1;
};

// Vertices, half-edges and edges, each kind numbered from 1 by its own allocator and owned in a
// slot indexed by ID - 1. Elements stay at their address until the store is cleared.
class zq_ElementStore {
public:
    zq_ElementStore();

    // A vertex with a new ID at the position, without half-edge. Null, changing nothing, for a
    // position that is not finite, when no ID is left or when it does not fit in memory
    // (reported, "Memory Allocation Error.", 1).
    zq_Vertex* newVertex(const zq_Vector& position);
    // An edge with a new ID from start to end and two new half-edges (the first from start),
    // each the other's next and previous; the vertices get them as their half-edges. Null,
    // changing nothing, when a vertex is missing, both are the same, or one already has a
    // half-edge, or when the three do not fit in memory (reported).
    zq_Edge* newEdge(zq_Vertex* start, zq_Vertex* end);
    // Two new vertices and the edge between them, all or nothing.
    zq_Edge* newSegment(const zq_Vector& start, const zq_Vector& end);
    // Deletes every element; the IDs start again at 1.
    void clear();

    // Null for an ID that is not in use.
    zq_Vertex* getVertex(std::int32_t id) const;
    zq_HalfEdge* getHalfEdge(std::int32_t id) const;
    zq_Edge* getEdge(std::int32_t id) const;
    // The edge with the smallest ID above that of edge (any edge when edge is null); null when
    // there is none.
    zq_Edge* getNextEdge(const zq_Edge* edge) const;

    std::int32_t getVertexCount() const { return vertexIDs.getUsedNum(); }
    std::int32_t getHalfEdgeCount() const { return halfEdgeIDs.getUsedNum(); }
    std::int32_t getEdgeCount() const { return edgeIDs.getUsedNum(); }

private:
    zq_IDAdmin vertexIDs;
    zq_IDAdmin halfEdgeIDs;
    zq_IDAdmin edgeIDs;
    std::vector<std::unique_ptr<zq_Vertex>> vertices;
    std::vector<std::unique_ptr<zq_HalfEdge>> halfEdges;
    std::vector<std::unique_ptr<zq_Edge>> edges;
};

// A shape of straight, separate line segments, drawn by walking its edge draw list.
class zq_Line : public zq_ParserData {
public:
    // No segments; the own palette attached.
    zq_Line();
    ~zq_Line() override = default;

    // Line shapes are not built from faces: always false, changing nothing.
    bool buildMesh(const std::vector<zq_Vector>* vertexPositions,
                   const std::vector<std::vector<std::int32_t>>* faces,
                   const std::vector<std::int32_t>* materialIDs = nullptr,
                   bool flag = false) override;

    // Appends a segment of two new vertices and one new edge (width -1, material mode 1,
    // material ID -1) to the end of the edge draw list. An end that is not finite changes
    // nothing; neither does a lack of memory (reported).
    void addLine(const zq_Vector& start, const zq_Vector& end);
    // Removes every segment, the attributes and, when withPalette is true, the palette
    // entries; the next segment is numbered from 1 again.
    void clearLines(bool withPalette);

    // The edge with the smallest ID above that of edge; with edge null the first one; null when
    // there is none.
    zq_Edge* getNextEdge(const zq_Edge* edge = nullptr) const { return elements.getNextEdge(edge); }
    // The edges in drawing order; empty after a clear until a segment is added or it is rebuilt.
    const std::vector<zq_Edge*>& getEdgeDrawList() const { return edgeDrawList; }
    // Refills the edge draw list with every edge in ascending ID order; without memory for the
    // list it stays as it was (reported).
    void rebuildEdgeDrawList();

    const zq_ElementStore& getElements() const { return elements; }
    // Null for an ID not in use.
    zq_Edge* getEdge(std::int32_t id) const { return elements.getEdge(id); }
    zq_Vertex* getVertex(std::int32_t id) const { return elements.getVertex(id); }

private:
    zq_Palette palette;
    zq_ElementStore elements;
    std::vector<zq_Edge*> edgeDrawList;
};
