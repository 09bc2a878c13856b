// The slam: the dragon drops onto a point 4 above the ground under the target and its clip lands the
// blow (the body's attack start).
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "enemies/vyrmoth/vyrmoth.h"

namespace {
constexpr float kGroundProbe = 3;  // how far below the target the ground must be
constexpr float kSlamHeight = 4;
constexpr float kSlamDrop = 0.7f;  // seconds of the drop
constexpr float kSlamShare = 0.3f;
}  // namespace

// Where the slam lands: false (the slam cancelled) with no ground within 3 below the target.
bool Vyrmoth::AimSlam() {
  const engine::GameObject* t = Target();
  if (!t) return false;
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast(t->transform()->position().xy(), {0, -1}, kGroundProbe, ground);
  if (!hit) return false;
  targetposition = {hit.point.x, hit.point.y + kSlamHeight};
  return true;
}

void Vyrmoth::SlamStep() {
  if (attackduration >= kSlamDrop) return;
  MoveToward(targetposition, kSlamShare);
  if (engine::Rigidbody2D* r = rb.Get()) r->SetVelocity({0, 0});
}
