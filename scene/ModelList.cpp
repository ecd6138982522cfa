#include "scene/ModelList.h"

#include "window/Report.h"

#include <algorithm>
#include <new>

namespace {
constexpr std::size_t initialTableSize = 16;
} // namespace

std::uint32_t zq_ModelList::hashOf(const zq_Model* model) {
    // Fibonacci hashing: models sit at multiples of their alignment, so the low bits alone
    // would crowd a few slots; the high half of the product mixes all of them.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(model));
    return static_cast<std::uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> 32);
}

std::size_t zq_ModelList::find(const zq_Model* model) const {
    const std::uint32_t hash = hashOf(model);
    const std::size_t mask = table.size() - 1;
    std::size_t slot = homeOf(hash);
    while (table[slot].node != none &&
           (table[slot].hash != hash || nodes[table[slot].node].model != model))
        slot = (slot + 1) & mask;
    return slot;
}

void zq_ModelList::grow() {
    std::vector<Entry> old(std::max(initialTableSize, table.size() * 2), Entry{none, 0});
    old.swap(table);
    const std::size_t mask = table.size() - 1;
    for (const Entry& entry : old) {
        if (entry.node == none)
            continue;
        std::size_t slot = homeOf(entry.hash);
        while (table[slot].node != none)
            slot = (slot + 1) & mask;
        table[slot] = entry;
    }
}

void zq_ModelList::eraseSlot(std::size_t slot) {
    // Backward-shift deletion: entries after the hole that may live in it move up, so that
    // every probe sequence stays unbroken without tombstones.
    const std::size_t mask = table.size() - 1;
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) & mask; table[next].node != none; next = (next + 1) & mask) {
        const std::size_t home = homeOf(table[next].hash);
        // Movable when its home lies cyclically outside (hole, next].
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            table[hole] = table[next];
            hole = next;
        }
    }
    table[hole] = Entry{none, 0};
}

void zq_ModelList::link(Index node) {
    nodes[node].previous = last;
    nodes[node].next = none;
    if (last != none)
        nodes[last].next = node;
    else
        first = node;
    last = node;
}

void zq_ModelList::unlink(Index node) {
    const Node& unlinked = nodes[node];
    if (unlinked.previous != none)
        nodes[unlinked.previous].next = unlinked.next;
    else
        first = unlinked.next;
    if (unlinked.next != none)
        nodes[unlinked.next].previous = unlinked.previous;
    else
        last = unlinked.previous;
}

bool zq_ModelList::moveToEnd(zq_Model* model) {
    if (!model)
        return false;
    if (!table.empty()) {
        const std::size_t slot = find(model);
        if (table[slot].node != none) {
            const Index node = table[slot].node;
            if (node != last) {
                unlink(node);
                link(node);
            }
            return true;
        }
    }
    // Both allocations come before any change: a larger table holds the same entries, so one
    // that grew before the nodes failed changes nothing either.
    try {
        if (2 * (count + 1) > table.size())
            grow();
        if (freeNodes == none && nodes.size() == nodes.capacity())
            nodes.reserve(std::max<std::size_t>(16, 2 * nodes.size()));
    } catch (const std::bad_alloc&) {
        zq_ReportError("zq_ModelList", "moveToEnd", 1, "Memory Allocation Error.");
        return false;
    }
    Index node;
    if (freeNodes != none) {
        node = freeNodes;
        freeNodes = nodes[node].next;
    } else {
        node = static_cast<Index>(nodes.size());
        nodes.push_back(Node{});
    }
    nodes[node].model = model;
    link(node);
    table[find(model)] = Entry{node, hashOf(model)};
    ++count;
    return true;
}

bool zq_ModelList::remove(zq_Model* model) {
    if (table.empty())
        return false;
    const std::size_t slot = find(model);
    if (table[slot].node == none)
        return false;
    const Index node = table[slot].node;
    eraseSlot(slot);
    unlink(node);
    --count;
    if (count == 0) {
        // Refilled from the start, the nodes follow the order of addition again.
        nodes.clear();
        freeNodes = none;
        return true;
    }
    nodes[node].next = freeNodes;
    freeNodes = node;
    return true;
}

void zq_ModelList::clear() {
    nodes.clear();
    first = last = freeNodes = none;
    count = 0;
    table.clear();
}

bool zq_ModelList::contains(const zq_Model* model) const {
    return !table.empty() && table[find(model)].node != none;
}
