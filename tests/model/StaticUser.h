#pragma once

#include "model/IDAdmin.h"
#include "model/Tree.h"
#include "scene/PresetMaterials.h"

#include <cstddef>
#include <cstdint>

// What the global user in StaticUser.cpp saw while it was constructed, before main.
struct StaticUserRecord {
    zq_TreeData* node = nullptr;
    std::size_t nodeCountBeforeMain = 0;
    zq_Material redBeforeSetup;
    zq_Material fallback;
    std::int32_t displayID = -1;
    std::int32_t audioID = -1;
    std::int32_t modelID = 0;
};

const StaticUserRecord& staticUserRecord();
