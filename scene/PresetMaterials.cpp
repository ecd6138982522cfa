/*
 * Builds one shared material per row of a table, plus a fallback material, in storage whose
 * lifetime is counted by zq_PresetMaterialsInit objects. The table is expanded three times, into
 * indices, accessor functions and setup code, so the three cannot drift apart. The first counting
 * object constructs the store with default materials, and the last one destroys it. Accessors may
 * be called only between those two moments, and they return the table's colours only after
 * zq_SetupPresetMaterials has run.
 */
#include "scene/PresetMaterials.h"

#include <new>

// name, ambient, diffuse, specular, shininess; emission stays black and alpha 1.
#define ZQ_PRESET_MATERIALS(X)                                                                     \
    X(GlossyTeal, 0.1f, 0.2f, 0.2f, 0.0f, 0.5f, 0.5f, 0.2f, 0.2f, 0.2f, 60.0f)                     \
    X(DullGray, 0.2f, 0.2f, 0.2f, 0.4f, 0.4f, 0.4f, 0.01f, 0.01f, 0.01f, 10.0f)                    \
    X(RustBrown, 0.1f, 0.07f, 0.07f, 0.44f, 0.17f, 0.1f, 0.6f, 0.39f, 0.1f, 16.0f)                 \
    X(JadeGreen, 0.04f, 0.11f, 0.07f, 0.09f, 0.39f, 0.18f, 0.08f, 0.67f, 0.1f, 14.0f)              \
    X(DeepBlue, 0.01f, 0.03f, 0.21f, 0.07f, 0.12f, 0.49f, 0.53f, 0.52f, 0.91f, 11.0f)              \
    X(SandGold, 0.36f, 0.28f, 0.18f, 0.56f, 0.52f, 0.29f, 0.72f, 0.45f, 0.4f, 33.0f)               \
    X(MossGreen, 0.15f, 0.28f, 0.23f, 0.23f, 0.47f, 0.19f, 0.37f, 0.68f, 0.28f, 20.0f)             \
    X(Parchment, 0.32f, 0.29f, 0.18f, 0.64f, 0.61f, 0.5f, 0.4f, 0.29f, 0.17f, 15.0f)               \
    X(Mauve, 0.21f, 0.09f, 0.23f, 0.64f, 0.54f, 0.6f, 0.4f, 0.26f, 0.37f, 15.0f)                   \
    X(SkyBlue, 0.01f, 0.22f, 0.4f, 0.2f, 0.66f, 0.92f, 0.47f, 0.74f, 0.74f, 17.0f)                 \
    X(LemonYellow, 0.18f, 0.14f, 0.0f, 0.84f, 0.86f, 0.07f, 0.92f, 0.82f, 0.49f, 17.0f)            \
    X(GlossyRed, 0.14f, 0.0f, 0.0f, 0.62f, 0.0f, 0.0f, 1.0f, 0.46f, 0.46f, 18.0f)                  \
    X(GlossyGreen, 0.0f, 0.1f, 0.0f, 0.0f, 0.7f, 0.0f, 0.47f, 0.98f, 0.49f, 17.0f)                 \
    X(Red, 0.3f, 0.3f, 0.3f, 0.7f, 0.0f, 0.0f, 0.2f, 0.2f, 0.2f, 17.0f)                            \
    X(Pink, 0.6f, 0.2f, 0.3f, 0.9f, 0.55f, 0.55f, 0.2f, 0.2f, 0.2f, 17.0f)                         \
    X(DarkRed, 0.2f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f, 0.2f, 0.2f, 0.2f, 17.0f)                        \
    X(Orange, 0.3f, 0.3f, 0.3f, 0.8f, 0.3f, 0.0f, 0.2f, 0.2f, 0.2f, 17.0f)                         \
    X(Tan, 0.3f, 0.3f, 0.3f, 0.8f, 0.6f, 0.4f, 0.2f, 0.2f, 0.2f, 17.0f)                            \
    X(Brown, 0.2f, 0.1f, 0.0f, 0.35f, 0.15f, 0.0f, 0.2f, 0.2f, 0.2f, 17.0f)                        \
    X(Amber, 0.3f, 0.3f, 0.3f, 0.8f, 0.6f, 0.0f, 0.2f, 0.2f, 0.2f, 17.0f)                          \
    X(Beige, 0.3f, 0.3f, 0.3f, 0.8f, 0.7f, 0.6f, 0.2f, 0.2f, 0.2f, 17.0f)                          \
    X(DarkOchre, 0.3f, 0.3f, 0.3f, 0.4f, 0.3f, 0.0f, 0.2f, 0.2f, 0.2f, 17.0f)                      \
    X(Green, 0.3f, 0.3f, 0.3f, 0.0f, 0.5f, 0.0f, 0.2f, 0.2f, 0.2f, 17.0f)                          \
    X(YellowGreen, 0.3f, 0.3f, 0.3f, 0.5f, 0.7f, 0.3f, 0.2f, 0.2f, 0.2f, 17.0f)                    \
    X(Cyan, 0.3f, 0.3f, 0.3f, 0.0f, 0.6f, 0.6f, 0.2f, 0.2f, 0.2f, 17.0f)                           \
    X(PaleCyan, 0.3f, 0.3f, 0.3f, 0.5f, 0.7f, 0.7f, 0.2f, 0.2f, 0.2f, 17.0f)                       \
    X(Blue, 0.3f, 0.3f, 0.3f, 0.0f, 0.0f, 0.7f, 0.2f, 0.2f, 0.2f, 17.0f)                           \
    X(Periwinkle, 0.3f, 0.3f, 0.3f, 0.4f, 0.4f, 0.9f, 0.2f, 0.2f, 0.2f, 17.0f)                     \
    X(DarkGreen, 0.1f, 0.4f, 0.1f, 0.0f, 0.2f, 0.0f, 0.2f, 0.2f, 0.2f, 17.0f)                      \
    X(Navy, 0.1f, 0.1f, 0.4f, 0.0f, 0.0f, 0.25f, 0.2f, 0.2f, 0.2f, 17.0f)                          \
    X(DarkPurple, 0.3f, 0.1f, 0.3f, 0.3f, 0.0f, 0.3f, 0.2f, 0.2f, 0.2f, 17.0f)                     \
    X(Violet, 0.3f, 0.3f, 0.3f, 0.4f, 0.0f, 0.8f, 0.2f, 0.2f, 0.2f, 17.0f)                         \
    X(Magenta, 0.3f, 0.3f, 0.3f, 0.7f, 0.0f, 0.7f, 0.2f, 0.2f, 0.2f, 17.0f)                        \
    X(Lavender, 0.3f, 0.3f, 0.3f, 0.5f, 0.4f, 0.9f, 0.2f, 0.2f, 0.2f, 17.0f)                       \
    X(Rose, 0.5f, 0.3f, 0.4f, 0.9f, 0.5f, 0.7f, 0.2f, 0.2f, 0.2f, 17.0f)                           \
    X(White, 0.3f, 0.3f, 0.3f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 17.0f)                          \
    X(Gray, 0.3f, 0.3f, 0.3f, 0.6f, 0.6f, 0.6f, 0.1f, 0.1f, 0.1f, 17.0f)                           \
    X(DarkGray, 0.3f, 0.3f, 0.3f, 0.2f, 0.2f, 0.2f, 0.1f, 0.1f, 0.1f, 17.0f)                       \
    X(Black, 0.3f, 0.3f, 0.3f, 0.04f, 0.04f, 0.04f, 0.2f, 0.2f, 0.2f, 17.0f)                       \
    X(Lightless, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 17.0f)

namespace {

// One index per table row in row order, GlossyTealIndex being 0 and DullGrayIndex 1, so
// presetCount after the last row equals the number of rows and sizes the array.
enum PresetIndex : int {
#define ZQ_PRESET_INDEX(name, ...) name##Index,
    ZQ_PRESET_MATERIALS(ZQ_PRESET_INDEX)
#undef ZQ_PRESET_INDEX
        presetCount
};

// Holding the presets and the fallback in one struct lets a single placement new and a single
// destructor call cover them all.
struct zq_PresetStore {
    zq_Material presets[presetCount];
    zq_Material fallback;
};

int initCount; // zero before any dynamic initialisation
// Raw bytes have no constructor or destructor of their own, so the counter alone decides when the
// store lives. The alignas is needed because a plain byte array need not be aligned for the
// struct.
alignas(zq_PresetStore) unsigned char presetStorage[sizeof(zq_PresetStore)];

// Valid only while initCount is above zero. The launder is needed because a pointer to the byte
// array does not by itself point to the object created inside it.
zq_PresetStore& store() {
    return *std::launder(reinterpret_cast<zq_PresetStore*>(presetStorage));
}

} // namespace

// The old count is tested: the first object sees 0 and constructs the store, a second sees 1 and
// leaves it alone. Should the count rise from 0 again later, the presets start over with default
// values and need the setup again.
zq_PresetMaterialsInit::zq_PresetMaterialsInit() {
    if (initCount++ == 0)
        new (presetStorage) zq_PresetStore();
}

// The new count is tested: with two objects alive, the first destruction leaves 1 and the second
// reaches 0 and ends the store. References obtained from the accessors dangle from then on.
zq_PresetMaterialsInit::~zq_PresetMaterialsInit() {
    if (--initCount == 0)
        store().~zq_PresetStore();
}

// Returns a reference into the store, not a copy, so a later setup run shows through references
// already handed out. A new row also needs a matching declaration in zqMaterial, or its accessor
// does not compile.
#define ZQ_PRESET_ACCESSOR(name, ...)                                                              \
    const zq_Material& zqMaterial::name() {                                                        \
        return store().presets[name##Index];                                                       \
    }
ZQ_PRESET_MATERIALS(ZQ_PRESET_ACCESSOR)
#undef ZQ_PRESET_ACCESSOR

void zq_SetupPresetMaterials() {
// The init call restores alpha 1 and black emission, which the rows do not carry, so running the
// setup again gives the same result. The setters' answers are dropped, so a row must keep its
// colours within 0 to 1 and its shininess within 0 to 128; a refused value would leave the default
// in place.
#define ZQ_PRESET_SETUP(name, ar, ag, ab, dr, dg, db, sr, sg, sb, shine)                           \
    {                                                                                              \
        zq_Material& preset = store().presets[name##Index];                                        \
        preset.init();                                                                             \
        preset.setAmbient(ar, ag, ab);                                                             \
        preset.setDiffuse(dr, dg, db);                                                             \
        preset.setSpecular(sr, sg, sb);                                                            \
        preset.setShininess(shine);                                                                \
    }
    // The numbers are matched by position: RustBrown gets ambient 0.1, 0.07, 0.07, diffuse 0.44,
    // 0.17, 0.1, specular 0.6, 0.39, 0.1 and shininess 16.
    ZQ_PRESET_MATERIALS(ZQ_PRESET_SETUP)
#undef ZQ_PRESET_SETUP
}

// The setup does not touch this material, so it has the constructor's default values as soon as
// the store exists.
const zq_Material& zq_FallbackMaterial() {
    return store().fallback;
}
