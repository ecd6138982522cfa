#pragma once

#include "scene/Material.h"

// The forty preset materials. Each is one shared object to copy from; it holds the default
// values until zq_SetupPresetMaterials has run. They exist before main and until after the last
// static object of any file that includes this header has been destroyed.
namespace zqMaterial {
const zq_Material& GlossyTeal();
const zq_Material& DullGray();
const zq_Material& RustBrown();
const zq_Material& JadeGreen();
const zq_Material& DeepBlue();
const zq_Material& SandGold();
const zq_Material& MossGreen();
const zq_Material& Parchment();
const zq_Material& Mauve();
const zq_Material& SkyBlue();
const zq_Material& LemonYellow();
const zq_Material& GlossyRed();
const zq_Material& GlossyGreen();
const zq_Material& Red();
const zq_Material& Pink();
const zq_Material& DarkRed();
const zq_Material& Orange();
const zq_Material& Tan();
const zq_Material& Brown();
const zq_Material& Amber();
const zq_Material& Beige();
const zq_Material& DarkOchre();
const zq_Material& Green();
const zq_Material& YellowGreen();
const zq_Material& Cyan();
const zq_Material& PaleCyan();
const zq_Material& Blue();
const zq_Material& Periwinkle();
const zq_Material& DarkGreen();
const zq_Material& Navy();
const zq_Material& DarkPurple();
const zq_Material& Violet();
const zq_Material& Magenta();
const zq_Material& Lavender();
const zq_Material& Rose();
const zq_Material& White();
const zq_Material& Gray();
const zq_Material& DarkGray();
const zq_Material& Black();
const zq_Material& Lightless();
} // namespace zqMaterial

// Gives every preset its table values; calling it again restores them.
void zq_SetupPresetMaterials();

// A default material, handed out for a palette index that has no entry.
const zq_Material& zq_FallbackMaterial();

// A Schwarz counter, as <iostream> does: shapes and models in static objects of other files copy
// from these materials while they are constructed and destroyed, whatever the file order.
struct zq_PresetMaterialsInit {
    zq_PresetMaterialsInit();
    ~zq_PresetMaterialsInit();
    zq_PresetMaterialsInit(const zq_PresetMaterialsInit&) = delete;
    zq_PresetMaterialsInit& operator=(const zq_PresetMaterialsInit&) = delete;
};
static const zq_PresetMaterialsInit zq_presetMaterialsInit;
