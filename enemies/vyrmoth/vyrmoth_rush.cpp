// The side stance's rush: the dragon draws back 15 behind the hover point it held when the attack
// began, then charges along its facing, faster for a second, slowing after, and returns.
#include "enemies/vyrmoth/vyrmoth.h"

namespace {
constexpr float kWindUp = 1;
constexpr float kSpeedUpEnd = 2;
constexpr float kBehind = 15;
constexpr float kBelow = 1;
constexpr float kShare = 0.08f;
constexpr float kSpeedUp = 1, kSlowDown = 0.7f;
}  // namespace

void Vyrmoth::RushStep(::Enemy& /*body*/) {
  const float facing = direction;
  if (attackduration < kWindUp) {
    rotateable = false;
    // The target's height adjustment; a target without a body (or gone) counts none.
    const engine::GameObject* t = Target();
    const Mainbehavier* tb = t ? t->GetComponent<Mainbehavier>() : nullptr;
    const float pivot = tb ? tb->pivotadjust : 0;
    MoveToward({targetposition.x - kBehind * facing, targetposition.y - kBelow - pivot}, kShare);
  }
  if (attackduration <= kWindUp) return;
  const engine::Vec3 p = transform()->position();
  transform()->SetPosition({p.x + rushspeed * facing * Step(), p.y, 0});
  if (attackduration < kSpeedUpEnd) {
    rushspeed += kSpeedUp;
  } else if (rushspeed > 0) {
    rushspeed -= kSlowDown;
  }
  if (rushspeed <= 0) {
    rushspeed = 0;
    rotateable = true;
    MoveToward({targetposition.x - kBehind * facing, targetposition.y - kBelow}, kShare);
  }
}
