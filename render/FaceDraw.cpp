#include "render/FaceDraw.h"

#include "model/Model.h"
#include "render/internal/ColorChoice.h"
#include "render/internal/GLCheck.h"
#include "shape/IndexFaceSet.h"
#include "shape/TextureFaceSet.h"

#include <GL/gl.h>

namespace {

// Lit: the material goes to the front-face lighting state. Unlit: its ambient colour is the
// flat colour. Inside a glBegin batch this is all that may change.
void setMaterial(const zq_Material& material, bool lighting) {
    if (lighting) {
        glMaterialfv(GL_FRONT, GL_AMBIENT, material.getAmbient().data());
        glMaterialfv(GL_FRONT, GL_DIFFUSE, material.getDiffuse().data());
        glMaterialfv(GL_FRONT, GL_SPECULAR, material.getSpecular().data());
        glMaterialfv(GL_FRONT, GL_EMISSION, material.getEmission().data());
        glMaterialf(GL_FRONT, GL_SHININESS, static_cast<float>(material.getShininess()));
    } else {
        glColor4fv(material.getAmbient().data());
    }
}

void switchLighting(bool lighting) {
    if (lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

// Sends only what differs from OpenGL's own front material: each glMaterial call makes llvmpipe
// recompute its lighting constants at the next draw, and models next to each other often share a
// material. Asking OpenGL rather than remembering what was sent keeps whatever set the material in
// between (a model's draw hooks) in the picture.
void sendChanged(GLenum name, const zq_Color& colour) {
    float current[4];
    glGetMaterialfv(GL_FRONT, name, current);
    const float* wanted = colour.data();
    if (current[0] != wanted[0] || current[1] != wanted[1] || current[2] != wanted[2] ||
        current[3] != wanted[3])
        glMaterialfv(GL_FRONT, name, wanted);
}

void applyMaterial(const zq_Material& material, bool lighting) {
    switchLighting(lighting);
    if (!lighting) {
        setMaterial(material, lighting);
        return;
    }
    sendChanged(GL_AMBIENT, material.getAmbient());
    sendChanged(GL_DIFFUSE, material.getDiffuse());
    sendChanged(GL_SPECULAR, material.getSpecular());
    sendChanged(GL_EMISSION, material.getEmission());
    float shininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    if (shininess != static_cast<float>(material.getShininess()))
        glMaterialf(GL_FRONT, GL_SHININESS, static_cast<float>(material.getShininess()));
}

// The alpha test (fragments of alpha 0.01 or less are dropped) costs llvmpipe work on every
// fragment. Faces of one material without a picture all have its alpha, the diffuse one when lit
// and the ambient one when not; well above 0.01, the test can drop none of them, so it is left
// out around their draw call and is on again for whatever comes next. A picture's texels bring
// their own alpha: textured faces keep the test.
class AlphaTestSkip {
public:
    AlphaTestSkip(const zq_Material& material, bool lighting, bool textured)
        : skipped(!textured &&
                  (lighting ? material.getDiffuse() : material.getAmbient()).data()[3] > 0.02f) {
        if (skipped)
            glDisable(GL_ALPHA_TEST);
    }
    ~AlphaTestSkip() {
        if (skipped)
            glEnable(GL_ALPHA_TEST);
    }
    AlphaTestSkip(const AlphaTestSkip&) = delete;
    AlphaTestSkip& operator=(const AlphaTestSkip&) = delete;

private:
    bool skipped;
};

// GL_TRIANGLES or GL_QUADS and the corner count; false for a set that is not built.
bool primitiveOf(const zq_IndexFaceSet& shape, GLenum& primitive, int& corners) {
    switch (shape.getFaceKind()) {
    case 1:
        primitive = GL_TRIANGLES;
        corners = 3;
        return true;
    case 2:
        primitive = GL_QUADS;
        corners = 4;
        return true;
    default:
        return false;
    }
}

// One batch with a normal per face. With `model` given, each run of equal face material IDs
// switches to its palette entry (an ID without entry: the model's effective material).
void drawFlatBatch(const zq_IndexFaceSet& shape, const zq_Model* model, bool lighting,
                   const zq_TexCoord* texCoords) {
    GLenum primitive;
    int corners;
    if (!primitiveOf(shape, primitive, corners))
        return;
    const auto& positions = shape.getPositions();
    const auto& normals = shape.getFaceNormals();
    const auto& indices = shape.getFaceIndices();
    const auto& materialIDs = shape.getFaceMaterialIDs();
    const auto& palette = shape.getMaterialVector();
    const int paletteSize = static_cast<int>(palette.size());
    const int faceCount = shape.getFaceCount();
    if (static_cast<int>(normals.size()) < faceCount)
        return;
    glBegin(primitive);
    int previous = -2;
    for (int face = 0; face < faceCount; ++face) {
        if (model) {
            int id = materialIDs[face];
            if (id < 0 || id >= paletteSize)
                id = -1;
            if (id != previous) {
                setMaterial(id == -1 ? model->getInhMaterial() : palette[id], lighting);
                previous = id;
            }
        }
        glNormal3fv(&normals[face].x);
        for (int corner = 0; corner < corners; ++corner) {
            const std::int32_t vertex = indices[face * corners + corner];
            if (texCoords)
                glTexCoord2fv(&texCoords[vertex].s);
            glVertex3fv(&positions[vertex].x);
        }
    }
    glEnd();
}

} // namespace

void zq_FaceDraw::drawFaces(const zq_Model& model, bool lighting, std::int32_t drawMode,
                            const zq_TexCoord* texCoords) {
    if ((drawMode & zq_DrawFaces) && (drawMode & zq_DrawBothFaces)) {
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    } else if ((drawMode & zq_DrawFaces) && (drawMode & zq_DrawBackFaces)) {
        glCullFace(GL_FRONT);
        glEnable(GL_CULL_FACE);
        glPolygonMode(GL_BACK, GL_FILL);
    } else {
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT, GL_FILL);
    }

    zq_Shape* shape = model.getShape();
    if (!shape || !zq_IsIndexFaceSetTag(shape->getObjectType()))
        return;
    auto& faces = static_cast<zq_IndexFaceSet&>(*shape);
    const int modelMode = model.getMaterialMode();
    const int shapeMode = shape->getMaterialMode();
    if (modelMode == 2 && shapeMode == 2) {
        drawPerFace(faces, model, lighting, texCoords);
    } else if (modelMode == 1 || (modelMode == 2 && shapeMode == 1)) {
        // The palette's current colour ID is not used: the first entry stands for the shape.
        const zq_Material& material =
            modelMode == 1 ? model.getInhMaterial() : shape->getMaterial(0);
        if (model.getSmoothMode())
            drawSmooth(faces, material, lighting, texCoords);
        else
            drawFlat(faces, material, lighting, texCoords);
    }
    ZQ_GL_CHECK("drawFaces");
}

void zq_FaceDraw::drawSmooth(zq_IndexFaceSet& shape, const zq_Material& material, bool lighting,
                             const zq_TexCoord* texCoords) {
    applyMaterial(material, lighting);
    glShadeModel(GL_SMOOTH);
    shape.updateVertexNormals();
    GLenum primitive;
    int corners;
    if (!primitiveOf(shape, primitive, corners))
        return;
    const auto& positions = shape.getPositions();
    const auto& normals = shape.getVertexNormals();
    const auto& indices = shape.getFaceIndices();
    if (normals.size() < positions.size())
        return;
    if (arrayMode) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        if (texCoords) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        const GLsizei indexCount = corners * shape.getFaceCount();
        const AlphaTestSkip skip(material, lighting, texCoords != nullptr);
        // The same draw from the shape's copy in the context when it has one: sent again only
        // when the shape changes, where client arrays cross into OpenGL at every draw.
        if (!texCoords && buffers.draw(shape, primitive, static_cast<std::size_t>(indexCount)))
            return;
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        glDrawElements(primitive, indexCount, GL_UNSIGNED_INT, indices.data());
        // Left enabled, the coordinates would be read for the next shape's (larger) arrays.
        if (texCoords)
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        return;
    }
    const AlphaTestSkip skip(material, lighting, texCoords != nullptr);
    glBegin(primitive);
    for (const std::int32_t vertex : indices) {
        if (texCoords)
            glTexCoord2fv(&texCoords[vertex].s);
        glNormal3fv(&normals[vertex].x);
        glVertex3fv(&positions[vertex].x);
    }
    glEnd();
}

void zq_FaceDraw::drawFlat(zq_IndexFaceSet& shape, const zq_Material& material, bool lighting,
                           const zq_TexCoord* texCoords) {
    applyMaterial(material, lighting);
    glShadeModel(GL_FLAT);
    shape.updateFaceNormals();
    const AlphaTestSkip skip(material, lighting, texCoords != nullptr);
    drawFlatBatch(shape, nullptr, lighting, texCoords);
}

void zq_FaceDraw::drawPerFace(zq_IndexFaceSet& shape, const zq_Model& model, bool lighting,
                              const zq_TexCoord* texCoords) {
    glShadeModel(GL_FLAT);
    shape.updateFaceNormals();
    GLenum primitive;
    int corners;
    if (!primitiveOf(shape, primitive, corners))
        return;
    if (!shape.getPerFaceMaterials()) {
        applyMaterial(model.getInhMaterial(), lighting);
        drawFlatBatch(shape, nullptr, lighting, texCoords);
        return;
    }
    switchLighting(lighting);
    drawFlatBatch(shape, &model, lighting, texCoords);
}
