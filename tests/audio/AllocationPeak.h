#pragma once

#include <cstddef>

// Counts the bytes the process holds from malloc and its relatives (operator new included, and
// the allocations of the system libraries), by replacing them in the executable that links this
// file. Sanitizer builds keep their own allocator, and then nothing is counted.
class AllocationPeak {
public:
    // Starts watching: the peak is measured above what is held now.
    AllocationPeak();

    static bool available();
    // The most bytes held at once since construction, beyond what was held then.
    std::size_t bytes() const;

private:
    std::size_t base;
};
