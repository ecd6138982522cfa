#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class zq_IndexFaceSet;

// Copies of face sets' positions, vertex normals and face indices in OpenGL buffer objects
// (OpenGL 1.5) of the current context, so that a face set that stays as it is does not send its
// arrays to OpenGL again every frame. A shape's copies are made at its first draw, made again
// after its geometry changed, deleted at the first frame after the shape is gone, and all at
// once by releaseBuffers.
class zq_FaceBuffers {
public:
    zq_FaceBuffers() = default;
    zq_FaceBuffers(const zq_FaceBuffers&) = delete;
    zq_FaceBuffers& operator=(const zq_FaceBuffers&) = delete;

    // Binds the shape's copies as the vertex array (positions), the normal array and the
    // element array, sending them first when needed. False, with no buffer bound, when the
    // context has no buffer objects or no room for the shape's arrays: the caller then draws
    // from the shape's own arrays; also when the shape lacks a normal for every position or has
    // fewer than `indexCount` face indices.
    bool bind(const zq_IndexFaceSet& shape, std::size_t indexCount);
    // Binds no buffer, as drawing from client arrays needs.
    static void unbind();
    // Once a frame, with the context current: deletes the copies of shapes that have gone.
    void collectGone();
    // Deletes every copy; the context must be current.
    void releaseBuffers();
    // Forgets every copy without OpenGL calls, for a context that no longer exists.
    void forgetBuffers();

    // Shapes with copies, and how many times arrays have been sent in all.
    std::size_t shapeCount() const { return shapes.size(); }
    std::uint64_t uploadCount() const { return uploads; }

private:
    struct Copy {
        std::weak_ptr<const char> shape;
        unsigned int arrays[2] = {0, 0}; // the positions, the vertex normals
        unsigned int indices = 0;
        std::size_t arrayBytes = 0;
        std::size_t indexBytes = 0;
        std::uint32_t geometryChange = 0;
        bool current = false;
    };

    bool contextHasBuffers();
    bool upload(const zq_IndexFaceSet& shape, std::size_t indexCount, Copy& copy);
    static void deleteCopy(const Copy& copy);

    std::unordered_map<const zq_IndexFaceSet*, Copy> shapes;
    // Whether the current context has buffer objects: -1 until asked.
    int support = -1;
    std::uint64_t uploads = 0;
};
