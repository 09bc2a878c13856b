#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("a routine stopped on an exception: ") + e.what());
  } catch (...) {
    Log::Error("a routine stopped on an unknown exception");
  }
}

detail::WaitAwaiter WaitSeconds(float seconds) {
  WaitState w;
  w.startFrame = Time::frameCount();
  w.kind = WaitKind::ScaledSeconds;
  w.until = Time::timeAsDouble() + seconds;
  return {std::move(w)};
}

detail::WaitAwaiter WaitRealtime(float seconds) {
  WaitState w;
  w.startFrame = Time::frameCount();
  w.kind = WaitKind::RealSeconds;
  w.until = Time::unscaledTimeAsDouble() + seconds;
  return {std::move(w)};
}

detail::WaitAwaiter NextFrame() { return WaitFrames(1); }

detail::WaitAwaiter WaitFrames(int frames) {
  WaitState w;
  w.startFrame = Time::frameCount();
  w.kind = WaitKind::Frames;
  w.frame = Time::frameCount() + (frames < 1 ? 1 : frames);
  return {std::move(w)};
}

detail::WaitAwaiter WaitFixedStep() {
  WaitState w;
  w.startFrame = Time::frameCount();
  w.kind = WaitKind::FixedStep;
  w.frame = Time::fixedStepCount();  // resumes in a later fixed step than this one
  return {std::move(w)};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  WaitState w;
  w.startFrame = Time::frameCount();
  w.kind = WaitKind::Until;
  w.predicate = std::move(predicate);
  return {std::move(w)};
}

detail::WaitAwaiter EndOfFrame() {
  WaitState w;
  w.startFrame = Time::frameCount();
  w.kind = WaitKind::EndOfFrame;
  return {std::move(w)};
}

}  // namespace engine
