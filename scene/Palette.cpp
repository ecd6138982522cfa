#include "scene/Palette.h"

#include "window/Report.h"

#include <algorithm>
#include <new>

namespace {
void reportOutOfMemory(const char* method) {
    zq_ReportError("zq_Palette", method, 1, "Memory Allocation Error.");
}
} // namespace

zq_Palette::zq_Palette() : zq_BaseObject(ZQ_TYPE_PALETTE) {}

bool zq_Palette::pushPalette(const zq_Material& material) {
    try {
        materials.push_back(material);
        return true;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory("pushPalette");
        return false;
    }
}

bool zq_Palette::setPalette(const zq_Material& material, std::int32_t index) {
    if (index < 0)
        return false;
    const auto position = static_cast<std::size_t>(index);
    if (position < materials.size()) {
        materials[position] = material;
        return true;
    }
    // Copied first: the material may be one of our own entries, which growing moves. The room is
    // made before anything is appended, so that a palette without memory stays as it was.
    const zq_Material copy = material; // NOLINT(performance-unnecessary-copy-initialization)
    try {
        if (materials.capacity() < position + 1)
            materials.reserve(std::max(position + 1, 2 * materials.capacity()));
    } catch (const std::bad_alloc&) {
        reportOutOfMemory("setPalette");
        return false;
    }
    materials.resize(position);
    materials.push_back(copy);
    return true;
}

bool zq_Palette::resize(std::int32_t count) {
    if (count < 0)
        return false;
    try {
        materials.resize(static_cast<std::size_t>(count));
        return true;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory("resize");
        return false;
    }
}

void zq_Palette::clear() {
    materials.clear();
    colorID = -1;
}
