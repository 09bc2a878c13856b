// The rise and the dive: attack 5 climbs for 3 s and dives; attack 6, the waking move, dives at once.
// The dive puts the dragon on the target, invincible, follows it for a while, and ends with the
// clip's `animStop`, 20 above the target and vulnerable again.
#include "engine/anim/animator.h"
#include "enemies/vyrmoth/vyrmoth.h"

namespace {
constexpr float kRiseTime = 3;
constexpr float kRiseHeight = 10;
constexpr float kRiseSpeed = 12;
constexpr float kDiveShare = 0.3f;
constexpr float kAboveAfterDive = 20;
}  // namespace

void Vyrmoth::RiseStep() {
  if (attackduration < kRiseTime) {
    const engine::Vec2 p = Position();
    moveto({p.x, p.y + kRiseHeight}, kRiseSpeed);
    return;
  }
  if (::Enemy* body = maincode.Get()) DiveStep(*body);
}

void Vyrmoth::DiveStep(::Enemy& body) {
  if (attackduration < kDiveHold) {
    StartDive(body);
    return;
  }
  if (attackduration > kDiveHold && attackduration < kDiveFollowEnd) {
    targetposition = Target()->transform()->position().xy();
    MoveToward(targetposition, kDiveShare);
  }
}

void Vyrmoth::StartDive(::Enemy& body) {
  if (engine::Animator* a = anim.Get()) {
    a->SetTrigger("attack");
    a->SetInteger("attacktype", kRiseAndDive);  // one dive clip serves both attacks
  }
  attackduration = kDiveHold;
  body.isInvincible = true;
  diving_ = true;
  targetposition = Target()->transform()->position().xy();
  PlaceAt(targetposition);
}

// The clip's end of the dive. The target may be gone by the time the clip gets here (the hero
// switched out or fallen): then the dragon stays where it is, vulnerable all the same.
void Vyrmoth::animStop() {
  if (attacktype != kRiseAndDive && attacktype != kDive) return;
  diving_ = false;
  if (::Enemy* body = maincode.Get()) body->isInvincible = false;
  if (const engine::GameObject* t = Target()) {
    const engine::Vec3 p = t->transform()->position();
    PlaceAt({p.x, p.y + kAboveAfterDive});
  }
}
