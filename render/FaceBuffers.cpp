#include "render/FaceBuffers.h"

#include "render/internal/GLCheck.h"
#include "shape/IndexFaceSet.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <new>

namespace {

bool sameShape(const std::weak_ptr<const char>& a, const std::weak_ptr<const char>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Sends `bytes` to the buffer bound at `target`, keeping its storage when the size stays.
void store(GLenum target, std::size_t bytes, std::size_t storedBytes, const void* data) {
    if (bytes == storedBytes)
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    else
        glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
}

} // namespace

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

bool zq_FaceBuffers::bind(const zq_IndexFaceSet& shape, std::size_t indexCount) {
    if (shape.getVertexNormals().size() < shape.getPositions().size() ||
        shape.getFaceIndices().size() < indexCount || !contextHasBuffers())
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
    if (!sent || copy->geometryChange != shape.getGeometryChange()) {
        // A refused upload is tried again only once the geometry has changed.
        copy->geometryChange = shape.getGeometryChange();
        copy->current = upload(shape, indexCount, *copy);
    }
    if (!copy->current)
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, copy->arrays[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, copy->arrays[1]);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copy->indices);
    return true;
}

bool zq_FaceBuffers::upload(const zq_IndexFaceSet& shape, std::size_t indexCount, Copy& copy) {
    if (copy.arrays[0] == 0)
        glGenBuffers(2, copy.arrays);
    if (copy.indices == 0)
        glGenBuffers(1, &copy.indices);
    if (copy.arrays[0] == 0 || copy.arrays[1] == 0 || copy.indices == 0)
        return false;
    // Errors still pending belong to earlier calls (debug builds report them here). The loop is
    // bounded, as a lost context may keep reporting.
    ZQ_GL_CHECK("before sending face arrays");
    for (int pending = 0; pending < 8 && glGetError() != GL_NO_ERROR; ++pending) {
    }
    const std::size_t arrayBytes = shape.getPositions().size() * sizeof(zq_FVector);
    const std::size_t indexBytes = indexCount * sizeof(std::int32_t);
    glBindBuffer(GL_ARRAY_BUFFER, copy.arrays[0]);
    store(GL_ARRAY_BUFFER, arrayBytes, copy.arrayBytes, shape.getPositions().data());
    glBindBuffer(GL_ARRAY_BUFFER, copy.arrays[1]);
    store(GL_ARRAY_BUFFER, arrayBytes, copy.arrayBytes, shape.getVertexNormals().data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copy.indices);
    store(GL_ELEMENT_ARRAY_BUFFER, indexBytes, copy.indexBytes, shape.getFaceIndices().data());
    // Out of memory, the buffers' contents are undefined: the next upload makes them anew.
    const bool stored = glGetError() == GL_NO_ERROR;
    copy.arrayBytes = stored ? arrayBytes : 0;
    copy.indexBytes = stored ? indexBytes : 0;
    if (!stored) {
        unbind();
        return false;
    }
    ++uploads;
    return true;
}

void zq_FaceBuffers::unbind() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void zq_FaceBuffers::deleteCopy(const Copy& copy) {
    glDeleteBuffers(2, copy.arrays);
    glDeleteBuffers(1, &copy.indices);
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
