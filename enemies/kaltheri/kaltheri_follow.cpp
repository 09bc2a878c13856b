// Where the boss (or a clone) is placed after all frame work while it follows: the charge hovers
// over the spot it began on, ULT stands beside the hero, ULT2 closes in on it.
#include "enemies/kaltheri/kaltheri.h"

namespace {

constexpr float kChargeEase = 0.01f;
constexpr float kULT2Ease = 0.1f;
constexpr float kHoverHigh = 4;  // below half health
constexpr float kHoverLow = 1;
constexpr float kULTSide = 1;

engine::Vec3 Toward(engine::Vec3 from, engine::Vec3 to, float share) { return from + (to - from) * share; }

}  // namespace

void Kaltheri::FollowCharging() {
  const engine::Vec3 goal{tp2.x, tp2.y + (halfhealth ? kHoverHigh : kHoverLow), 0};
  transform()->SetPosition(Toward(Position(), goal, kChargeEase));
}

void Kaltheri::FollowULT() {
  if (iscopy) {
    if (const Kaltheri* owner = Owner.Get()) transform()->SetPosition(owner->Position());
    return;
  }
  transform()->SetPosition({tp.x + kULTSide, tp.y, 0});
}

void Kaltheri::FollowULT2() { transform()->SetPosition(Toward(Position(), {tp.x, tp.y, 0}, kULT2Ease)); }
