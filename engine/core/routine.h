// Routines: C++20 coroutines that wait and resume, bound to the component that started them.
//   Routine Blink() { co_await WaitSeconds(0.1f); ...; co_await NextFrame(); }
//   RoutineHandle h = StartRoutine(Blink());
// A routine runs synchronously up to its first wait. It stops when its owner's object is deactivated
// or destroyed (not when the component alone is disabled), or by StopRoutine / StopAllRoutines.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, ScaledSeconds, RealSeconds, Frames, FixedStep, Until, EndOfFrame };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;      // clock value to reach (scaled or real seconds)
  int64_t frame = 0;     // frame number to reach (fixed-step number for FixedStep)
  int64_t startFrame = 0;  // the frame the wait began in: timed waits resume in a later frame
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    bool failed = false;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from free lists by size: a shake or a flash started on every hit reuses the
    // frame of the last one that ended instead of allocating.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { if (h_) h_.destroy(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  ~Routine() { if (h_) h_.destroy(); }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// Identifies a started routine. Empty (0) when the routine finished during its synchronous start.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(state); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds: does not advance while the time scale is 0.
detail::WaitAwaiter WaitSeconds(float seconds);
// Unscaled real seconds.
detail::WaitAwaiter WaitRealtime(float seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter WaitFrames(int frames);
// Resumes inside the next fixed step, after the components' fixed steps and before physics.
detail::WaitAwaiter WaitFixedStep();
// Checked once per frame, in the routine phase.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter EndOfFrame();

}  // namespace engine
