#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class zq_FaceDraw;
class zq_Model;
class zq_TextureFaceSet;

// Draws the faces of texture shapes with their pictures as OpenGL textures, modulated by the
// material. It keeps one texture object per shape in the current context: made at the first
// draw, made again when the picture changes, deleted at the first frame after the shape is gone
// and all at once by releaseTextures.
//
// OpenGL 1.x takes only power-of-two texture sizes, and no context takes more than its largest:
// pictures that do not fit are scaled (gluScaleImage) to the nearest size that does, unless the
// context offers non-power-of-two textures (OpenGL 2.0, or GL_ARB_texture_non_power_of_two).
class zq_TextureDraw {
public:
    zq_TextureDraw();
    virtual ~zq_TextureDraw();
    zq_TextureDraw(const zq_TextureDraw&) = delete;
    zq_TextureDraw& operator=(const zq_TextureDraw&) = delete;

    // The faces of the model's texture shape through the face drawer, when its draw mode has
    // zq_DrawTexture (or zq_DrawFaces), with the picture bound and GL_TEXTURE_2D enabled; a
    // shape without a picture or without a coordinate for every vertex is drawn plain, with
    // GL_TEXTURE_2D disabled. `texturing` tells whether GL_TEXTURE_2D is on, and is kept so.
    void drawTexture(const zq_Model& model, bool lighting, zq_FaceDraw& faces, bool& texturing);
    void setArrayMode(bool on) { arrayMode = on; }
    // Whether textures may be reused between contexts.
    void setReuse(bool on) { reuse = on; }
    // At the start of every frame, with the context current: forgets which texture was bound
    // last and deletes the textures of shapes that have gone.
    void forgetBinding();
    // Deletes every texture; the drawer's context must be current.
    void releaseTextures();
    // Forgets every texture without OpenGL calls, for a context that no longer exists.
    void forgetTextures();

    // Scales every picture to power-of-two sides, as a context without non-power-of-two
    // textures needs, even when the current one has them.
    void setPowerOfTwoOnly(bool on) { powerOfTwoOnly = on; }
    // Texture objects held, and how many pictures have been sent to OpenGL in all.
    std::size_t textureCount() const { return textures.size(); }
    std::uint64_t uploadCount() const { return uploads; }

private:
    struct Texture {
        std::weak_ptr<const char> shape;
        unsigned int name;
        std::uint32_t imageChange;
        bool smooth;
    };

    // Binds the shape's texture, sending the picture first when needed; false when there is
    // nothing to bind.
    bool bind(const zq_TextureFaceSet& shape);
    bool upload(const zq_TextureFaceSet& shape, Texture& texture);

    std::vector<Texture> textures;
    unsigned int boundName = 0;
    std::uint64_t uploads = 0;
    bool arrayMode = false;
    bool reuse = false;
    bool powerOfTwoOnly = false;
};
