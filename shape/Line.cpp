#include "shape/Line.h"

#include <cstddef>

namespace {

// Takes an ID and puts a fresh element in its slot: a released ID is handed out again with its
// element re-initialised, a new one extends the slots.
template <typename Element>
Element* acquire(zq_IDAdmin& ids, std::vector<std::unique_ptr<Element>>& slots) {
    const std::int32_t id = ids.getNewID();
    const auto slot = static_cast<std::size_t>(id - 1);
    if (slot >= slots.size())
        slots.resize(slot + 1);
    slots[slot] = std::make_unique<Element>(id);
    return slots[slot].get();
}

template <typename Element>
Element* lookUp(const zq_IDAdmin& ids, const std::vector<std::unique_ptr<Element>>& slots,
                std::int32_t id) {
    return ids.existID(id) ? slots[static_cast<std::size_t>(id - 1)].get() : nullptr;
}

} // namespace

zq_ElementStore::zq_ElementStore() : vertexIDs(1), halfEdgeIDs(1), edgeIDs(1) {}

zq_Vertex* zq_ElementStore::newVertex(const zq_Vector& position) {
    zq_Vertex* vertex = acquire(vertexIDs, vertices);
    vertex->position = position;
    return vertex;
}

zq_Edge* zq_ElementStore::newEdge(zq_Vertex* start, zq_Vertex* end) {
    if (!start || !end || start == end || start->halfEdge || end->halfEdge)
        return nullptr;
    zq_Edge* edge = acquire(edgeIDs, edges);
    zq_HalfEdge* first = acquire(halfEdgeIDs, halfEdges);
    zq_HalfEdge* second = acquire(halfEdgeIDs, halfEdges);
    edge->firstHalf = first;
    edge->secondHalf = second;
    first->vertex = start;
    second->vertex = end;
    first->edge = second->edge = edge;
    first->next = first->previous = second;
    second->next = second->previous = first;
    start->halfEdge = first;
    end->halfEdge = second;
    return edge;
}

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

bool zq_Line::buildMesh(const std::vector<zq_Vector>*,
                        const std::vector<std::vector<std::int32_t>>*,
                        const std::vector<std::int32_t>*, bool) {
    return false;
}

void zq_Line::addLine(const zq_Vector& start, const zq_Vector& end) {
    zq_Vertex* startVertex = elements.newVertex(start);
    zq_Vertex* endVertex = elements.newVertex(end);
    // Two fresh vertices are never refused, and a fresh edge is not in the draw list yet.
    edgeDrawList.push_back(elements.newEdge(startVertex, endVertex));
}

void zq_Line::clearLines(bool withPalette) {
    edgeDrawList.clear();
    elements.clear();
    clearAttributes();
    if (withPalette)
        clearPalette();
}

void zq_Line::rebuildEdgeDrawList() {
    edgeDrawList.clear();
    for (zq_Edge* edge = getNextEdge(); edge; edge = getNextEdge(edge))
        edgeDrawList.push_back(edge);
}
