// Counts heap allocations made through the global operator new, so benchmarks can report
// (and assert) that a hot path allocates nothing.
#pragma once

#include <cstdint>

namespace Bench {

std::uint64_t AllocationCount();

}  // namespace Bench
