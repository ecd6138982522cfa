#pragma once

#include "scene/Material.h"
#include "shape/BaseObject.h"

#include <cstdint>
#include <vector>

// An ordered list of materials, held by value, with a current colour ID chosen by its owner.
class zq_Palette : public zq_BaseObject {
public:
    // Empty, current colour ID -1.
    zq_Palette();
    virtual ~zq_Palette() = default;

    // No range check: the owner decides what the ID means.
    void setColorID(std::int32_t id) { colorID = id; }
    std::int32_t getColorID() const { return colorID; }

    // The renderer reads the entries and their count in place.
    const std::vector<zq_Material>& getMaterials() const { return materials; }
    std::int32_t size() const { return static_cast<std::int32_t>(materials.size()); }

    // Appends a copy. Without memory for it, reports "Memory Allocation Error." (number 1, as
    // setPalette and resize do) and gives false, changing nothing.
    bool pushPalette(const zq_Material& material);
    // Puts a copy at exactly that index, first appending default materials up to it when the
    // palette is shorter. A negative index changes nothing and gives false.
    bool setPalette(const zq_Material& material, std::int32_t index);
    // Drops entries from the end or appends default materials. A negative count changes nothing
    // and gives false.
    bool resize(std::int32_t count);
    // No entries, current colour ID -1.
    void clear();

private:
    std::int32_t colorID = -1;
    std::vector<zq_Material> materials;
};
