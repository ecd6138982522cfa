#pragma once

#include "scene/Palette.h"
#include "scene/PresetMaterials.h"
#include "shape/Attribute.h"
#include "shape/BaseObject.h"

#include <cstdint>
#include <vector>

// The base of everything a model can draw: user attributes, the type tag, the palette the
// shape's materials come from and the material mode. Each concrete shape owns its palette and
// attaches it in its constructor; without one, the palette operations do nothing and the
// queries answer as for an empty palette.
class zq_Shape : public zq_Attribute, public zq_BaseObject {
public:
    explicit zq_Shape(zq_ObjectType type = ZQ_TYPE_SHAPE);
    ~zq_Shape() override = default;
    // A copy would point at the other shape's palette.
    zq_Shape(const zq_Shape&) = delete;
    zq_Shape& operator=(const zq_Shape&) = delete;

    // Not owned: the concrete shape passes its own palette.
    void attachPalette(zq_Palette* palette);
    zq_Palette* getPalette() const { return palette; }

    // 0: the shape supplies no material, 1: the first palette entry, 2: per-face entries.
    void setMaterialMode(std::uint8_t mode) { materialMode = mode; }
    std::uint8_t getMaterialMode() const { return materialMode; }

    // Sets the palette's colour ID, unchecked, and material mode 1.
    void setColorID(std::int32_t id);
    std::int32_t getColorID() const;
    // Appends a copy to the palette; material mode 2. False, changing nothing, when the palette
    // has no memory for it (reported by the palette).
    bool pushPalette(const zq_Material& material);
    // The palette's setPalette (which ignores a negative index, giving false); material mode 2,
    // unless the palette ran out of memory (false, nothing changes).
    bool setPalette(const zq_Material& material, std::int32_t id);
    // Empties the palette; the material mode stays.
    void clearPalette();

    std::int32_t getPaletteSize() const;
    // The palette entry, or the fallback material for an index without entry.
    const zq_Material& getMaterial(std::int32_t id) const;
    // The palette's entries, which the drawers index directly.
    const std::vector<zq_Material>& getMaterialVector() const;

private:
    zq_Palette* palette = nullptr;
    std::uint8_t materialMode = 0;
};
