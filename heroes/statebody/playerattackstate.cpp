#include "heroes/statebody/playerattackstate.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/statebody/oriselle.h"
#include "heroes/statebody/player_services.h"
#include "heroes/statebody/playerabilitystate.h"
#include "heroes/statebody/playeridlestate.h"

namespace {

constexpr int kChargedSlash = 6;
constexpr int kGroundCharge = 7;
constexpr int kAirCharge = -2;
constexpr int kAimedBladeStep = 3;
constexpr int kVolleyBlades = 3;
constexpr float kVolleyInterval = 0.1f;
constexpr float kVolleyBladeSize = 3;
constexpr int kVolleySound = 8;
constexpr int kAimedBladeSound = 13;
constexpr float kAimedBladeReach = 3;  // the aim point ahead of the hero without a target

engine::Rigidbody2D* BodyOf(const Player& p) { return p.rb.Get(); }

void SetGravityScale(const Player& p, float g) {
  if (engine::Rigidbody2D* b = BodyOf(p)) b->SetGravityScale(g);
}

void SetVelocity(const Player& p, engine::Vec2 v) {
  if (engine::Rigidbody2D* b = BodyOf(p)) b->SetVelocity(v);
}

void SetAnimatorSpeed(const Player& p, float speed) {
  if (engine::Animator* a = p.anim.Get()) a->speed = speed;
}

}  // namespace

PlayerAttackState::PlayerAttackState(Player* player, PlayerStateMachine* playerStateMachine)
    : PlayerState(player, playerStateMachine) {
  uniccode = player->GetComponent<Oriselle>();
}

void PlayerAttackState::SetStep(int step) {
  attackcount = step;
  player->attackcount = step;
}

// ------------------------------------------------------------------ entry and exit

void PlayerAttackState::EnterState() {
  Player& p = *player;
  engine::Rigidbody2D* body = BodyOf(p);
  gravity = body ? body->gravityScale() : 0;
  walkable = released = charged = charging = blade = false;
  holdingtime = timer = pressedtimer = 0;
  count = spentResource = 0;
  chargeRequested = p.AttackHoldTime >= kChargeHold;
  attackcount = p.attackcount;
  p.StartAttacking();
  if (p.HM2 != 0) p.FacetoDirection(p.HM2);
  if (p.jumping) {
    EnterInAir();
  } else if (attackcount == 4 || attackcount == 5) {
    p.isInvincible = true;
  }
}

// The air steps: 1 drifts toward the nearest opponent and may walk, 2 falls at half gravity, 3
// hovers, 4 lunges at the nearest opponent (straight ahead without one).
void PlayerAttackState::EnterInAir() {
  Player& p = *player;
  SetGravityScale(p, 0);
  SetVelocity(p, {0, 0});
  if (attackcount == 2) {
    SetGravityScale(p, gravity * 0.5f);
  } else if (attackcount == 4) {
    const engine::Vec2 v = p.SticktoClosestTargetForce(5);
    p.Force = v.x * 1.3f;
    if (engine::Rigidbody2D* b = BodyOf(p)) b->SetVelocity({b->velocity().x, v.y * 1.3f});
  } else if (attackcount == 1) {
    const engine::Vec2 v = p.SticktoClosestTargetForce(4);
    p.Force = v.x * 0.3f;
    SetGravityScale(p, gravity);
    walkable = true;
  }
}

void PlayerAttackState::ExitState() {
  Player& p = *player;
  SetGravityScale(p, gravity);
  if (p.attacking) p.StopAttacking();
  p.isInvincible = false;
  if (p.attackcount == kAirCharge || p.attackcount == kGroundCharge) p.attackcount = 1;
  if (blade) SetAnimatorSpeed(p, 1);
  // A charge left before its release (a dash, a hit, a parry) gives its zoom requests back.
  if (charging) {
    PopZoomRequests(count);
    count = 0;
    charging = false;
  }
  p.Move(0);
  charged = false;
  p.ClearChargedAttackTier();
  walkable = false;
  chargeRequested = false;
  holdingtime = 0;
}

// ------------------------------------------------------------------ steps

void PlayerAttackState::FrameUpdate() {
  Player& p = *player;
  const float dt = engine::Time::deltaTime();
  timer += dt;
  if (walkable) p.Walk();
  if (!charging && CheckAbility()) return;  // a skill or the ultimate cancels the attack
  p.Dash();
  if (!IsCurrent()) return;
  if (charged || !p.Attack()) {
    holdingtime = 0;
    if (charging) released = true;
    pressedtimer = std::max(0.0f, pressedtimer - dt);
  } else {
    pressedtimer = kBufferTime;
    holdingtime = p.AttackHoldTime;
    if (holdingtime >= kChargeHold && !charging) chargeRequested = true;
  }
  if (blade && timer > kReleaseFreeze) OnStopAttacking();
}

void PlayerAttackState::PhysicsUpdate() { player->SticktoGround(); }

void PlayerAttackState::AnimationTriggerEvent(Player::AnimationTriggerType type) {
  if (type == Player::AnimationTriggerType::StopAttacking) OnStopAttacking();
  else if (type == Player::AnimationTriggerType::Combo) OnCombo();
}

// ------------------------------------------------------------------ the end of a clip

void PlayerAttackState::OnStopAttacking() {
  if (charging) {
    FinishCharge();
  } else if (charged) {
    SetStep(2);  // the next attack starts at step 2
    playerStateMachine->ChangeState(player->IdleState.get());
  } else if (chargeRequested || (pressedtimer > 0 && player->AttackHoldTime >= kChargeHold)) {
    if (!TryStartCharge()) NextComboStep();  // too few pips: the combo goes on, buffered or not
  } else if (pressedtimer > 0) {
    NextComboStep();
  } else {
    EndCombo();
  }
}

// The charge clip ran out before a release: the charged slash, still invincible.
void PlayerAttackState::FinishCharge() {
  PopZoomRequests(count);
  charged = true;
  charging = false;
  player->SetChargedAttackTier(std::max(1, spentResource / 2));
  SetStep(kChargedSlash);
  player->StartAttacking();
}

bool PlayerAttackState::TryStartCharge() {
  if (!player->Add_Resource(-kPipsPerStage)) return false;
  StartCharge();
  return true;
}

void PlayerAttackState::StartCharge() {
  Player& p = *player;
  chargeRequested = false;
  spentResource = kPipsPerStage;
  released = !p.Attack();
  if (p.HM2 != 0) p.FacetoDirection(p.HM2);
  walkable = false;
  charging = true;
  p.isInvincible = true;
  if (p.jumping) {
    p.attacking = true;
    SetStep(kAirCharge);
    charged = false;
    SetGravityScale(p, 0);
    SetVelocity(p, {0, 0});
  } else {
    SetStep(kGroundCharge);
  }
  p.StartAttacking();
}

// Through idle into a fresh attack with the next step: the ground combo runs 1..5 then 2..5 again,
// the air combo 1..4 then 2..4.
void PlayerAttackState::NextComboStep() {
  Player& p = *player;
  playerStateMachine->ChangeState(p.IdleState.get());
  p.attackcount += 1;
  if ((!p.jumping && p.attackcount >= 6) || (p.jumping && p.attackcount >= 5)) SetStep(2);
  playerStateMachine->ChangeState(this);
}

void PlayerAttackState::EndCombo() {
  playerStateMachine->ChangeState(player->IdleState.get());
  SetStep(1);
}

// ------------------------------------------------------------------ Combo events

void PlayerAttackState::OnCombo() {
  if (attackcount == kGroundCharge || attackcount == kAirCharge) ChargeStage();
  else if (attackcount == kAimedBladeStep) ThrowAimedBlade();
}

// Each stage zooms in a step; with upgrade 6 the first two stages fire volleys; a stage that cannot
// pay (or a let-go input) releases the charge.
void PlayerAttackState::ChargeStage() {
  Player& p = *player;
  count += 1;
  if (std::vector<float>* sizes = player_services::CameraSizes(); sizes && !sizes->empty())
    sizes->insert(sizes->begin(), sizes->back() - kZoomPerStage * static_cast<float>(count));
  const int facing = static_cast<int>(p.direction);
  if (p.HasUpgrade(6) && count <= 2 && spentResource >= kPipsPerStage * count) {
    p.StartRoutine(ShootBlade(facing));
    if (count >= 2) p.StartRoutine(ShootBlade(-facing));
  }
  if (!released && p.Add_Resource(-kPipsPerStage)) {
    spentResource += kPipsPerStage;
    return;
  }
  ReleaseCharge();
}

// The release: volleys forward (and back from the second stage), the clip frozen for 0.3 s.
void PlayerAttackState::ReleaseCharge() {
  Player& p = *player;
  PopZoomRequests(count);
  timer = 0;
  charged = true;
  charging = false;
  p.SetChargedAttackTier(std::max(1, spentResource / 2));
  const int facing = static_cast<int>(p.direction);
  p.StartRoutine(ShootBlade(facing));
  if (count >= 2) p.StartRoutine(ShootBlade(-facing));
  p.CameraEffect();
  blade = true;
  SetAnimatorSpeed(p, 0);
  p.isInvincible = false;
}

void PlayerAttackState::ThrowAimedBlade() {
  Player& p = *player;
  engine::GameObject* target = p.FindClosestTarget();
  p.CurrentTarget = target;
  const engine::Vec3 at = p.transform()->position();
  engine::Vec3 aim{at.x + kAimedBladeReach * p.direction, at.y, at.z};
  if (target) {
    aim = target->transform()->position();
    p.FacetoDirection(aim.x >= at.x ? 1.0f : -1.0f);
  }
  Oriselle* kit = uniccode.Get();
  if (!kit) return;
  kit->Blade(engine::Vec2{aim.x - at.x, aim.y - at.y}, 1, 1);
  kit->PlaySound(kAimedBladeSound);
}

engine::Routine PlayerAttackState::ShootBlade(int i) {
  if (Oriselle* kit = uniccode.Get()) kit->PlaySound(kVolleySound);
  for (int n = 0; n < kVolleyBlades; ++n) {
    if (Oriselle* kit = uniccode.Get()) kit->Blade(i, 1, kVolleyBladeSize);
    co_await engine::WaitSeconds(kVolleyInterval);
  }
}

// The base size at the back of the list always stays.
void PlayerAttackState::PopZoomRequests(int n) {
  std::vector<float>* sizes = player_services::CameraSizes();
  if (!sizes) return;
  const int removable = std::min(n, static_cast<int>(sizes->size()) - 1);
  if (removable > 0) sizes->erase(sizes->begin(), sizes->begin() + removable);
}
