#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class zq_IndexFaceSet;

// Copies of face sets' smooth draws (positions, vertex normals and face indices) in display lists
// of the current context, so that a face set that stays as it is does not send its arrays to
// OpenGL again every frame; llvmpipe also replays a list faster than it draws from buffer
// objects. A shape's copy is made at its first draw, made again after its geometry changed,
// deleted at the first frame after the shape is gone, and all at once by releaseBuffers.
class zq_FaceBuffers {
public:
    zq_FaceBuffers() = default;
    zq_FaceBuffers(const zq_FaceBuffers&) = delete;
    zq_FaceBuffers& operator=(const zq_FaceBuffers&) = delete;

    // Draws the shape's first `indexCount` face indices as `primitive` from its copy, copying
    // them first when needed; the vertex and normal client arrays must be enabled. False, with
    // nothing drawn, when the context (OpenGL 1.5 and later) has no room for the copy: the caller
    // then draws from the shape's own arrays; also when the shape lacks a normal for every position
    // or has fewer than `indexCount` face indices.
    bool draw(const zq_IndexFaceSet& shape, unsigned int primitive, std::size_t indexCount);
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
        unsigned int list = 0;
        unsigned int primitive = 0;
        std::size_t indexCount = 0;
        std::uint32_t geometryChange = 0;
        bool current = false;
    };

    bool contextHasBuffers();
    bool upload(const zq_IndexFaceSet& shape, unsigned int primitive, std::size_t indexCount,
                Copy& copy);
    static void deleteCopy(const Copy& copy);

    std::unordered_map<const zq_IndexFaceSet*, Copy> shapes;
    // Whether the current context has buffer objects: -1 until asked.
    int support = -1;
    std::uint64_t uploads = 0;
};
