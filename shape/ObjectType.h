#pragma once

#include <cstdint>

// Object type tags. Unnamed numbers are reserved for shape kinds and classes that this
// toolkit does not define; they keep their numbers so that later kinds can plug in.
enum zq_ObjectType : std::int32_t {
    ZQ_TYPE_NONE = 0,
    ZQ_TYPE_MODEL = 2,
    ZQ_TYPE_DISPLAYLINK = 3,
    ZQ_TYPE_SCENE = 4,
    ZQ_TYPE_SHAPE = 5,
    // 6: polygon shape
    ZQ_TYPE_LINE = 7,
    // 8: line shape kind; 9: point shape
    // 10, 11, 12, 14, 15: kinds derived from the indexed face set, treated like 16
    // 13: line shape kind
    ZQ_TYPE_INDEXFACESET = 16,
    ZQ_TYPE_LIGHT = 17,
    ZQ_TYPE_IMAGE = 22,
    // 24 to 27: texture base, rectangle, triangle and mesh
    ZQ_TYPE_TEXTUREFACESET = 28,
    // 29, 30, 31: character, string, text image
    ZQ_TYPE_COLOR = 32,
    ZQ_TYPE_MATERIAL = 33,
    ZQ_TYPE_PALETTE = 34,
    ZQ_TYPE_PLANE = 35,
    ZQ_TYPE_WINDOW = 36,
    ZQ_TYPE_PICKLIST = 37,
    ZQ_TYPE_PROJECTBASE = 38,
    ZQ_TYPE_PERSPECTIVE = 39,
    ZQ_TYPE_FRUSTUM = 40,
    ZQ_TYPE_ORTHO = 41,
    // 46: half-edge solid; 49: second point shape kind
};
