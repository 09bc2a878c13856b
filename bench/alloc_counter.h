// Counts heap allocations made through the global operator new, for the benchmarks' "allocs/frame".
// The replacement operators live in alloc_counter.cpp; one binary, one counter.
#pragma once

#include <cstdint>

namespace bench {

// Every allocation so far (operator new and new[] of any size).
[[nodiscard]] int64_t AllocationCount();

}  // namespace bench
