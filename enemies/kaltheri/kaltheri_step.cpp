// The state rules of each physics step, and the three handlers the states share.
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "enemies/kaltheri/kaltheri.h"

namespace {

// A countdown "reaches 0" within rounding: fifty steps of 0.02 s taken from 1 s leave a few
// millionths, which must not cost a whole extra step each period.
constexpr float kTimerSlack = 1e-4f;

}  // namespace

void Kaltheri::StepState(::Enemy& body) {
  switch (currentState) {
    case State::Idle: HandleIdle(); break;
    case State::Walk: HandleWalk(); break;
    case State::Attack4:
    case State::Clone: break;
    case State::Dash:
      body.WalkForce = body.direction * body.speed * kDashFactor;
      if (statetimer > kDashLimit || std::fabs(tp.x - Position().x) < kDashStop) SwitchState(State::Attack);
      break;
    case State::Charging: StepCharging(); break;
    case State::GetStunk: StepGetStunk(); break;
    case State::Stay:
      StepStay();
      HandleIdle();
      break;
    case State::ULT2:
      StepULT2();
      HandleAttack();
      break;
    default: HandleAttack(); break;
  }
}

// Below half health the charge hovers, then calls a clone onto the hero every second; four of
// them killed stun the boss at once.
void Kaltheri::StepCharging() {
  if (halfhealth) {
    if (statetimer > kChargeCallStart) {
      UnfollowIfFirst();
      following = false;
      cd -= engine::Time::fixedDeltaTime();
      if (cd <= kTimerSlack) {
        cd = kChargeCallPeriod;
        if (Kaltheri* clone = SummonClone({tp.x, tp.y, 0})) {
          clone->tp = tp;
          clone->facetodirection(-1);
          clone->SwitchState(engine::Random::Range(0, 2) == 0 ? State::SplitAttack : State::SplitAttack2);
        }
      }
    }
    if (destroycount >= kKillsToStun) SwitchState(State::GetStunk);
  }
  HandleAttack();
}

void Kaltheri::StepGetStunk() {
  if (statetimer <= kStunMinimum) return;
  if (!recoveryAttackStarted) {
    recoveryAttackStarted = true;
    Play("KaltheriAttack3");
  }
  HandleAttack();
}

// A clone that has waited its time goes back to its boss's pool.
void Kaltheri::StepStay() {
  if (statetimer <= count) return;
  Kaltheri* owner = Owner.Get();
  if (!owner) return;
  if (owner->currentState == State::Charging) ++owner->recyclecount;
  // The puff stays where the clone vanished: attached to the hidden clone it would not show.
  SpawnEffect(Position(), false);
  owner->ReturnToPool(this);
}

// For two seconds a clone every 0.4 s at the hero, 1 to its right, then 1 to its left, in turn.
void Kaltheri::StepULT2() {
  if (statetimer > kULT2Length) return;
  UnfollowIfFirst();
  cd -= engine::Time::fixedDeltaTime();
  if (cd > kTimerSlack) return;
  cd = kULT2Period;
  if (Kaltheri* clone = SummonClone({tp.x, tp.y, 0})) {
    clone->turnaroundable = true;
    clone->tp = tp;
    clone->transform()->SetPosition({count + tp.x, tp.y, 0});
    clone->facetodirection(-1);
    clone->SwitchState(State::SplitAttack3);
  }
  count = -count;
}

void Kaltheri::HandleIdle() {
  ::Enemy* body = maincode.Get();
  if (iscopy || !body) return;
  if (attackcount > 4) {
    SwitchState(State::Charging);
    return;
  }
  const float d = std::fabs(tp.x - Position().x);
  if (body->peace) {
    if (d > kStepAside) SwitchState(State::Walk);
    return;
  }
  if (body->walkable && body->Target) SwitchState(State::Walk);
  else if (body->attackable && d < kNearRange) SwitchState(State::Attack2);
}

void Kaltheri::HandleWalk() {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  const float d = std::fabs(tp.x - Position().x);
  const bool roused = !body->peace;
  if (roused && body->attackable && d < kNearRange) {
    SwitchState(engine::Random::Range(0, 2) == 0 ? State::Attack2 : State::Attack3);
    return;
  }
  if (roused && body->attackable && statetimer > 1 && d > kNearRange) {
    SwitchState(State::Dash);
    return;
  }
  if (d > kStepAside) body->WalkForce = body->speed * body->direction;
  else SwitchState(State::Idle);
}

// An attack holds its state while the body attacks (at most 12 s, a charge excepted); then the
// boss stands, and a clone waits its moment before it goes back to the pool.
void Kaltheri::HandleAttack() {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  if (body->attacking && currentState != State::Charging && statetimer > kAttackCut) body->StopAttacking();
  if (body->attacking) return;
  if (!iscopy) {
    SwitchState(State::Idle);
    return;
  }
  const Kaltheri* owner = Owner.Get();
  const bool ownerCharging = owner && owner->currentState == State::Charging;
  count = ownerCharging && currentState != State::SplitAttack3 ? kCloneWaitCharging : kCloneWait;
  SwitchState(State::Idle);
  SwitchState(State::Stay);
}
