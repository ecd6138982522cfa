#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator that leaves new elements uninitialised: the loaders overwrite every byte they
// keep, and filling the memory with zeros first costs about as much as reading the file.
template <typename T> struct zq_UninitialisedAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <typename U, typename... Arguments> void construct(U* place, Arguments&&... values) {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(values)...);
    }
};

// Decoded samples; resize leaves the new bytes as they are.
using zq_SampleBytes = std::vector<std::uint8_t, zq_UninitialisedAllocator<std::uint8_t>>;
