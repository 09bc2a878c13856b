#include "alloc_counter.h"

#include <atomic>
#include <ctime>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int64_t> gAllocations{0};

void* Allocate(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

int64_t bench::AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

double bench::ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Under callgrind the marks switch collection on and off; elsewhere the requests cost a few
// instructions and do nothing. Without valgrind's headers the marks are empty.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
void bench::MeasuredRoundBegins() { CALLGRIND_TOGGLE_COLLECT; }
void bench::MeasuredRoundEnds() { CALLGRIND_TOGGLE_COLLECT; }
#else
void bench::MeasuredRoundBegins() {}
void bench::MeasuredRoundEnds() {}
#endif

// Replacing the global operators pairs malloc with free by design; GCC cannot see that pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
