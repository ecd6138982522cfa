#pragma once

#include "image/Image.h"
#include "shape/IndexFaceSet.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// A point of a texture's picture: s across from its left edge (0) to its right (1), t down from
// its top row (0) to its bottom row (1), as zq_Image stores rows. Outside 0 ... 1 the picture
// repeats.
struct zq_TexCoord {
    float s = 0.0f;
    float t = 0.0f;
};
static_assert(sizeof(zq_TexCoord) == 8 && std::is_trivially_copyable_v<zq_TexCoord>,
              "texture coordinate arrays go to OpenGL as packed float pairs");

// An indexed face set with a picture on it: one texture coordinate per vertex, and the image
// the renderer binds as a texture when the model's draw mode has zq_DrawTexture. The model's
// material modulates the picture (white shows it as it is, lit). The renderer uploads the
// picture once per OpenGL context, again when it changes, and frees it after the shape is gone.
//
// Its block and sphere differ from the plain face set's in their vertices. A block has four of
// its own per face, so that every face shows the whole picture, upright and unmirrored from
// outside (on the top face the picture's top is towards -z, on the bottom face towards +z). A
// sphere repeats the first column of every ring as a last one and has a pole vertex per column,
// so that the picture wraps once around it, unmirrored from outside, its top row at the north
// pole, its centre facing +z and its left and right edges meeting at -z.
class zq_TextureFaceSet : public zq_IndexFaceSet {
public:
    zq_TextureFaceSet();
    ~zq_TextureFaceSet() override = default;

    zq_Image& getImage() { return image; }
    const zq_Image& getImage() const { return image; }
    // Copies the picture in; false (reported by the image) when it does not fit in memory.
    bool setImage(const zq_Image& picture) { return image.copyFrom(picture); }
    // Reads the picture from a PNG, JPEG or BMP file (see zq_Image::readFile, in the
    // imagefiles unit).
    bool readImage(const std::string& fileName) { return image.readFile(fileName); }

    // One coordinate per vertex, all (0, 0) after a build from lists.
    const std::vector<zq_TexCoord>& getTexCoords() const { return texCoords; }
    // The coordinate of vertex vertexID - order. False for a vertex outside the set (error 1,
    // "Vertex ID Error.") or non-finite values (error 2, "Texture Coordinate Error."), reported.
    bool setTexCoord(std::int32_t vertexID, double s, double t, std::int32_t order = 0);
    // Whether the coordinates fit the vertices, which is what the renderer needs to draw the
    // picture (a build through the plain face set's operations leaves them short).
    bool hasTexCoords() const;

    // Linear (true, the default) or nearest-pixel filtering of the picture.
    void setSmoothFilter(bool on) { smoothFilter = on; }
    bool getSmoothFilter() const { return smoothFilter; }

    // As the plain face set's, then every coordinate (0, 0).
    bool buildMesh(const std::vector<zq_Vector>* vertexPositions,
                   const std::vector<std::vector<std::int32_t>>* faces,
                   const std::vector<std::int32_t>* materialIDs = nullptr,
                   bool flag = false) override;
    // A box of the plain block's size, faces and face order, with four vertices per face
    // (face f has vertices 4f ... 4f + 3) and the whole picture on each face.
    void makeBlock(double width, double height, double depth);
    // A sphere of the plain sphere's rings, with the picture wrapped around it once. A division
    // below 1, or one whose counts do not fit, changes nothing.
    void makeSphere(std::int32_t division, double radius);

private:
    zq_Image image;
    std::vector<zq_TexCoord> texCoords;
    bool smoothFilter = true;
};
