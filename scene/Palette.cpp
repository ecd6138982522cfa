#include "scene/Palette.h"

zq_Palette::zq_Palette() : zq_BaseObject(ZQ_TYPE_PALETTE) {}

void zq_Palette::pushPalette(const zq_Material& material) {
    materials.push_back(material);
}

void zq_Palette::setPalette(const zq_Material& material, std::int32_t index) {
    if (index < 0)
        return;
    const auto position = static_cast<std::size_t>(index);
    if (position < materials.size()) {
        materials[position] = material;
        return;
    }
    // Copied first: the material may be one of our own entries, which growing moves.
    const zq_Material copy = material;
    materials.resize(position);
    materials.push_back(copy);
}

void zq_Palette::resize(std::int32_t count) {
    if (count < 0)
        return;
    materials.resize(static_cast<std::size_t>(count));
}

void zq_Palette::clear() {
    materials.clear();
    colorID = -1;
}
