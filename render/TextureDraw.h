#pragma once

class zq_Model;

// The place where texture shapes would be drawn. This toolkit has no texture shapes, so it
// draws nothing and holds no texture objects.
class zq_TextureDraw {
public:
    virtual ~zq_TextureDraw() = default;

    void drawTexture(const zq_Model&) {}
    void setArrayMode(bool on) { arrayMode = on; }
    // Whether textures may be reused between contexts.
    void setReuse(bool on) { reuse = on; }
    // Forgets which texture was bound last, at the start of every frame.
    void forgetBinding() {}
    void releaseTextures() {}

private:
    bool arrayMode = false;
    bool reuse = false;
};
