#include "render/FaceBuffers.h"

#include "render/internal/GLCheck.h"
#include "shape/IndexFaceSet.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <limits>
#include <new>

namespace {

bool sameShape(const std::weak_ptr<const char>& a, const std::weak_ptr<const char>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

// Older contexts draw from client arrays at every draw, as they always did.
bool zq_FaceBuffers::contextHasBuffers() {
    if (support < 0) {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = 0;
        int minor = 0;
        support = version && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
                          (major > 1 || (major == 1 && minor >= 5))
                      ? 1
                      : 0;
    }
    return support == 1;
}

bool zq_FaceBuffers::draw(const zq_IndexFaceSet& shape, unsigned int primitive,
                          std::size_t indexCount) {
    if (shape.getVertexNormals().size() < shape.getPositions().size() ||
        shape.getFaceIndices().size() < indexCount ||
        indexCount > static_cast<std::size_t>(std::numeric_limits<GLsizei>::max()) ||
        !contextHasBuffers())
        return false;
    const std::weak_ptr<const char> token = shape.lifeToken();
    if (token.expired())
        return false;
    Copy* copy = nullptr;
    try {
        copy = &shapes[&shape];
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A new entry, or one left by a shape that has gone from the same address since the last
    // frame: nothing of this shape has been sent yet.
    const bool sent = sameShape(copy->shape, token);
    if (!sent)
        copy->shape = token;
    if (!sent || copy->geometryChange != shape.getGeometryChange() ||
        copy->primitive != primitive || copy->indexCount != indexCount) {
        // A refused copy is tried again only once the geometry or the draw has changed.
        copy->geometryChange = shape.getGeometryChange();
        copy->primitive = primitive;
        copy->indexCount = indexCount;
        copy->current = upload(shape, primitive, indexCount, *copy);
    }
    if (!copy->current)
        return false;
    glCallList(copy->list);
    return true;
}

bool zq_FaceBuffers::upload(const zq_IndexFaceSet& shape, unsigned int primitive,
                            std::size_t indexCount, Copy& copy) {
    if (copy.list == 0)
        copy.list = glGenLists(1);
    if (copy.list == 0)
        return false;
    // Errors still pending belong to earlier calls (debug builds report them here). The loop is
    // bounded, as a lost context may keep reporting.
    ZQ_GL_CHECK("before sending face arrays");
    for (int pending = 0; pending < 8 && glGetError() != GL_NO_ERROR; ++pending) {
    }
    // The list keeps the vertices the draw reads, not the pointers; a buffer left bound (by a
    // draw hook) would make them offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glVertexPointer(3, GL_FLOAT, 0, shape.getPositions().data());
    glNormalPointer(GL_FLOAT, 0, shape.getVertexNormals().data());
    glNewList(copy.list, GL_COMPILE);
    glDrawElements(primitive, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   shape.getFaceIndices().data());
    glEndList();
    // Out of memory, the list's contents are undefined: the next copy makes it anew.
    if (glGetError() != GL_NO_ERROR)
        return false;
    ++uploads;
    return true;
}

void zq_FaceBuffers::deleteCopy(const Copy& copy) {
    if (copy.list != 0)
        glDeleteLists(copy.list, 1);
}

void zq_FaceBuffers::collectGone() {
    for (auto it = shapes.begin(); it != shapes.end();) {
        if (it->second.shape.expired()) {
            deleteCopy(it->second);
            it = shapes.erase(it);
        } else {
            ++it;
        }
    }
}

void zq_FaceBuffers::releaseBuffers() {
    for (const auto& entry : shapes)
        deleteCopy(entry.second);
    forgetBuffers();
}

void zq_FaceBuffers::forgetBuffers() {
    shapes.clear();
    support = -1;
}
