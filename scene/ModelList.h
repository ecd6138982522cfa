#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class zq_Model;

// An ordered list of models in which each model occurs at most once: adding a model moves it
// to the end, removing takes it out, both in constant time (amortised over the table's growth)
// without scanning the list. Any change invalidates the iterators.
class zq_ModelList {
    // The list is linked through indices into one array, and a table finds a model's entry:
    // no allocation per entry, so that entries stay close together in memory however models
    // come and go.
    using Index = std::uint32_t;
    static constexpr Index none = ~Index{0};
    struct Node {
        zq_Model* model;
        Index previous;
        Index next; // also links the free nodes
    };

public:
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = zq_Model*;
        using difference_type = std::ptrdiff_t;
        using pointer = zq_Model* const*;
        using reference = zq_Model* const&;

        const_iterator() = default;
        reference operator*() const { return list->nodes[index].model; }
        const_iterator& operator++() {
            index = list->nodes[index].next;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--() {
            index = index == none ? list->last : list->nodes[index].previous;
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
        const_iterator(const zq_ModelList* owner, Index at) : list(owner), index(at) {}

        const zq_ModelList* list = nullptr;
        Index index = none;
    };
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    // Removes the model wherever it is, then appends it; null is ignored (false). Without memory
    // for a new entry, reports "Memory Allocation Error." (number 1) and changes nothing (false).
    bool moveToEnd(zq_Model* model);
    // False when the model was not listed.
    bool remove(zq_Model* model);
    void clear();
    bool contains(const zq_Model* model) const;

    const_iterator begin() const { return {this, first}; }
    const_iterator end() const { return {this, none}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    zq_Model* front() const { return nodes[first].model; }

private:
    // Open addressing with linear probing, at most half full: a look-up touches one or two
    // neighbouring entries. An entry keeps the model's node and its hash, which gives the
    // entry's home slot and settles nearly every mismatch without a look at the node.
    struct Entry {
        Index node;
        std::uint32_t hash;
    };
    static std::uint32_t hashOf(const zq_Model* model);
    std::size_t homeOf(std::uint32_t hash) const { return hash & (table.size() - 1); }
    // The table slot holding the model, or the empty slot where it would go.
    std::size_t find(const zq_Model* model) const;
    void eraseSlot(std::size_t slot);
    void grow();
    void link(Index node);
    void unlink(Index node);

    std::vector<Node> nodes;
    Index first = none;
    Index last = none;
    Index freeNodes = none;
    std::size_t count = 0;
    std::vector<Entry> table;
};
