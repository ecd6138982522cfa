#include "model/IDAdmin.h"

#include <new>

zq_IDAdmin::zq_IDAdmin(std::int32_t baseID) : base(baseID), max(baseID - 1) {}

void zq_IDAdmin::reset(std::int32_t baseID) {
    base = baseID;
    max = baseID - 1;
    freeIDs.clear();
    inUse.clear();
}

std::int32_t zq_IDAdmin::getNewID() {
    if (!freeIDs.empty()) {
        const std::int32_t id = freeIDs.back();
        freeIDs.pop_back();
        inUse[static_cast<std::size_t>(id - base)] = 1;
        return id;
    }
    ++max;
    inUse.push_back(1);
    return max;
}

bool zq_IDAdmin::eraseID(std::int32_t id) {
    if (!existID(id))
        return false;
    freeIDs.push_back(id);
    inUse[static_cast<std::size_t>(id - base)] = 0;
    return true;
}

bool zq_IDAdmin::existID(std::int32_t id) const {
    return id >= base && id <= max && inUse[static_cast<std::size_t>(id - base)] != 0;
}

std::int32_t zq_IDAdmin::getUsedNum() const {
    return max - static_cast<std::int32_t>(freeIDs.size()) - base + 1;
}

std::int32_t zq_IDAdmin::getMaxID() const {
    std::int32_t id = max;
    while (id >= base && inUse[static_cast<std::size_t>(id - base)] == 0)
        --id;
    return id;
}

namespace {

struct zq_IDAllocators {
    zq_IDAdmin displayLinks{1};
    zq_IDAdmin audioSources{0};
};

int initCount; // zero before any dynamic initialisation
alignas(zq_IDAllocators) unsigned char allocatorStorage[sizeof(zq_IDAllocators)];

// Constant-initialised, so it counts correctly whenever it is called.
std::int32_t lastModelID = 0;

zq_IDAllocators& allocators() {
    return *std::launder(reinterpret_cast<zq_IDAllocators*>(allocatorStorage));
}

} // namespace

zq_IDAdminInit::zq_IDAdminInit() {
    if (initCount++ == 0)
        new (allocatorStorage) zq_IDAllocators();
}

zq_IDAdminInit::~zq_IDAdminInit() {
    if (--initCount == 0)
        allocators().~zq_IDAllocators();
}

zq_IDAdmin& zq_DisplayIDAdmin() {
    return allocators().displayLinks;
}

zq_IDAdmin& zq_AudioSourceIDAdmin() {
    return allocators().audioSources;
}

std::int32_t zq_NextModelID() {
    return ++lastModelID;
}
