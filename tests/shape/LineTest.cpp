/*
 * Checks how line segments are stored, numbered, drawn and cleared, and that refused input or
 * memory leaves the stored state alone. Segments go in through addLine; the tests then read the
 * result along two routes, the draw list and the walk with getNextEdge, and compare IDs from both.
 * The element store underneath is also tested directly, for the rule that a vertex belongs to one
 * edge at most. Allocation failures are injected in short scopes, and the checks run after the
 * scope has closed.
 */
#include "shape/Line.h"

#include "tests/support/FailingAllocation.h"
#include "tests/support/HostileValues.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::int32_t> idsOf(const std::vector<zq_Edge*>& edges) {
    std::vector<std::int32_t> ids;
    for (const zq_Edge* edge : edges)
        ids.push_back(edge->getID());
    return ids;
}

// Passing no edge gives the first one, and null after the last ends the loop. The walk does not go
// through the draw list, so an edge missing from one of the two shows up when both are compared.
std::vector<std::int32_t> idsByWalking(const zq_Line& line) {
    std::vector<std::int32_t> ids;
    for (const zq_Edge* edge = line.getNextEdge(); edge; edge = line.getNextEdge(edge))
        ids.push_back(edge->getID());
    return ids;
}

// Three segments along the axes, as the axis display draws them.
class LineWithThreeSegments : public ::testing::Test {
protected:
    // All three segments start at the origin, yet no vertex is shared: segment n owns vertices
    // 2n-1 and 2n, which makes six in all.
    void SetUp() override {
        line.addLine({0, 0, 0}, {1, 0, 0});
        line.addLine({0, 0, 0}, {0, 2, 0});
        line.addLine({0, 0, 0}, {0, 0, 3});
    }
    zq_Line line;
};

} // namespace

TEST(Line, NewLineHasNoEdges) {
    zq_Line line;
    EXPECT_EQ(line.getObjectType(), ZQ_TYPE_LINE);
    EXPECT_NE(line.getPalette(), nullptr);
    EXPECT_EQ(line.getMaterialMode(), 0);
    EXPECT_EQ(line.getNextEdge(), nullptr);
    EXPECT_TRUE(line.getEdgeDrawList().empty());
    // Rebuilding with no edges must give an empty list again.
    line.rebuildEdgeDrawList();
    EXPECT_TRUE(line.getEdgeDrawList().empty());
    EXPECT_EQ(line.getElements().getVertexCount(), 0);
}

TEST(Line, IsNotBuiltFromFaces) {
    zq_Line line;
    // A well-formed triangle, with vertices numbered from 1, so the refusal cannot be blamed on
    // bad input.
    const std::vector<zq_Vector> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<std::vector<std::int32_t>> faces = {{1, 2, 3}};
    EXPECT_FALSE(line.buildMesh(&positions, &faces));
    EXPECT_EQ(line.getNextEdge(), nullptr);
}

TEST_F(LineWithThreeSegments, NumbersElementsInCallOrder) {
    EXPECT_EQ(idsOf(line.getEdgeDrawList()), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(idsByWalking(line), (std::vector<std::int32_t>{1, 2, 3}));
    const zq_ElementStore& elements = line.getElements();
    EXPECT_EQ(elements.getVertexCount(), 6);
    EXPECT_EQ(elements.getHalfEdgeCount(), 6);
    EXPECT_EQ(elements.getEdgeCount(), 3);
    // IDs run from 1 to the count, so 4 is just past the last edge and 0 lies before the first
    // vertex; both lookups give null.
    EXPECT_EQ(elements.getEdge(4), nullptr);
    EXPECT_EQ(elements.getVertex(0), nullptr);

    // Edge 2 runs from vertex 3 to vertex 4 over half-edges 3 and 4.
    const zq_Edge* edge = line.getEdge(2);
    ASSERT_NE(edge, nullptr);
    // The draw list counts from 0 and holds the stored edges themselves, so edge 2 sits at index
    // 1.
    EXPECT_EQ(edge, line.getEdgeDrawList()[1]);
    const zq_HalfEdge* first = edge->getFirstHalf();
    const zq_HalfEdge* second = edge->getSecondHalf();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getID(), 3);
    EXPECT_EQ(second->getID(), 4);
    EXPECT_EQ(first->getVertex()->getID(), 3);
    EXPECT_EQ(second->getVertex()->getID(), 4);
    EXPECT_TRUE(first->getVertex()->getPosition() == zq_Vector(0, 0, 0));
    EXPECT_TRUE(second->getVertex()->getPosition() == zq_Vector(0, 2, 0));
    EXPECT_EQ(first->getEdge(), edge);
    EXPECT_EQ(second->getEdge(), edge);
    // The two half-edges form a closed ring of two, so next and previous are both the other half.
    EXPECT_EQ(first->getNext(), second);
    EXPECT_EQ(first->getPrevious(), second);
    EXPECT_EQ(second->getNext(), first);
    EXPECT_EQ(second->getPrevious(), first);
    EXPECT_EQ(line.getVertex(3)->getHalfEdge(), first);
    EXPECT_EQ(line.getVertex(4)->getHalfEdge(), second);
    EXPECT_EQ(elements.getHalfEdge(3), first);
}

TEST_F(LineWithThreeSegments, NewEdgesUseTheModelsWidthAndTheirOwnMaterialID) {
    for (const zq_Edge* edge : line.getEdgeDrawList()) {
        EXPECT_EQ(edge->getWidth(), -1.0);
        EXPECT_EQ(edge->getMaterialMode(), 1);
        EXPECT_EQ(edge->getMaterialID(), -1);
    }
}

// The line drawer hands positions and widths to OpenGL as they are.
TEST_F(LineWithThreeSegments, EndsAndWidthsThatAreNotFiniteChangeNothing) {
    // Each vector has one bad component, in a different place each time, so a check that skips x,
    // y or z is caught.
    const zq_Vector bad[] = {{notANumber, 0, 0}, {0, infinity, 0}, {0, 0, -infinity}};
    for (const zq_Vector& end : bad) {
        // The bad point is tried at either end, because one bad end must refuse the whole segment.
        line.addLine(end, {1, 1, 1});
        line.addLine({1, 1, 1}, end);
        EXPECT_EQ(line.getElements().getVertexCount(), 6);
        EXPECT_EQ(line.getElements().getEdgeCount(), 3);
        EXPECT_EQ(line.getEdgeDrawList().size(), 3u);

        // Vertex 2 is the far end of the first segment, so a refused move leaves it at (1, 0, 0).
        zq_Vertex* vertex = line.getVertex(2);
        vertex->setPosition(end);
        EXPECT_EQ(vertex->getPosition(), zq_Vector(1, 0, 0));
    }
    // Six segments were refused above. This one still becomes edge 4 with vertices 7 and 8,
    // directly after the three edges and six vertices of the fixture.
    line.addLine({1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(line.getEdgeDrawList().back()->getID(), 4) << "no ID was used up";
    EXPECT_EQ(line.getVertex(7)->getID(), 7);

    zq_Edge* edge = line.getEdge(1);
    // A width other than the initial -1 shows that a refused value keeps the current width instead
    // of resetting it.
    edge->setWidth(3.0);
    for (const double width : {notANumber, infinity, -infinity})
        edge->setWidth(width);
    EXPECT_EQ(edge->getWidth(), 3.0);
    // Negative but finite, so it is accepted and restores the value a new edge has.
    edge->setWidth(-1.0);
    EXPECT_EQ(edge->getWidth(), -1.0);
}

TEST_F(LineWithThreeSegments, ClearLinesStartsTheNumberingAgain) {
    zq_Material material;
    // The palette entry and the attribute give clearLines(true) something to remove besides the
    // edges.
    line.pushPalette(material);
    line.setAttrII(1, 5);
    line.clearLines(true);
    EXPECT_EQ(line.getNextEdge(), nullptr);
    EXPECT_TRUE(line.getEdgeDrawList().empty());
    EXPECT_EQ(line.getPaletteSize(), 0);
    EXPECT_FALSE(line.existAttrII(1));

    line.addLine({5, 0, 0}, {6, 0, 0});
    EXPECT_EQ(idsOf(line.getEdgeDrawList()), std::vector<std::int32_t>{1});
    const zq_Edge* edge = line.getEdge(1);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getFirstHalf()->getVertex()->getID(), 1);
    EXPECT_EQ(edge->getSecondHalf()->getVertex()->getID(), 2);
    EXPECT_TRUE(edge->getSecondHalf()->getVertex()->getPosition() == zq_Vector(6, 0, 0));
    EXPECT_EQ(line.getElements().getVertexCount(), 2);
}

TEST_F(LineWithThreeSegments, ClearLinesKeepsThePaletteWhenAskedTo) {
    line.pushPalette(zq_Material());
    line.clearLines(false);
    EXPECT_EQ(line.getPaletteSize(), 1);
    EXPECT_EQ(line.getNextEdge(), nullptr);
}

TEST_F(LineWithThreeSegments, RebuiltDrawListHoldsEveryEdgeOnceInIDOrder) {
    // Run twice because a rebuild that appended to the old list would hold edges more than once.
    line.rebuildEdgeDrawList();
    line.rebuildEdgeDrawList();
    EXPECT_EQ(idsOf(line.getEdgeDrawList()), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(line.getEdgeDrawList()[2], line.getEdge(3));
}

TEST(ElementStore, RefusesAnEdgeOverAVertexThatAlreadyHasOne) {
    zq_ElementStore store;
    zq_Vertex* a = store.newVertex({0, 0, 0});
    zq_Vertex* b = store.newVertex({1, 0, 0});
    zq_Vertex* c = store.newVertex({2, 0, 0});
    ASSERT_NE(store.newEdge(a, b), nullptr);

    // Vertex b is taken as the first end here and a as the second end in the next call, so both
    // arguments are checked. The last two calls use the free vertex c and fail for another reason:
    // the same vertex twice, and a null end.
    EXPECT_EQ(store.newEdge(b, c), nullptr);
    EXPECT_EQ(store.newEdge(c, a), nullptr);
    EXPECT_EQ(store.newEdge(c, c), nullptr);
    EXPECT_EQ(store.newEdge(c, nullptr), nullptr);
    // Every refused call named c, so a half-edge attached before the refusal would remain here.
    EXPECT_EQ(c->getHalfEdge(), nullptr);
    EXPECT_EQ(store.getEdgeCount(), 1);
    EXPECT_EQ(store.getHalfEdgeCount(), 2);
    EXPECT_EQ(store.getNextEdge(store.getEdge(1)), nullptr);
}

// A segment is two vertices, two half-edges, an edge and a draw-list entry: whichever of them
// finds no memory, none of them is kept, and the numbering goes on as if nothing had happened.
TEST(Line, SegmentWithoutMemoryIsRefusedWholeAndReported) {
    // Each round starts with a fresh line and refuses a later allocation, until addLine finishes
    // without reaching the refused one; the number of allocations need not be known.
    for (long failing = 0;; ++failing) {
        zq_Line line;
        line.addLine({0, 0, 0}, {1, 0, 0});
        line.addLine({0, 0, 0}, {0, 1, 0});
        ReportCapture capture;
        bool refused;
        {
            const auto failure = FailingAllocation::at(failing);
            line.addLine({0, 0, 0}, {0, 0, 1});
            refused = failure.refused();
        }
        const zq_ElementStore& elements = line.getElements();
        if (!refused) {
            EXPECT_EQ(elements.getEdgeCount(), 3);
            // If the very first round met no refusal, the loop would end without having tested a
            // single failure.
            EXPECT_GT(failing, 0);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(failing) + " failed");
        ASSERT_EQ(capture.records().size(), 1u);
        EXPECT_EQ(capture.records().front().message, "Memory Allocation Error.");
        EXPECT_EQ(elements.getVertexCount(), 4);
        EXPECT_EQ(elements.getHalfEdgeCount(), 4);
        EXPECT_EQ(elements.getEdgeCount(), 2);
        EXPECT_EQ(idsOf(line.getEdgeDrawList()), (std::vector<std::int32_t>{1, 2}));
        EXPECT_EQ(idsByWalking(line), (std::vector<std::int32_t>{1, 2}));

        // The same segment now succeeds and takes edge 3, half-edge 5 and vertices 5 and 6, the
        // numbers that follow two whole segments.
        line.addLine({0, 0, 0}, {0, 0, 1});
        EXPECT_EQ(idsOf(line.getEdgeDrawList()), (std::vector<std::int32_t>{1, 2, 3}));
        const zq_Edge* edge = line.getEdge(3);
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->getFirstHalf()->getID(), 5);
        EXPECT_EQ(edge->getFirstHalf()->getVertex()->getID(), 5);
        EXPECT_EQ(edge->getSecondHalf()->getVertex()->getID(), 6);
    }
}

TEST(Line, DrawListWithoutMemoryStaysAsItWas) {
    zq_Line line;
    line.addLine({0, 0, 0}, {1, 0, 0});
    line.addLine({0, 0, 0}, {0, 1, 0});
    // After clearing and adding one segment, the list holds just the new edge 1, and that entry
    // must survive the failed rebuild.
    line.clearLines(false);
    line.addLine({0, 0, 0}, {1, 0, 0});
    ReportCapture capture;
    {
        const auto failure = FailingAllocation::at(0);
        line.rebuildEdgeDrawList();
    }
    EXPECT_TRUE(
        reportedOnce(capture, "zq_Line", "rebuildEdgeDrawList", 1, "Memory Allocation Error."));
    EXPECT_EQ(idsOf(line.getEdgeDrawList()), (std::vector<std::int32_t>{1}));
}
