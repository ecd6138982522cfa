#include "scene/ModelList.h"

#include "model/Model.h"
#include "window/Report.h"

#include <algorithm>
#include <new>

namespace {
constexpr std::size_t initialSize = 16;
static_assert(sizeof(zq_Model) > 256, "one model to a step of hashOf");
} // namespace

std::uint32_t zq_ModelList::hashOf(const zq_Model* model) {
    // Models that lie close in memory get entries close in the table, so that adding or removing
    // models in the order they were made walks the table instead of jumping all over it: the
    // 64 kB region a model lies in picks a home (Fibonacci hashing, whose high half mixes every
    // bit of the region's number), and the model's 256-byte step within the region is added to
    // it. A model is larger than a step, so models of one region take different slots, at most
    // about a third of the region's 256, which leaves room for other regions' models.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(model));
    const auto region = static_cast<std::uint32_t>(((bits >> 16) * 0x9E3779B97F4A7C15ull) >> 32);
    return region + static_cast<std::uint32_t>((bits >> 8) & 255);
}

std::size_t zq_ModelList::find(const zq_Model* model) const {
    const std::uint32_t hash = hashOf(model);
    const std::size_t mask = table.size() - 1;
    std::size_t slot = homeOf(hash);
    while (table[slot].place != none &&
           (table[slot].hash != hash || places[table[slot].place] != model))
        slot = (slot + 1) & mask;
    return slot;
}

void zq_ModelList::grow() {
    std::vector<Entry> old(std::max(initialSize, table.size() * 2), Entry{none, 0});
    old.swap(table);
    const std::size_t mask = table.size() - 1;
    for (const Entry& entry : old) {
        if (entry.place == none)
            continue;
        std::size_t slot = homeOf(entry.hash);
        while (table[slot].place != none)
            slot = (slot + 1) & mask;
        table[slot] = entry;
    }
}

void zq_ModelList::eraseSlot(std::size_t slot) {
    // Backward-shift deletion: entries after the hole that may live in it move up, so that
    // every probe sequence stays unbroken without tombstones.
    const std::size_t mask = table.size() - 1;
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) & mask; table[next].place != none;
         next = (next + 1) & mask) {
        const std::size_t home = homeOf(table[next].hash);
        // Movable when its home lies cyclically outside (hole, next].
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            table[hole] = table[next];
            hole = next;
        }
    }
    table[hole] = Entry{none, 0};
}

void zq_ModelList::vacate(Index place) {
    places[place] = nullptr;
    while (!places.empty() && !places.back())
        places.pop_back();
    while (first < places.size() && !places[first])
        ++first;
    if (places.empty())
        first = 0;
}

void zq_ModelList::closeUp() {
    // In list order, so that each model's entry is found by its place before the place is reused
    // by a model further on.
    std::size_t next = 0;
    for (std::size_t place = 0; place < places.size(); ++place) {
        zq_Model* model = places[place];
        if (!model)
            continue;
        table[find(model)].place = static_cast<Index>(next);
        places[next++] = model;
    }
    places.resize(next);
    first = 0;
}

bool zq_ModelList::moveToEnd(zq_Model* model) {
    if (!model)
        return false;
    if (!table.empty()) {
        const std::size_t slot = find(model);
        if (table[slot].place != none) {
            if (table[slot].place + 1 == places.size())
                return true;
            // The hole comes first, so that closing up always makes room.
            vacate(table[slot].place);
            if (places.size() == places.capacity())
                closeUp();
            table[slot].place = static_cast<Index>(places.size());
            places.push_back(model);
            return true;
        }
    }
    // Both allocations come before any change: a larger table holds the same entries, so one
    // that grew before the array failed changes nothing either.
    try {
        if (2 * (count + 1) > table.size())
            grow();
        if (2 * (count + 1) > places.capacity())
            places.reserve(std::max(initialSize, 2 * places.capacity()));
    } catch (const std::bad_alloc&) {
        zq_ReportError("zq_ModelList", "moveToEnd", 1, "Memory Allocation Error.");
        return false;
    }
    if (places.size() == places.capacity())
        closeUp();
    places.push_back(model);
    table[find(model)] = Entry{static_cast<Index>(places.size() - 1), hashOf(model)};
    ++count;
    return true;
}

bool zq_ModelList::remove(zq_Model* model) {
    if (table.empty())
        return false;
    const std::size_t slot = find(model);
    if (table[slot].place == none)
        return false;
    const Index place = table[slot].place;
    eraseSlot(slot);
    --count;
    vacate(place);
    // A walk never crosses more holes than models (and a few).
    if (places.size() - count > std::max(count, initialSize))
        closeUp();
    return true;
}

void zq_ModelList::clear() {
    places.clear();
    first = 0;
    count = 0;
    table.clear();
}

bool zq_ModelList::contains(const zq_Model* model) const {
    return !table.empty() && table[find(model)].place != none;
}
