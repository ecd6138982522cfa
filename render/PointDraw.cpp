/*
 * Draws every vertex of an indexed face set as a point in one colour, from client arrays or vertex
 * by vertex as arrayMode says. Other shapes, a null colour and an empty vertex set return before
 * smoothing is enabled, so no early exit leaves GL_POINT_SMOOTH switched on by this drawer.
 */
#include "render/PointDraw.h"

#include "model/Model.h"
#include "render/internal/ColorChoice.h"
#include "render/internal/GLCheck.h"
#include "shape/IndexFaceSet.h"

#include <GL/gl.h>

void zq_PointDraw::drawPoints(const zq_Model& model) {
    glDisable(GL_LIGHTING);
    glPointSize(static_cast<float>(model.getSize()));
    const zq_Shape* shape = model.getShape();
    if (!shape || !zq_IsIndexFaceSetTag(shape->getObjectType()))
        return;
    const float* color = zq_ChooseLineColor(model, model.getInhPointColor());
    if (!color)
        return;
    glColor4fv(color);
    const auto& faces = static_cast<const zq_IndexFaceSet&>(*shape);
    const auto& positions = faces.getPositions();
    const int vertexCount = faces.getVertexCount();
    if (vertexCount <= 0)
        return;
    glEnable(GL_POINT_SMOOTH);
    if (arrayMode) {
        glEnableClientState(GL_VERTEX_ARRAY);
        // An array still enabled from another shape would also be read for vertexCount entries,
        // perhaps past its end.
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glDrawArrays(GL_POINTS, 0, vertexCount);
    } else {
        glBegin(GL_POINTS);
        for (int vertex = 0; vertex < vertexCount; ++vertex)
            glVertex3fv(&positions[vertex].x);
        glEnd();
    }
    // Left on, it would slow down the faces drawn next (see initGL).
    glDisable(GL_POINT_SMOOTH);
    ZQ_GL_CHECK("drawPoints");
}
