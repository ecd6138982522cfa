/*
 * Stores line segments as small half-edge structures and keeps a list of the edges to draw. Three
 * ID allocators number vertices, half-edges and edges, and the element with ID n is owned by slot
 * n - 1 of its vector. A segment is built from two vertices, one edge and two half-edges, and a
 * failure on the way releases whatever was already acquired. The draw list holds plain pointers
 * into that store, so it must be emptied or rebuilt whenever elements go away.
 */
#include "shape/Line.h"

#include "window/Report.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

void reportOutOfMemory(const char* className, const char* method) {
    zq_ReportError(className, method, 1, "Memory Allocation Error.");
}

// Takes an ID and puts a fresh element in its slot: a released ID is handed out again with its
// element re-initialised, a new one extends the slots. Null, with the ID given back, when there
// is no ID (reported by the allocator) or no memory for the element.
template <typename Element>
Element* acquire(zq_IDAdmin& ids, std::vector<std::unique_ptr<Element>>& slots,
                 const char* method) {
    const std::int32_t id = ids.getNewID();
    if (id < 1)
        return nullptr;
    const auto slot = static_cast<std::size_t>(id - 1);
    try {
        // The slot may already exist, left empty by a release, in which case only the element is
        // created anew.
        if (slot >= slots.size())
            slots.resize(slot + 1);
        slots[slot] = std::make_unique<Element>(id);
    } catch (const std::bad_alloc&) {
        ids.eraseID(id); // needs no memory
        reportOutOfMemory("zq_ElementStore", method);
        return nullptr;
    }
    return slots[slot].get();
}

// Undoes acquire; the most recently acquired element first, so that its ID comes back in order.
template <typename Element>
void release(zq_IDAdmin& ids, std::vector<std::unique_ptr<Element>>& slots, Element* element) {
    // The ID is read first because the reset destroys the element that holds it.
    const std::int32_t id = element->getID();
    slots[static_cast<std::size_t>(id - 1)].reset();
    ids.eraseID(id);
}

template <typename Element>
Element* lookUp(const zq_IDAdmin& ids, const std::vector<std::unique_ptr<Element>>& slots,
                std::int32_t id) {
    // The ID check comes before the indexing, so an ID that is not in use gives null instead of
    // reaching outside the slots.
    return ids.existID(id) ? slots[static_cast<std::size_t>(id - 1)].get() : nullptr;
}

} // namespace

zq_ElementStore::zq_ElementStore() : vertexIDs(1), halfEdgeIDs(1), edgeIDs(1) {}

zq_Vertex* zq_ElementStore::newVertex(const zq_Vector& position) {
    if (!position.isFinite())
        return nullptr;
    zq_Vertex* vertex = acquire(vertexIDs, vertices, "newVertex");
    if (vertex)
        vertex->position = position;
    return vertex;
}

zq_Edge* zq_ElementStore::newEdge(zq_Vertex* start, zq_Vertex* end) {
    // A vertex can carry one half-edge only, so an edge joins two distinct vertices that are still
    // unused. Segments meeting at a point therefore each need a vertex of their own there.
    if (!start || !end || start == end || start->halfEdge || end->halfEdge)
        return nullptr;
    zq_Edge* edge = acquire(edgeIDs, edges, "newEdge");
    if (!edge)
        return nullptr;
    zq_HalfEdge* first = acquire(halfEdgeIDs, halfEdges, "newEdge");
    if (!first) {
        release(edgeIDs, edges, edge);
        return nullptr;
    }
    zq_HalfEdge* second = acquire(halfEdgeIDs, halfEdges, "newEdge");
    // Nothing is linked until all three elements exist, so backing out only has to release them;
    // the two vertices have not been touched.
    if (!second) {
        release(halfEdgeIDs, halfEdges, first);
        release(edgeIDs, edges, edge);
        return nullptr;
    }
    edge->firstHalf = first;
    edge->secondHalf = second;
    first->vertex = start;
    second->vertex = end;
    first->edge = second->edge = edge;
    // The two half-edges form a closed ring of two: going next from either one leads to the other,
    // and so does going previous.
    first->next = first->previous = second;
    second->next = second->previous = first;
    start->halfEdge = first;
    end->halfEdge = second;
    return edge;
}

// Equal start and end positions are accepted, since each end gets its own vertex and newEdge
// compares vertices, not positions.
zq_Edge* zq_ElementStore::newSegment(const zq_Vector& start, const zq_Vector& end) {
    zq_Vertex* startVertex = newVertex(start);
    if (!startVertex)
        return nullptr;
    zq_Vertex* endVertex = newVertex(end);
    // Two fresh vertices are never refused by newEdge, only for want of memory.
    zq_Edge* edge = endVertex ? newEdge(startVertex, endVertex) : nullptr;
    if (!edge) {
        if (endVertex)
            release(vertexIDs, vertices, endVertex);
        release(vertexIDs, vertices, startVertex);
    }
    return edge;
}

// Destroys every element, so pointers obtained earlier become invalid, and starts the numbering
// afresh.
void zq_ElementStore::clear() {
    edges.clear();
    halfEdges.clear();
    vertices.clear();
    vertexIDs.reset(1);
    halfEdgeIDs.reset(1);
    edgeIDs.reset(1);
}

zq_Vertex* zq_ElementStore::getVertex(std::int32_t id) const {
    return lookUp(vertexIDs, vertices, id);
}

zq_HalfEdge* zq_ElementStore::getHalfEdge(std::int32_t id) const {
    return lookUp(halfEdgeIDs, halfEdges, id);
}

zq_Edge* zq_ElementStore::getEdge(std::int32_t id) const {
    return lookUp(edgeIDs, edges, id);
}

// Walks the edges in ascending ID order, starting at the lowest for null, and skips IDs not in
// use: with edges 1, 2 and 4, the call after 2 passes over 3 and returns 4. The given edge must
// still exist, because its ID is read.
zq_Edge* zq_ElementStore::getNextEdge(const zq_Edge* edge) const {
    const std::int32_t last = edgeIDs.getMaxID();
    for (std::int32_t id = edge ? edge->getID() + 1 : 1; id <= last; ++id)
        if (zq_Edge* found = getEdge(id))
            return found;
    return nullptr;
}

zq_Line::zq_Line() {
    setObjectType(ZQ_TYPE_LINE);
    attachPalette(&palette);
}

// Refuses every mesh and changes nothing; segments are added through addLine.
bool zq_Line::buildMesh(const std::vector<zq_Vector>*,
                        const std::vector<std::vector<std::int32_t>>*,
                        const std::vector<std::int32_t>*, bool) {
    return false;
}

void zq_Line::addLine(const zq_Vector& start, const zq_Vector& end) {
    if (!start.isFinite() || !end.isFinite())
        return;
    // The room in the draw list first, so that nothing can fail after the segment exists.
    try {
        // Doubling keeps repeated additions cheap: an empty list reserves 4 places, a full list of
        // 4 reserves 8.
        if (edgeDrawList.size() == edgeDrawList.capacity())
            edgeDrawList.reserve(std::max<std::size_t>(4, 2 * edgeDrawList.size()));
    } catch (const std::bad_alloc&) {
        reportOutOfMemory("zq_Line", "addLine");
        return;
    }
    // When no segment could be made the list stays as it was, with only some spare room gained.
    if (zq_Edge* edge = elements.newSegment(start, end))
        edgeDrawList.push_back(edge);
}

void zq_Line::clearLines(bool withPalette) {
    // The list goes first, as its pointers would dangle once the store has destroyed the edges.
    edgeDrawList.clear();
    elements.clear();
    clearAttributes();
    if (withPalette)
        clearPalette();
}

// Collects the edges in ID order, which can differ from the order of adding once released IDs are
// used again. The new list is swapped in only when complete, so running out of memory keeps the
// old one.
void zq_Line::rebuildEdgeDrawList() {
    try {
        std::vector<zq_Edge*> list;
        list.reserve(static_cast<std::size_t>(elements.getEdgeCount()));
        for (zq_Edge* edge = getNextEdge(); edge; edge = getNextEdge(edge))
            list.push_back(edge);
        edgeDrawList.swap(list);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory("zq_Line", "rebuildEdgeDrawList");
    }
}
