/*
 * Draws textured faces by binding the shape's picture and handing the faces to the face drawer,
 * with or without texture coordinates. Each table entry ties a weak lifetime token of a shape to a
 * texture name and to the change count and filter of its last upload; bind compares these to
 * choose between reuse and a new upload. boundName lets bind skip a redundant glBindTexture, so
 * forgetBinding must clear it each frame, before other code's bindings can make it stale.
 */
#include "render/TextureDraw.h"

#include "model/Model.h"
#include "render/FaceDraw.h"
#include "render/internal/GLCheck.h"
#include "shape/TextureFaceSet.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Compares control blocks, not addresses, so it also works on expired tokens, and a new shape at a
// dead one's address is not mistaken for it.
bool sameShape(const std::weak_ptr<const char>& a, const std::weak_ptr<const char>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// OpenGL 2.0 made any size legal; before it the extension did.
bool contextTakesAnySize() {
    // atoi reads just the major number: "1.4" gives 1, "2.1" gives 2. If both strings are null the
    // answer is false, and pictures are scaled to powers of two.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::atoi(version) >= 2)
        return true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two");
}

// The power of two nearest to a side (in the ratio), at most `largest`.
int powerOfTwoNear(int side, int largest) {
    // With a limit of 1024, side 100 reaches 64 and then, being above 96, becomes 128, while 90
    // stays at 64. With a limit of 512, side 600 stops at 512.
    int power = 1;
    while (power * 2 <= largest && power * 2 <= side)
        power *= 2;
    // side lies in [power, 2 * power): round up when it is nearer the upper one.
    if (power * 2 <= largest && side > power * 3 / 2)
        power *= 2;
    return power;
}

} // namespace

zq_TextureDraw::zq_TextureDraw() = default;

// Deleting texture objects needs the context, which the window makes current and releases
// through releaseTextures before it goes; a drawer that outlives its context only forgets.
zq_TextureDraw::~zq_TextureDraw() = default;

void zq_TextureDraw::forgetBinding() {
    boundName = 0;
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->shape.expired()) {
            // OpenGL may hand a deleted name out again; boundName is already 0, so a new texture
            // with that name is still bound.
            glDeleteTextures(1, &it->name);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void zq_TextureDraw::releaseTextures() {
    for (const Texture& texture : textures)
        glDeleteTextures(1, &texture.name);
    forgetTextures();
}

void zq_TextureDraw::forgetTextures() {
    textures.clear();
    boundName = 0;
}

// Needs a generated name in the entry. Every failure returns before the entry is touched, so an
// existing texture keeps its old change count and the next bind tries the upload again.
bool zq_TextureDraw::upload(const zq_TextureFaceSet& shape, Texture& texture) {
    const zq_Image& image = shape.getImage();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest < 1)
        return false;
    int width = image.getWidth();
    int height = image.getHeight();
    if (powerOfTwoOnly || !contextTakesAnySize()) {
        width = powerOfTwoNear(width, largest);
        height = powerOfTwoNear(height, largest);
    } else {
        // Each side is limited on its own: 5000 x 300 under a limit of 4096 becomes 4096 x 300.
        // Texture coordinates are fractions of the picture, so they still fit.
        width = std::min(width, static_cast<int>(largest));
        height = std::min(height, static_cast<int>(largest));
    }
    // Declared out here because pixels may point into it until glTexImage2D has copied the data.
    std::vector<std::uint8_t> scaled;
    const std::uint8_t* pixels = image.getPixels();
    if (width != image.getWidth() || height != image.getHeight()) {
        try {
            scaled.resize(static_cast<std::size_t>(width) * height * 4);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // Rows are packed tightly; an alignment of 8 would expect four bytes of padding after each
        // row of odd width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (gluScaleImage(GL_RGBA, image.getWidth(), image.getHeight(), GL_UNSIGNED_BYTE, pixels,
                          width, height, GL_UNSIGNED_BYTE, scaled.data()) != 0)
            return false;
        pixels = scaled.data();
    }
    glBindTexture(GL_TEXTURE_2D, texture.name);
    boundName = texture.name;
    const GLint filter = shape.getSmoothFilter() ? GL_LINEAR : GL_NEAREST;
    // No mipmaps: a minifying filter that wanted them would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Image row 0, the picture's top, becomes texture row t = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    texture.imageChange = image.getChangeCount();
    texture.smooth = shape.getSmoothFilter();
    ++uploads;
    ZQ_GL_CHECK("texture upload");
    return true;
}

bool zq_TextureDraw::bind(const zq_TextureFaceSet& shape) {
    if (shape.getImage().isEmpty() || !shape.hasTexCoords())
        return false;
    const std::weak_ptr<const char> token = shape.lifeToken();
    if (token.expired())
        return false;
    auto found = std::find_if(textures.begin(), textures.end(),
                              [&](const Texture& t) { return sameShape(t.shape, token); });
    if (found == textures.end()) {
        // The zero count and the filter flag are placeholders that upload overwrites.
        Texture texture{token, 0, 0, true};
        glGenTextures(1, &texture.name);
        try {
            textures.push_back(texture);
        } catch (const std::bad_alloc&) {
            glDeleteTextures(1, &texture.name);
            return false;
        }
        // push_back may have moved the entries, so the iterator is taken afresh.
        found = textures.end() - 1;
        if (!upload(shape, *found)) {
            glDeleteTextures(1, &found->name);
            textures.erase(found);
            return false;
        }
    } else if (found->imageChange != shape.getImage().getChangeCount() ||
               found->smooth != shape.getSmoothFilter()) {
        if (!upload(shape, *found))
            return false;
    }
    // After an upload the names already match, so this binds only a reused texture.
    if (boundName != found->name) {
        glBindTexture(GL_TEXTURE_2D, found->name);
        boundName = found->name;
    }
    return true;
}

void zq_TextureDraw::drawTexture(const zq_Model& model, bool lighting, zq_FaceDraw& faces,
                                 bool& texturing) {
    const std::int32_t drawMode = model.getDrawMode();
    const zq_Shape* shape = model.getShape();
    if (!shape || shape->getObjectType() != ZQ_TYPE_TEXTUREFACESET ||
        !(drawMode & (zq_DrawTexture | zq_DrawFaces)))
        return;
    const auto& textured = static_cast<const zq_TextureFaceSet&>(*shape);
    // bind runs only when zq_DrawTexture is set; with zq_DrawFaces alone the faces are drawn plain
    // and no picture is uploaded.
    const bool withPicture = (drawMode & zq_DrawTexture) && bind(textured);
    if (withPicture != texturing) {
        if (withPicture)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        texturing = withPicture;
    }
    if (withPicture)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Adding zq_DrawFaces makes a mode with only zq_DrawTexture draw its faces too.
    faces.drawFaces(model, lighting, drawMode | zq_DrawFaces,
                    withPicture ? textured.getTexCoords().data() : nullptr);
    ZQ_GL_CHECK("drawTexture");
}
