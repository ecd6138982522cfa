#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class zq_Model;

// An ordered list of models in which each model occurs at most once: adding a model moves it
// to the end, removing takes it out, both in constant time (amortised over the arrays' growth)
// without scanning the list. Any change invalidates the iterators.
class zq_ModelList {
    // The models sit in one array in list order, and a table finds a model's place in it: taking
    // a model out leaves a hole, which the walk skips, until the holes outnumber the models and
    // the array is closed up. No allocation per model, and a walk reads consecutive memory.
    using Index = std::uint32_t;
    static constexpr Index none = ~Index{0};

public:
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = zq_Model*;
        using difference_type = std::ptrdiff_t;
        using pointer = zq_Model* const*;
        using reference = zq_Model* const&;

        const_iterator() = default;
        reference operator*() const { return list->places[index]; }
        const_iterator& operator++() {
            do
                ++index;
            while (index < list->places.size() && !list->places[index]);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--() {
            do
                --index;
            while (!list->places[index]);
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index == other.index; }

    private:
        friend class zq_ModelList;
        const_iterator(const zq_ModelList* owner, std::size_t at) : list(owner), index(at) {}

        const zq_ModelList* list = nullptr;
        std::size_t index = 0;
    };
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    // Removes the model wherever it is, then appends it; null is ignored (false). Without memory
    // for a new entry, reports "Memory Allocation Error." (number 1) and changes nothing (false).
    // Moving a listed model needs no memory.
    bool moveToEnd(zq_Model* model);
    // False when the model was not listed.
    bool remove(zq_Model* model);
    void clear();
    bool contains(const zq_Model* model) const;

    const_iterator begin() const { return {this, first}; }
    const_iterator end() const { return {this, places.size()}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    zq_Model* front() const { return places[first]; }

private:
    // Open addressing with linear probing, at most half full: a look-up touches one or two
    // neighbouring entries. An entry keeps the model's place and its hash, which gives the
    // entry's home slot and settles nearly every mismatch without a look at the place. Eight
    // bytes, so that the table of 100,000 models stays in the caches.
    struct Entry {
        Index place;
        std::uint32_t hash;
    };
    static std::uint32_t hashOf(const zq_Model* model);
    std::size_t homeOf(std::uint32_t hash) const { return hash & (table.size() - 1); }
    // The table slot holding the model, or the empty slot where it would go.
    std::size_t find(const zq_Model* model) const;
    void eraseSlot(std::size_t slot);
    void grow();
    // Takes the model out of its place, leaving a hole.
    void vacate(Index place);
    // Closes up the holes; needs no memory.
    void closeUp();

    // In list order, null where a model was taken out. Never ends in a hole; at least half its
    // capacity stays free for models moved to the end, so that closing up is rare.
    std::vector<zq_Model*> places;
    std::size_t first = 0; // the first model's place
    std::size_t count = 0;
    std::vector<Entry> table;
};
