/*
 * Wraps glibc's allocation functions so that the usable size of each block is added to a
 * process-wide total when it is handed out and taken off when it is released. A second counter
 * follows the highest total. Constructing an AllocationPeak pulls that counter down to the present
 * total, so a new object also restarts the measurement of an older one.
 */
#include "tests/audio/AllocationPeak.h"

#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ZQ_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef ZQ_COUNT_ALLOCATIONS
#define ZQ_COUNT_ALLOCATIONS 1
#endif

namespace {

std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> peak{0};

} // namespace

#if ZQ_COUNT_ALLOCATIONS

#include <malloc.h>

// glibc's own entry points, which its malloc, free and the others call.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

// Must run while the block is still allocated. The usable size is the same at both ends of a
// block's life, so a release needs no record of the requested size.
void count(void* block, std::int64_t sign) {
    if (block == nullptr)
        return;
    const std::int64_t now =
        held.fetch_add(sign * static_cast<std::int64_t>(malloc_usable_size(block))) +
        sign * static_cast<std::int64_t>(malloc_usable_size(block));
    std::int64_t highest = peak.load();
    // A failed exchange reloads highest, so the loop ends once another thread has stored a peak at
    // least as high.
    while (now > highest && !peak.compare_exchange_weak(highest, now)) {
    }
}

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    count(block, 1);
    return block;
}

void* calloc(std::size_t count_, std::size_t size) {
    void* block = __libc_calloc(count_, size);
    count(block, 1);
    return block;
}

void* realloc(void* block, std::size_t size) {
    // The old size has to be taken off first, because the block may be gone after the call.
    count(block, -1);
    void* moved = __libc_realloc(block, size);
    // A failed realloc keeps the old block.
    count(moved != nullptr || size == 0 ? moved : block, 1);
    return moved;
}

void free(void* block) {
    count(block, -1);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    count(block, 1);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    void* block = memalign(alignment, size);
    if (block == nullptr)
        return 12; // ENOMEM
    *result = block;
    return 0;
}

} // extern "C"

#endif

AllocationPeak::AllocationPeak() {
    const std::int64_t now = held.load();
    peak.store(now);
    base = static_cast<std::size_t>(now < 0 ? 0 : now);
}

bool AllocationPeak::available() {
    return ZQ_COUNT_ALLOCATIONS != 0;
}

std::size_t AllocationPeak::bytes() const {
    const std::int64_t highest = peak.load();
    return highest > static_cast<std::int64_t>(base) ? static_cast<std::size_t>(highest) - base : 0;
}
