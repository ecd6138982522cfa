/*
 * Draws a model's lines by one of two paths, chosen by the shape's type tag: a line shape goes
 * edge by edge through its draw list, an indexed face set sends its whole index array as one
 * batch. Both take their base colour from zq_ChooseLineColor and draw nothing when it gives null.
 * Lighting is switched off and left off, while line smoothing is on only around the drawing
 * itself.
 */
#include "render/LineDraw.h"

#include "model/Model.h"
#include "render/internal/ColorChoice.h"
#include "render/internal/GLCheck.h"
#include "shape/IndexFaceSet.h"
#include "shape/Line.h"

#include <GL/gl.h>

#include <vector>

namespace {

// One segment, from the start of the edge's second half to the start of its first half.
void drawSegment(const zq_Edge& edge, float defaultWidth) {
    // A negative edge width stands for "none of its own": -1 in a model of width 2 draws at 2. The
    // width is set before glBegin because OpenGL refuses the change inside a begin/end pair.
    glLineWidth(edge.getWidth() >= 0.0 ? static_cast<float>(edge.getWidth()) : defaultWidth);
    const zq_HalfEdge* first = edge.getFirstHalf();
    const zq_HalfEdge* second = edge.getSecondHalf();
    glBegin(GL_LINES);
    // An edge lacking a half or a vertex leaves the begin/end pair empty and draws nothing.
    if (first && second && first->getVertex() && second->getVertex()) {
        const zq_Vector& end = second->getVertex()->getPosition();
        const zq_Vector& start = first->getVertex()->getPosition();
        glVertex3d(end.x, end.y, end.z);
        glVertex3d(start.x, start.y, start.z);
    }
    glEnd();
}

} // namespace

void zq_LineDraw::drawLines(const zq_Model& model) {
    glDisable(GL_LIGHTING);
    glLineWidth(static_cast<float>(model.getWidth()));
    zq_Shape* shape = model.getShape();
    if (!shape)
        return;
    if (shape->getObjectType() == ZQ_TYPE_LINE) {
        drawLineShape(model, static_cast<zq_Line&>(*shape));
        ZQ_GL_CHECK("drawLines");
        return;
    }
    // The cast to zq_IndexFaceSet below relies on this tag test.
    if (!zq_IsIndexFaceSetTag(shape->getObjectType()))
        return;
    const float* color = zq_ChooseLineColor(model, model.getInhLineColor());
    if (!color)
        return;
    glColor4fv(color);
    const auto& faces = static_cast<const zq_IndexFaceSet&>(*shape);
    const auto& positions = faces.getPositions();
    const auto& edges = faces.getEdges();
    glEnable(GL_LINE_SMOOTH);
    if (arrayMode) {
        glEnableClientState(GL_VERTEX_ARRAY);
        // Arrays left enabled by the face drawer may point into another shape's smaller set.
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        // The indices are taken in pairs, so 0, 1, 1, 2 gives two segments. OpenGL reads both
        // arrays from client memory during this call.
        glDrawElements(GL_LINES, static_cast<GLsizei>(edges.size()), GL_UNSIGNED_INT, edges.data());
    } else {
        glBegin(GL_LINES);
        for (const std::int32_t vertex : edges)
            glVertex3fv(&positions[vertex].x);
        glEnd();
    }
    // Left on, it would slow down the faces drawn next (see initGL).
    glDisable(GL_LINE_SMOOTH);
    ZQ_GL_CHECK("drawLines");
}

void zq_LineDraw::drawLineShape(const zq_Model& model, zq_Line& shape) {
    const int modelMode = model.getMaterialMode();
    const int shapeMode = shape.getMaterialMode();
    const bool perEdge = modelMode == 2 && shapeMode == 2;
    const float* color = zq_ChooseLineColor(model, model.getInhLineColor());
    if (!color)
        return;
    if (!shape.getNextEdge(nullptr))
        return;
    if (shape.getEdgeDrawList().empty())
        shape.rebuildEdgeDrawList();
    const std::vector<zq_Edge*>& edges = shape.getEdgeDrawList();
    const float defaultWidth = static_cast<float>(model.getWidth());
    const auto& palette = shape.getMaterialVector();
    const int paletteSize = static_cast<int>(palette.size());

    if (!perEdge)
        glColor4fv(color);
    glEnable(GL_LINE_SMOOTH);
    // -2 is neither a palette index nor the -1 of the fallback, so the first edge drawn sends its
    // colour.
    int previous = -2;
    const auto drawEdge = [&](const zq_Edge* edge) {
        if (!edge)
            return;
        if (perEdge) {
            if (edge->getMaterialMode() == 0)
                return;
            // With a palette of 3, IDs 0 to 2 pick an entry; ID 3, a negative ID or an edge mode
            // other than 1 falls back to the model's colour.
            int id = edge->getMaterialID();
            if (edge->getMaterialMode() != 1 || id < 0 || id >= paletteSize)
                id = -1;
            if (id != previous) {
                glColor4fv(id == -1 ? color : palette[id].getAmbient().data());
                previous = id;
            }
        }
        drawSegment(*edge, defaultWidth);
    };
    if (model.getReverseDrawMode()) {
        for (auto edge = edges.rbegin(); edge != edges.rend(); ++edge)
            drawEdge(*edge);
    } else {
        for (const zq_Edge* edge : edges)
            drawEdge(edge);
    }
    glDisable(GL_LINE_SMOOTH);
}
