#pragma once

#include "render/FaceBuffers.h"

#include <cstdint>

class zq_IndexFaceSet;
class zq_Material;
class zq_Model;
struct zq_TexCoord;

// Draws the faces of a model whose shape is an indexed face set: culling by draw mode, the
// material of the model, of the shape's first palette entry or of each face, smooth or flat.
class zq_FaceDraw {
public:
    virtual ~zq_FaceDraw() = default;

    // texCoords, when given, holds one texture coordinate per vertex of the shape.
    void drawFaces(const zq_Model& model, bool lighting, std::int32_t drawMode,
                   const zq_TexCoord* texCoords = nullptr);
    // With array mode, smooth faces are drawn from client vertex arrays in one call.
    void setArrayMode(bool on) { arrayMode = on; }
    bool getArrayMode() const { return arrayMode; }
    // Where smooth faces without texture coordinates keep their arrays in array mode.
    zq_FaceBuffers& getBuffers() { return buffers; }
    const zq_FaceBuffers& getBuffers() const { return buffers; }

private:
    void drawSmooth(zq_IndexFaceSet& shape, const zq_Material& material, bool lighting,
                    const zq_TexCoord* texCoords);
    void drawFlat(zq_IndexFaceSet& shape, const zq_Material& material, bool lighting,
                  const zq_TexCoord* texCoords);
    void drawPerFace(zq_IndexFaceSet& shape, const zq_Model& model, bool lighting,
                     const zq_TexCoord* texCoords);

    zq_FaceBuffers buffers;
    bool arrayMode = false;
};
