#pragma once

#include <cstddef>

// While one lives, operator new fails on purpose, so that the paths a full memory takes can be
// tested without filling the machine: every request above a size, or one chosen request. Only
// test programs that link zq_test_allocation have this operator new.
class FailingAllocation {
public:
    // Every request for more than `bytes` fails: sizes "beyond memory".
    static FailingAllocation above(std::size_t bytes);
    // The request `index` places from now (0: the next one) fails, all others succeed: running
    // out of memory half-way through an operation.
    static FailingAllocation at(long index);

    // Allocation works normally again.
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether a request was refused so far.
    bool refused() const;

private:
    FailingAllocation(std::size_t bytes, long index);
};
