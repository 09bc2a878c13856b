/*
 * Waits for frame deadlines on whatever clock it is given, and judges from the times between
 * presents whether vsync is in force. The wait reads the clock again after each sleep or yield, so
 * a sleep that ends early only leads to another turn of the loop.
 */
#include "engine/platform/frame_pacer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine::platform {

void FramePacer::WaitUntil(uint64_t deadline) {
  // With a counter of 1,000,000 ticks per second the window is 1,000 ticks, so with 5,000 left the
  // sleep asks for 4,000.
  const uint64_t window = static_cast<uint64_t>(kSpinWindow * static_cast<double>(clock_.TicksPerSecond()));
  for (uint64_t now = clock_.Now(); now < deadline; now = clock_.Now()) {
    const uint64_t left = deadline - now;
    if (left > window) clock_.Sleep(left - window);
    else clock_.Yield();
  }
}

namespace {

class SdlClock final : public FramePacer::Clock {
 public:
  uint64_t Now() override { return SDL_GetPerformanceCounter(); }
  uint64_t TicksPerSecond() override { return SDL_GetPerformanceFrequency(); }
  void Sleep(uint64_t ticks) override {
    const double seconds = static_cast<double>(ticks) / static_cast<double>(TicksPerSecond());
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  void Yield() override { std::this_thread::yield(); }
};

}  // namespace

FramePacer::Clock& SystemClock() {
  static SdlClock clock;
  return clock;
}

VsyncProbe::VsyncProbe(double refreshSeconds, int frames) : refresh_(refreshSeconds), frames_(std::max(1, frames)) {
  intervals_.reserve(static_cast<size_t>(frames_));
}

VsyncProbe::Verdict VsyncProbe::Add(double interval) {
  // A verdict is given once; the caller has to keep it.
  if (static_cast<int>(intervals_.size()) >= frames_) return Verdict::Unknown;  // decided already
  intervals_.push_back(interval);
  if (static_cast<int>(intervals_.size()) < frames_) return Verdict::Unknown;
  std::vector<double> sorted = intervals_;
  // Of 20 intervals this selects the eleventh smallest, so a few stalled frames cannot sway the
  // verdict.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  return sorted[sorted.size() / 2] >= 0.5 * refresh_ ? Verdict::Honoured : Verdict::Ignored;
}

}  // namespace engine::platform
