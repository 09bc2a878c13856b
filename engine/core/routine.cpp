/*
 * Allocates coroutine frames from per-size free lists, logs exceptions that escape a routine, and
 * builds the awaiters that routines co_await. Each wait function fills a WaitState from the clocks
 * when it is called, and WaitAwaiter moves that state into the routine's promise on suspension.
 * Nothing here resumes a routine: the state only records the condition to check.
 */
#include "engine/core/routine.h"

#include <array>
#include <exception>
#include <new>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// Frames in classes of 64 bytes up to 4 KiB; larger ones (none of the game's routines) go to the
// heap. One thread runs every routine, as it runs the whole frame.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 64;

struct FreeFrame {
  FreeFrame* next;
};

std::array<FreeFrame*, kFrameClasses>& FreeFrames() {
  static std::array<FreeFrame*, kFrameClasses> lists{};
  return lists;
}

// Rounds up to whole 64-byte units: 65 bytes give class 2, 4032 give 63, the last class pooled,
// and 4033 give 64, which goes to the heap.
std::size_t FrameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses) return ::operator new(size);
  FreeFrame*& head = FreeFrames()[c];
  if (FreeFrame* f = head) {
    head = f->next;
    return f;
  }
  // Takes the full class size, not the requested one, so the block can later hold any frame of its
  // class.
  return ::operator new(c * kFrameClass);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  FreeFrame*& head = FreeFrames()[c];
  // The link is written into the dead frame itself, and the block stays in its list instead of
  // going back to the heap.
  head = new (frame) FreeFrame{head};
}

// Because nothing is thrown on, the coroutine continues to its final suspend with failed set, and
// the code that resumed it sees no exception.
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
  // At frame 100 a count of 3 gives 103, while 0 or a negative count gives 101.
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
