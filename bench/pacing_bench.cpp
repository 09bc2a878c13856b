// Frame pacing at 60 frames a second on the real clock, as the window backend waits for each
// frame's slot: the frame pacer (sleep to within 1 ms of the deadline, then wait on the clock
// yielding) against the way frames were paced before it, kept here as the baseline (sleep whole
// milliseconds while more than 2 ms are left, then spin on the clock).
//
// One iteration is one frame with no work in it, so the whole frame is waiting. Counters:
// wait_cpu_us/frame (CPU time the waiting thread burned per frame: what a busy wait costs the
// machine), spin_cpu_us_max (the most CPU time one frame burned polling the clock after its last
// sleep: the longest busy wait; a yield that the loaded machine stretches counts only for what it
// burned), late_us and late_max_us (median and worst time past the deadline when the wait returned).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "alloc_counter.h"
#include "engine/platform/frame_pacer.h"

namespace {

using engine::platform::FramePacer;

constexpr int kFramesPerSecond = 60;
constexpr int kFrames = 90;

// The system clock, noting when the last sleep ended so that the polling after it can be timed.
class WatchedClock final : public FramePacer::Clock {
 public:
  uint64_t Now() override { return inner_.Now(); }
  uint64_t TicksPerSecond() override { return inner_.TicksPerSecond(); }
  void Sleep(uint64_t ticks) override {
    inner_.Sleep(ticks);
    lastSleepEnd = bench::ThreadSeconds();
  }
  void Yield() override { inner_.Yield(); }
  double lastSleepEnd = 0;  // thread CPU seconds

 private:
  FramePacer::Clock& inner_ = engine::platform::SystemClock();
};

struct FrameFigures {
  std::vector<double> waitCpuUs, spinCpuUs, lateUs;

  void Report(benchmark::State& state) {
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0 : v[v.size() / 2];
    };
    double cpu = 0;
    for (double c : waitCpuUs) cpu += c;
    state.counters["wait_cpu_us/frame"] = waitCpuUs.empty() ? 0 : cpu / static_cast<double>(waitCpuUs.size());
    state.counters["spin_cpu_us_max"] = spinCpuUs.empty() ? 0 : *std::max_element(spinCpuUs.begin(), spinCpuUs.end());
    state.counters["late_us"] = median(lateUs);
    state.counters["late_max_us"] = lateUs.empty() ? 0 : *std::max_element(lateUs.begin(), lateUs.end());
  }
};

void BM_FramePacer(benchmark::State& state) {
  WatchedClock clock;
  FramePacer pacer(clock);
  const uint64_t period = clock.TicksPerSecond() / kFramesPerSecond;
  FrameFigures figures;
  uint64_t frameStart = clock.Now();
  for (auto _ : state) {
    const uint64_t deadline = frameStart + period;
    const double cpu0 = bench::ThreadSeconds();
    clock.lastSleepEnd = cpu0;
    pacer.WaitUntil(deadline);
    const uint64_t done = clock.Now();
    const double cpu1 = bench::ThreadSeconds();
    figures.waitCpuUs.push_back((cpu1 - cpu0) * 1e6);
    figures.spinCpuUs.push_back((cpu1 - clock.lastSleepEnd) * 1e6);
    figures.lateUs.push_back(static_cast<double>(done - deadline) * 1e6 / static_cast<double>(clock.TicksPerSecond()));
    frameStart = done;
  }
  figures.Report(state);
}
BENCHMARK(BM_FramePacer)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: whole-millisecond sleeps while more than 2 ms are left, then a spin on the clock.
void BM_FramePacingSpinningTheLast2ms(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / kFramesPerSecond);
  FrameFigures figures;
  auto frameStart = Clock::now();
  for (auto _ : state) {
    const double cpu0 = bench::ThreadSeconds();
    double lastSleepEnd = cpu0;
    for (;;) {
      const auto elapsed = Clock::now() - frameStart;
      if (elapsed >= period) break;
      const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(period - elapsed).count();
      if (leftMs > 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(leftMs - 1));
        lastSleepEnd = bench::ThreadSeconds();
      }
    }
    const auto done = Clock::now();
    const double cpu1 = bench::ThreadSeconds();
    figures.waitCpuUs.push_back((cpu1 - cpu0) * 1e6);
    figures.spinCpuUs.push_back((cpu1 - lastSleepEnd) * 1e6);
    figures.lateUs.push_back(std::chrono::duration<double, std::micro>(done - (frameStart + period)).count());
    frameStart = done;
  }
  figures.Report(state);
}
BENCHMARK(BM_FramePacingSpinningTheLast2ms)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
