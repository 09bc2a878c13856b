// Frame pacing on a made-up clock: the pacer reaches the deadline, sleeps up to 1 ms before it and
// never waits longer than that on the clock, whatever the sleeps really take; the vsync probe tells
// a display that waits for its blank from one that ignores the request.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/frame_pacer.h"

namespace {

using engine::platform::FramePacer;
using engine::platform::VsyncProbe;

constexpr uint64_t kMicro = 1;          // ticks are microseconds
constexpr uint64_t kMilli = 1000 * kMicro;

// Every read of the clock costs a little time, as a busy loop does; sleeps take what they were
// asked plus `late` (negative: they wake early, though never before half the time asked).
class FakeClock final : public FramePacer::Clock {
 public:
  explicit FakeClock(int64_t late) : late_(late) {}
  uint64_t Now() override {
    lastRead = now;
    now += 2 * kMicro;
    return lastRead;
  }
  uint64_t TicksPerSecond() override { return 1000 * kMilli; }
  void Sleep(uint64_t ticks) override {
    sleeps.push_back({lastRead, ticks});  // asked at the time the pacer read
    now += static_cast<uint64_t>(std::max(static_cast<int64_t>(ticks / 2), static_cast<int64_t>(ticks) + late_));
    awake = now;
  }
  void Yield() override {
    if (!spinning) spinStart = now;
    spinning = true;
    now += 5 * kMicro;
  }
  struct SleepCall {
    uint64_t at, ticks;
  };
  uint64_t now = 0, lastRead = 0, awake = 0, spinStart = 0;
  bool spinning = false;
  std::vector<SleepCall> sleeps;

 private:
  int64_t late_;
};

TEST(FramePacerTest, SleepsToWithinAMillisecondAndWaitsNoLongerOnTheClock) {
  struct Case {
    const char* what;
    uint64_t left;  // from now to the deadline
    int64_t late;   // how much later than asked each sleep ends
    bool sleeps;
  };
  const Case cases[] = {
      {"a 60 fps frame, exact sleeps", 16667 * kMicro, 0, true},
      {"sleeps that end 0.6 ms late", 16667 * kMicro, 600 * kMicro, true},
      {"sleeps that end 3 ms late: the frame is late, nothing is waited on the clock", 16667 * kMicro, 3 * kMilli, true},
      {"sleeps that wake 0.4 ms early", 16667 * kMicro, -400, true},
      {"less than a millisecond left", 700 * kMicro, 0, false},
      {"the deadline has passed", 0, 0, false},
  };
  for (const Case& c : cases) {
    FakeClock clock(c.late);
    clock.now = 1000 * kMilli;
    const uint64_t deadline = clock.now + c.left;
    FramePacer(clock).WaitUntil(deadline);
    const uint64_t returned = clock.now;
    EXPECT_GE(returned, deadline) << c.what;
    EXPECT_EQ(!clock.sleeps.empty(), c.sleeps) << c.what;
    for (const auto& s : clock.sleeps)
      EXPECT_LE(s.at + s.ticks, deadline - 1 * kMilli) << c.what << ": a sleep is asked to end 1 ms early";
    if (clock.spinning) {
      EXPECT_LE(returned - clock.spinStart, 1 * kMilli + 10 * kMicro) << c.what << ": the wait on the clock";
      if (!clock.sleeps.empty()) {
        EXPECT_GE(clock.awake, deadline - 1 * kMilli) << c.what << ": slept to within 1 ms";
      }
    }
    if (c.late >= static_cast<int64_t>(1 * kMilli)) {
      EXPECT_FALSE(clock.spinning) << c.what;
    }
  }
}

TEST(VsyncProbeTest, TellsADisplayThatWaitsForItsBlankFromOneThatDoesNot) {
  const double refresh = 1.0 / 60;
  struct Case {
    const char* what;
    std::vector<double> intervals;
    VsyncProbe::Verdict expected;
  };
  auto repeat = [](std::vector<double> pattern, int n) {
    std::vector<double> out;
    while (static_cast<int>(out.size()) < n) out.insert(out.end(), pattern.begin(), pattern.end());
    out.resize(static_cast<size_t>(n));
    return out;
  };
  const Case cases[] = {
      {"every present a refresh apart", repeat({refresh}, 20), VsyncProbe::Verdict::Honoured},
      {"heavy frames, two refreshes apart", repeat({2 * refresh, refresh}, 20), VsyncProbe::Verdict::Honoured},
      {"presents return at once", repeat({0.0008}, 20), VsyncProbe::Verdict::Ignored},
      {"fast with the odd slow frame", repeat({0.001, 0.001, 0.001, 0.05}, 20), VsyncProbe::Verdict::Ignored},
  };
  for (const Case& c : cases) {
    VsyncProbe probe(refresh, 20);
    VsyncProbe::Verdict v = VsyncProbe::Verdict::Unknown;
    for (size_t i = 0; i < c.intervals.size(); ++i) {
      v = probe.Add(c.intervals[i]);
      if (i + 1 < c.intervals.size()) {
        EXPECT_EQ(v, VsyncProbe::Verdict::Unknown) << c.what << ": decided too early";
      }
    }
    EXPECT_EQ(v, c.expected) << c.what;
  }
}

}  // namespace
