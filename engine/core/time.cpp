/*
 * Advances the frame clocks in BeginFrame and the fixed clock in BeginFixedStep, so the two move
 * separately.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float realDelta) {
  if (realDelta < 0) realDelta = 0;
  realtime_ += realDelta;
  // With the default limit of 1/3 s, a stall of 2 s adds 2 to real time but only 0.333 to unscaled
  // time.
  const float clipped = std::min(realDelta, maximumDeltaTime_);
  unscaledDeltaTime_ = clipped;
  unscaledTime_ += clipped;
  deltaTime_ = clipped * timeScale_;
  time_ += deltaTime_;
  ++frameCount_;
}

void Time::BeginFixedStep() {
  inFixedStep_ = true;
  ++fixedStepCount_;
  fixedTime_ += fixedDeltaTime_;
}

void Time::EndFixedStep() { inFixedStep_ = false; }

void Time::Reset() {
  timeScale_ = 1;
  deltaTime_ = 0;
  unscaledDeltaTime_ = 0;
  time_ = fixedTime_ = unscaledTime_ = realtime_ = 0;
  frameCount_ = -1;  // the first frame is frame 0
  inFixedStep_ = false;
  fixedStepCount_ = 0;
  targetFrameRate_ = -1;
}

}  // namespace engine
