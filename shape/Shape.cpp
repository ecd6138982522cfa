#include "shape/Shape.h"

zq_Shape::zq_Shape(zq_ObjectType type) : zq_BaseObject(type) {}

void zq_Shape::attachPalette(zq_Palette* attached) {
    palette = attached;
}

void zq_Shape::setColorID(std::int32_t id) {
    if (!palette)
        return;
    palette->setColorID(id);
    materialMode = 1;
}

std::int32_t zq_Shape::getColorID() const {
    return palette ? palette->getColorID() : -1;
}

bool zq_Shape::pushPalette(const zq_Material& material) {
    if (!palette || !palette->pushPalette(material))
        return false;
    materialMode = 2;
    return true;
}

bool zq_Shape::setPalette(const zq_Material& material, std::int32_t id) {
    if (!palette)
        return false;
    // A negative ID changes nothing in the palette but still selects per-face materials; only a
    // palette that ran out of memory leaves the mode alone.
    const bool stored = palette->setPalette(material, id);
    if (!stored && id >= 0)
        return false;
    materialMode = 2;
    return stored;
}

void zq_Shape::clearPalette() {
    if (palette)
        palette->clear();
}

std::int32_t zq_Shape::getPaletteSize() const {
    return palette ? palette->size() : 0;
}

const zq_Material& zq_Shape::getMaterial(std::int32_t id) const {
    if (!palette || id < 0 || id >= palette->size())
        return zq_FallbackMaterial();
    return palette->getMaterials()[static_cast<std::size_t>(id)];
}

const std::vector<zq_Material>& zq_Shape::getMaterialVector() const {
    // Only for a shape without palette; it never holds anything.
    static const std::vector<zq_Material> none;
    return palette ? palette->getMaterials() : none;
}
