#include "model/IDAdmin.h"

#include "window/Report.h"

#include <limits>
#include <new>

namespace {

constexpr std::int32_t lowestBase = std::numeric_limits<std::int32_t>::min() + 1;
constexpr std::int32_t highestID = std::numeric_limits<std::int32_t>::max();

void report(const char* method, int number, const char* message) {
    zq_ReportError("zq_IDAdmin", method, number, message);
}

} // namespace

// The lowest base is one above the lowest integer: base - 1, the answer for "no ID", must exist.
zq_IDAdmin::zq_IDAdmin(std::int32_t baseID) {
    if (baseID < lowestBase) {
        report("zq_IDAdmin", 1, "Base ID Error.");
        baseID = lowestBase;
    }
    base = baseID;
    max = baseID - 1;
}

bool zq_IDAdmin::reset(std::int32_t baseID) {
    if (baseID < lowestBase) {
        report("reset", 1, "Base ID Error.");
        return false;
    }
    base = baseID;
    max = baseID - 1;
    freeIDs.clear();
    inUse.clear();
    return true;
}

std::size_t zq_IDAdmin::slotOf(std::int32_t id) const {
    // In 64 bits: between a negative base and a positive ID the difference exceeds 32 bits.
    return static_cast<std::size_t>(static_cast<std::int64_t>(id) - base);
}

void zq_IDAdmin::mark(std::size_t slot, bool used) {
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    if (used)
        inUse[slot / 64] |= bit;
    else
        inUse[slot / 64] &= ~bit;
}

std::int32_t zq_IDAdmin::getNewID() {
    if (!freeIDs.empty()) {
        const std::int32_t id = freeIDs.back();
        freeIDs.pop_back();
        mark(slotOf(id), true);
        return id;
    }
    // The count of IDs in use must stay a 32-bit integer too.
    const std::size_t count = handedOut();
    if (max == highestID || count >= static_cast<std::size_t>(highestID)) {
        report("getNewID", 1, "ID Overflow Error.");
        return base - 1;
    }
    try {
        // Room for every ID to come back, so that eraseID never needs memory: the destructors
        // that return IDs have none to ask for.
        if (freeIDs.capacity() < count + 1)
            freeIDs.reserve(2 * count + 1);
        if (count % 64 == 0)
            inUse.push_back(0);
    } catch (const std::bad_alloc&) {
        report("getNewID", 2, "Memory Allocation Error.");
        return base - 1;
    }
    mark(count, true);
    return ++max;
}

bool zq_IDAdmin::eraseID(std::int32_t id) {
    if (!existID(id))
        return false;
    freeIDs.push_back(id); // within the capacity reserved when the ID was made
    mark(slotOf(id), false);
    return true;
}

bool zq_IDAdmin::existID(std::int32_t id) const {
    return id >= base && id <= max && marked(slotOf(id));
}

std::int32_t zq_IDAdmin::getUsedNum() const {
    return static_cast<std::int32_t>(handedOut() - freeIDs.size());
}

std::int32_t zq_IDAdmin::getMaxID() const {
    std::int32_t id = max;
    while (id >= base && !marked(slotOf(id)))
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
