/*
 * Replaces the global operator new and delete of the program so that chosen requests can be
 * refused. The forms of new go through allocate or allocateAligned, which ask refuse first; the
 * throwing forms turn a null result into std::bad_alloc and the nothrow forms pass it on. A
 * FailingAllocation object writes its limits into one shared state and its destructor resets them.
 * Because there is a single state, a second object would overwrite the limits of the first, and
 * destroying either ends both.
 */
#include "tests/support/FailingAllocation.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

struct FailureState {
    bool active = false;
    std::size_t largestGranted = 0;
    long requestsUntilFailure = -1; // -1: no single request is chosen
    bool refused = false;
};
FailureState state; // constant-initialised: valid for allocations before main

bool refuse(std::size_t size) {
    if (!state.active)
        return false;
    bool fails = size > state.largestGranted;
    // The count drops on each request while it is not negative. With at(2), two requests pass and
    // the third finds 0 and fails, leaving -1, which switches the count off so that later requests
    // succeed.
    if (state.requestsUntilFailure >= 0 && state.requestsUntilFailure-- == 0)
        fails = true;
    state.refused = state.refused || fails;
    return fails;
}

void* allocate(std::size_t size) noexcept {
    if (refuse(size))
        return nullptr;
    // A request for zero bytes must still yield a non-null pointer, which malloc(0) does not
    // promise.
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    if (refuse(size))
        return nullptr;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded ? rounded : align);
}

void* allocateOrThrow(std::size_t size) {
    if (void* memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* memory = allocateAligned(size, alignment))
        return memory;
    throw std::bad_alloc();
}

} // namespace

FailingAllocation::FailingAllocation(std::size_t bytes, long index) {
    state.largestGranted = bytes;
    state.requestsUntilFailure = index;
    state.refused = false;
    state.active = true;
}

FailingAllocation FailingAllocation::above(std::size_t bytes) {
    // The result is built directly in the caller's variable. A temporary would reset the state
    // when destroyed.
    return FailingAllocation(bytes, -1);
}

FailingAllocation FailingAllocation::at(long index) {
    // No size exceeds this limit, so the count alone decides.
    return FailingAllocation(std::numeric_limits<std::size_t>::max(), index);
}

FailingAllocation::~FailingAllocation() {
    // This clears the refused flag too, so refused() has to be asked while the object lives.
    state = FailureState();
}

bool FailingAllocation::refused() const {
    return state.refused;
}

// The replaceable allocation functions, all on malloc and free so that the sanitizers keep
// checking every block.
void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

// Memory from aligned_alloc is also released with free, so the sized and aligned forms below can
// ignore their extra arguments. A null pointer is accepted and does nothing.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
