// The game's clocks. Scaled time stops at time scale 0; unscaled and real time never do. Inside a
// fixed step, deltaTime reads the fixed step length and time reads the fixed-step clock.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  [[nodiscard]] static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  [[nodiscard]] static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  [[nodiscard]] static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  [[nodiscard]] static float fixedDeltaTime() { return fixedDeltaTime_; }
  static void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : 0.02f; }
  [[nodiscard]] static float time() { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  [[nodiscard]] static double timeAsDouble() { return inFixedStep_ ? fixedTime_ : time_; }
  [[nodiscard]] static float fixedTime() { return static_cast<float>(fixedTime_); }
  [[nodiscard]] static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  [[nodiscard]] static double unscaledTimeAsDouble() { return unscaledTime_; }
  [[nodiscard]] static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
  [[nodiscard]] static double realtimeAsDouble() { return realtime_; }
  [[nodiscard]] static int64_t frameCount() { return frameCount_; }
  [[nodiscard]] static bool inFixedTimeStep() { return inFixedStep_; }
  [[nodiscard]] static int64_t fixedStepCount() { return fixedStepCount_; }
  // A frame longer than this is clipped so that a stall does not run a flood of fixed steps.
  [[nodiscard]] static float maximumDeltaTime() { return maximumDeltaTime_; }
  // Frame-rate target the game asks for; the windowed backend honours it, headless ignores it.
  [[nodiscard]] static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Driven by the frame loop only.
  static void BeginFrame(float realDelta);
  static void BeginFixedStep();
  static void EndFixedStep();
  static void Reset();  // a fresh run: every clock back to 0, scale 1

 private:
  static inline float timeScale_ = 1;
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline float maximumDeltaTime_ = 1.0f / 3.0f;
  static inline double time_ = 0;
  static inline double fixedTime_ = 0;
  static inline double unscaledTime_ = 0;
  static inline double realtime_ = 0;
  static inline int64_t frameCount_ = -1;  // the first frame is frame 0
  static inline bool inFixedStep_ = false;
  static inline int64_t fixedStepCount_ = 0;
  static inline int targetFrameRate_ = -1;
};

}  // namespace engine
