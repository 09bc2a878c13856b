/*
 * Adds a melee fighter's behaviour to the `Enemy` physics step: the body's step runs first, then
 * facing, then either the walk home while at peace or a chase that may end in an attack. `walkcd`
 * and `iswalking` hold the chase back, and an attack clears the permissions that later steps test
 * before moving, turning or striking.
 */
#include "enemies/grubkin/grubkin.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"

VEL_REGISTER_COMPONENT(Grubkin);

void Grubkin::Reflect(engine::TypeBuilder<Grubkin>& t) {
  t.Field("iswalking", &Grubkin::iswalking).Field("walkcd", &Grubkin::walkcd);
  t.Method("Move", static_cast<void (Grubkin::*)(float)>(&Grubkin::Move))
      .Method("facetodirection", &Grubkin::facetodirection);
}

void Grubkin::FixedUpdate() {
  ::Enemy::FixedUpdate();
  if (!ai) return;
  facetodirection();
  const float d = std::fabs(tp.x - transform()->position().x);
  if (peace) {
    WalkHome(d);
    return;
  }
  if (!Target || !walkable) return;
  // Running out draws a new pause and sets `iswalking`; after an attack the body therefore stands
  // until the countdown passes zero.
  if (walkcd >= 0) {
    walkcd -= engine::Time::fixedDeltaTime();
    if (walkcd < 0) {
      walkcd = engine::Random::Range(0.0f, kLongestPause);
      iswalking = true;
    }
  }
  Chase(d);
  // Drawn last and once per physics step, so the step length affects how often it strikes.
  if (attackable && d < kAttackReach && engine::Random::Range(1, kAttackDraws) == 2) Attack();
}

void Grubkin::WalkHome(float d) {
  if (d > kHomeStop) {
    SetWalk(true);
    Move(speed * direction);
    if (d > kRunFrom) {
      SetRun(true);
      Move(kRunFactor * speed * direction);
    }
  } else {
    SetWalk(false);
  }
  if (d <= kRunFrom) SetRun(false);
}

// Running starts beyond 4.5 units and stops inside 1 (between the two it keeps its state); within
// 0.1 units no new force is set.
void Grubkin::Chase(float d) {
  if (!iswalking) {
    SetWalk(false);
    SetRun(false);
    return;
  }
  SetWalk(true);
  if (d <= kChaseStop) return;
  // The gap between the thresholds stops flickering: closing in from 5 units it still runs at 3,
  // while a chase begun at 3 walks.
  if (d > kRunFrom) SetRun(true);
  else if (Running() && d < kRunUntil) SetRun(false);
  Move(Running() ? speed * direction * kRunFactor : speed * direction);
}

// It stands still for a fresh pause after the attack, and the blow adds to its poise.
void Grubkin::Attack() {
  walkcd = engine::Random::Range(0.0f, kLongestPause);
  iswalking = false;
  toughness += kPoisePerAttack;
  Move(0);
  if (engine::Animator* a = anim.Get()) {
    // The upper bound is excluded, so this picks 1 or 2; it is set before the trigger so the
    // transition can read it.
    a->SetInteger("attackcount", engine::Random::Range(1, 3));
    a->SetTrigger("attack");
  }
  SetWalk(false);
  walkable = turnaroundable = attackable = false;
  attacking = true;
}

void Grubkin::Move(float speed) {
  WalkForce = speed;
  if (speed != 0) return;
  // Zero also replaces the horizontal velocity at once instead of letting the body coast; the
  // vertical part is kept so a fall continues.
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({Force, body->velocity().y});
}

void Grubkin::facetodirection() {
  if (!turnaroundable) return;
  const engine::Vec3 s = transform()->localScale();
  direction = tp.x > transform()->position().x ? 1.0f : -1.0f;
  // Width is taken from the height: y scale 1.2 with the target to the left gives x -1.2.
  transform()->SetLocalScale({std::fabs(s.y) * direction, s.y, s.z});
}

void Grubkin::SetWalk(bool on) {
  if (engine::Animator* a = anim.Get()) a->SetBool("walk", on);
}

void Grubkin::SetRun(bool on) {
  // Remembered here so the chase can tell its state even without an animator.
  running_ = on;
  if (engine::Animator* a = anim.Get()) a->SetBool("run", on);
}

bool Grubkin::Running() const { return running_; }
