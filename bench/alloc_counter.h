// What the benchmarks measure besides Google Benchmark's own times: heap allocations made through
// the global operator new (for "allocs/frame"; the replacement operators live in alloc_counter.cpp,
// one binary, one counter) and the thread's CPU time.
#pragma once

#include <cstdint>

namespace bench {

// Every allocation so far (operator new and new[] of any size).
[[nodiscard]] int64_t AllocationCount();

}  // namespace bench

namespace bench {

// CPU seconds this thread has run: unlike the wall clock, time the machine gave to other
// processes does not count, so a busy machine disturbs the figures less.
[[nodiscard]] double ThreadSeconds();

}  // namespace bench

namespace bench {

// Marks around a measured round, so that an instruction count takes that round alone:
//   valgrind --tool=callgrind --collect-atstart=no build/release/vellorin_bench --benchmark_filter=...
void MeasuredRoundBegins();
void MeasuredRoundEnds();

}  // namespace bench
