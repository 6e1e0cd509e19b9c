// Counts heap allocations made through the global operator new, for the programs that link
// tests/support/AllocationCounter.cpp (the allocation tests, the benchmarks): that file
// replaces the global allocation functions of the whole program with counting ones.
#pragma once

#include <cstdint>

namespace Testing {

// Counts the allocations the constructing thread makes while it lives, so a test's
// verdict does not depend on what other threads (a writer, a log) do meanwhile.
class AllocationCounter {
public:
    AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations made on this thread since construction. Call it on the constructing
    // thread.
    std::uint64_t GetCount() const;

    // Allocations made on every thread since the program started.
    static std::uint64_t ProgramTotal();

private:
    std::uint64_t start;
};

}  // namespace Testing
