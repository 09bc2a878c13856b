// Frame pacing for the window backend, apart from SDL so that it can be checked on a made-up clock.
//
// FramePacer waits for a frame's deadline the way a game should on a shared machine: it sleeps
// while more than kSpinWindow is left (the sleep is asked to end kSpinWindow early, as sleeps
// overshoot), and waits out the rest on the clock, yielding, so no busy wait lasts longer than
// kSpinWindow. A sleep that overshoots the deadline simply returns late.
//
// VsyncProbe tells whether the display really waits for its vertical blank once vsync is asked
// for: some drivers accept the swap interval and ignore it (virtual displays, software GL). It
// watches the intervals between the first presents; when their median is under half a refresh,
// the display does not honour vsync and the backend paces by sleeping instead.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::platform {

class FramePacer {
 public:
  // Time source and sleeper; ticks of a monotonic counter.
  class Clock {
   public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual uint64_t Now() = 0;
    [[nodiscard]] virtual uint64_t TicksPerSecond() = 0;
    // Sleeps about `ticks` (it may take longer).
    virtual void Sleep(uint64_t ticks) = 0;
    // Lets other threads run while waiting on the clock.
    virtual void Yield() {}
  };

  static constexpr double kSpinWindow = 0.001;  // seconds

  explicit FramePacer(Clock& clock) : clock_(clock) {}
  // Returns once Now() has reached `deadline` (at once when it already has).
  void WaitUntil(uint64_t deadline);

 private:
  Clock& clock_;
};

// The SDL performance counter and a nanosecond sleep.
FramePacer::Clock& SystemClock();

class VsyncProbe {
 public:
  enum class Verdict { Unknown, Honoured, Ignored };
  // refreshSeconds: one refresh of the display; frames: how many intervals to watch.
  explicit VsyncProbe(double refreshSeconds, int frames = 20);
  // Adds the time between two presents; the verdict is known after `frames` of them.
  Verdict Add(double intervalSeconds);

 private:
  double refresh_;
  int frames_;
  std::vector<double> intervals_;
};

}  // namespace engine::platform
