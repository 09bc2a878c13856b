// Selvaran's state machine: what each state does on entry, every frame and on exit where the kit
// differs from the base, the attack choice of the normal and transformed combos, the Mingxin moves
// with their follow-up windows and momentum costs, and the switch-out plunge.
#include <algorithm>

#include "combat/body/attackdata.h"
#include "combat/feel/attacksense.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"

namespace {

constexpr float kDashWalkForce = 90;
constexpr float kDashSlowMotionEnd = 0.13f;  // game seconds into a dash when its slow motion ends
constexpr float kMinimumFollowupWindow = 0.05f;
// A marker stored in attackIndex, not a combo step. It must equal the constant of the same name in
// selvaran_parry.cpp, whose approach routine keeps moving the hero only while attackIndex holds
// it.
constexpr int kParryCounterIndex = 10;

const char* MoveName(Selvaran::MingxinMove m) {
  const std::string* name = engine::EnumNames<Selvaran::MingxinMove>::Table().NameOf(static_cast<int>(m));
  return name ? name->c_str() : "None";
}

}  // namespace

// ------------------------------------------------------------------ changing state

void Selvaran::ChangeState(State newState) {
  // Clones never change state through here, so a skill clone just plays the clip it was given
  // until it is destroyed.
  if (isClone) return;
  if (newState == State::Skill && currentState == State::Skill) return;
  角色基础代码::ChangeState(newState);
}

void Selvaran::WhileEnterState(State state) {
  if (state == State::Dash) {
    EnterKitState(state);  // replaces the base's dash
    return;
  }
  // The kit's entry runs before the base's and may switch state itself. Idle entered in the air,
  // for example, goes to Fall inside EnterIdle, so the check below fails for Idle and the base's
  // Idle entry is skipped.
  EnterKitState(state);
  // A nested change inside the kit's entry has already entered the state now current.
  if (currentState == state) 角色基础代码::WhileEnterState(state);
}

void Selvaran::EnterKitState(State state) {
  Controlable* body = maincode.Get();
  engine::Animator* a = animator.Get();
  switch (state) {
    case State::Idle: EnterIdle(); break;
    case State::Walk:
      // onCase is set by Dash and doubles the walking speed. ExitKitState halves it again under
      // the same flag, so both factors must match and the flag must not change during the walk, or
      // the speed stays wrong.
      if (onCase) {
        if (a) a->Play("Selvaranonswordcase");
        if (body) body->speed *= 2;
      } else if (a) {
        a->Play("w");
      }
      break;
    case State::Attack:
      SetVelocity({});
      ChooseAttack();
      break;
    case State::Skill:
      SetVelocity({});
      if (isTransformed) {
        StopRoutine(mingxinSkillInputRoutine_);
        // The routines empty this handle when they finish, so a handle that is still set means the
        // last reader was cut off and its child has to go with it.
        if (mingxinSkillInputRoutine_) StopRoutine(skillChildRoutine_);
        mingxinSkillInputRoutine_ = StartRoutine(MingxinSkillInputRoutine());
      } else {
        StopRoutine(normalSkillRoutine_);
        if (normalSkillRoutine_) StopRoutine(skillChildRoutine_);
        normalSkillRoutine_ = StartRoutine(SkillRoutine());
      }
      break;
    case State::Parry:
      if (a) a->Play("p");
      break;
    case State::Jump:
      if (body) body->turnaroundable = true;
      if (a) a->Play("j");
      break;
    case State::Fall:
      if (a) a->Play(isTransformed ? "Selvaranonsword" : "j");
      break;
    case State::JumpAttack: ChangeState(State::Attack); break;
    // The base's entry is skipped for Dash, so facing, gravity, invincibility and the cooldown are
    // all set up here.
    case State::Dash: {
      if (a) a->Play("Dash");
      if (!body) break;
      CheckDashWork();
      dashtimer = kDashCooldown;
      body->FacetoDirection(body->HM2);
      body->Move(kDashWalkForce);
      if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetGravityScale(0);
      body->isInvincible = true;
      body->DisableEverything();
      onCase = true;
      body->Dashing = true;
      // Re-arms the one-time end of slow motion in DashStep for this dash.
      dashSlowMotionEnded_ = false;
      break;
    }
    case State::Transform: EnterTransform(); break;
    case State::EndTransform: EnterEndTransform(); break;
    case State::ULT: EnterUlt(); break;
    default: break;
  }
}

void Selvaran::EnterIdle() {
  // Only index 4 restarts the normal combo here. Other values outlast idling, including the parry
  // counter marker.
  if (!isTransformed && BodyOnGround() && attackIndex == 4) attackIndex = 0;
  if (BodyOnGround()) {
    if (engine::Animator* a = animator.Get()) a->Play("idle");
  } else {
    ChangeState(State::Fall);
  }
}

void Selvaran::WhileExitState(State state) {
  // The base leaves first, so whatever ExitKitState writes is what remains.
  角色基础代码::WhileExitState(state);
  ExitKitState(state);
}

void Selvaran::ExitKitState(State state) {
  Controlable* body = maincode.Get();
  switch (state) {
    case State::Walk:
      if (onCase && body) body->speed /= 2;
      onCase = false;
      break;
    case State::Attack:
      StopRoutine(parryCounterApproachRoutine_);
      parryCounterApproachRoutine_ = {};
      DestroyFenShui3Effect();
      // Drops a cost that no hit has collected, which is why a move that misses is free.
      ClearPendingMove();
      jiLiftUpRequested = false;
      if (body) body->isInvincible = false;
      // EnterParryCounter leaves the marker in place because the approach routine checks it.
      // Without this reset the next Attack would be a counter again.
      if (attackIndex == kParryCounterIndex) attackIndex = 0;
      break;
    case State::Skill:
      // The state can end between two frames of the reader, before it clears the flag itself.
      readingSkillInput_ = false;
      // An interrupted Feiguang slash would otherwise leave the animator at its own speed. This
      // has to come before ClearPendingMove, which wipes the move being tested.
      if (currentMingxinMove == MingxinMove::FeiGuang)
        if (engine::Animator* a = animator.Get()) a->speed = 1;
      ResetAlternativeSkillTracking();
      ResetNormalSkillDodgeTracking();
      if (isTransformed && currentMingxinMove != MingxinMove::None) ClearPendingMove();
      break;
    // Arms the counter: the next ChooseAttack sees the marker before it looks at any combo.
    case State::Parry: attackIndex = kParryCounterIndex; break;
    case State::Jump:
      // A transformed jump that ends off the ground hovers without gravity and enters the air
      // combo at its second step: index 1 selects transformAir[1], ZhanLiuGuang2.
      if (isTransformed && !BodyOnGround()) {
        isInAirMode = true;
        attackIndex = 1;
        SetVelocity({});
        if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(0);
      }
      break;
    case State::EndTransform: ExitEndTransform(); break;
    case State::ULT: ExitUlt(); break;
    default: break;
  }
}

// Leaves mingxinFollowup and its timer alone. Resetting the current move to None is what lets
// AdvanceFollowupWindow start counting the window that Mie or Ji opened.
void Selvaran::ClearPendingMove() {
  pendingSwordMomentumCost = 0;
  pendingGuanzhiOnHit = false;
  enhancedMieActive = false;
  currentMingxinMove = MingxinMove::None;
}

void Selvaran::WhileUpdate(State state) {
  switch (state) {
    case State::Attack:
      if (!CheckAbility()) 角色基础代码::WhileUpdate(state);
      break;
    case State::Skill:
      // While the transformed skill tells a tap from a hold no clip of its own plays yet: the clip
      // left from before must not end the state under the reader (a tap would do nothing).
      if (readingSkillInput_ && isTransformed) timer += engine::Time::deltaTime();
      else 角色基础代码::WhileUpdate(state);
      break;
    case State::Dash: DashStep(); break;
    case State::Transform: TransformStep(); break;
    case State::EndTransform: EndTransformStep(); break;
    case State::ULT: UltStep(); break;
    default: 角色基础代码::WhileUpdate(state); break;
  }
}

void Selvaran::DashStep() {
  // The base's update does not run for Dash, so the state timer is advanced here.
  timer += engine::Time::deltaTime();
  if (CheckJumping()) return;
  if (!dashSlowMotionEnded_ && timer > kDashSlowMotionEnd) {
    dashSlowMotionEnded_ = true;
    if (AttackSense* sense = AttackSense::Instance()) sense->CMChangetoDefaultmode();
  }
  if (!AnimaEnd(1)) return;
  if (!BodyOnGround()) ChangeState(State::Fall);
  else if (InputX() != 0 && BodyControlled()) ChangeState(State::Walk);
  else ChangeState(State::Idle);
}

// ------------------------------------------------------------------ attacks

void Selvaran::PlayAttackData(const AttackData& attack) {
  // Plays one step from a combo table. Invincibility is only switched on here; leaving Attack
  // switches it off. If a step sets both EnterAir and ExitAir, ExitAir wins.
  Controlable* body = maincode.Get();
  if (engine::Animator* a = animator.Get()) a->Play(attack.Animation);
  if (body) {
    if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetGravityScale(attack.Gravity);
    if (attack.StickTarget) body->SticktoClosestTarget(3);
    if (attack.Invincible) body->isInvincible = true;
  }
  if (attack.EnterAir) isInAirMode = true;
  if (attack.ExitAir) isInAirMode = false;
  // The index moves on as the step starts, so the next entry into Attack picks the following step
  // whether or not this one hit.
  attackIndex = attack.NextAttack;
  LogMove(attack.Animation);
}

// The order of the checks is the priority: parry counter, queued Mingxin move, transformed ground
// combo, transformed air combo, normal combo. The counter therefore wins even while transformed,
// and a queued move stays queued behind it.
void Selvaran::ChooseAttack() {
  if (attackIndex == kParryCounterIndex) {
    EnterParryCounter();
    return;
  }
  if (isTransformed && queuedMingxinMove != MingxinMove::None) {
    const MingxinMove move = queuedMingxinMove;
    // Emptied before playing, so a queued move is used once.
    queuedMingxinMove = MingxinMove::None;
    PlayMingxinMove(move);
    return;
  }
  if (isTransformed && BodyOnGround()) {
    if (attackIndex >= 2) {
      // The third ground step depends on the pips: with 0 it is FenShui3, with 1 or more FuYao.
      PlayMingxinMove(transformCounter <= 0 ? MingxinMove::FenShui3 : MingxinMove::FuYao);
      return;
    }
    const bool second = attackIndex == 1;
    currentMingxinMove = second ? MingxinMove::FenShui2 : MingxinMove::FenShui1;
    mingxinFollowup = MingxinFollowup::None;
    // Both entries must exist even to play the first; with a shorter table nothing plays and the
    // index stays put.
    if (transformGround.size() > 1u) PlayAttackData(transformGround[second ? 1 : 0]);
    return;
  }
  if (isTransformed) {
    // An index carried over from another combo is brought into range: 4 becomes 2 and gives Mie.
    const int index = std::clamp(attackIndex, 0, 2);
    if (index == 2) {
      PlayMingxinMove(MingxinMove::Mie);
      return;
    }
    currentMingxinMove = index == 1 ? MingxinMove::ZhanLiuGuang2 : MingxinMove::ZhanLiuGuang1;
    if (transformAir.size() > 1u) PlayAttackData(transformAir[static_cast<size_t>(index)]);
    return;
  }
  // Energy and gauge are gained per step started, not per hit, and even if the normal table is
  // empty.
  ChangeEnergy(kEnergyPerStep);
  changeTransformEnergy(kGaugePerStep);
  if (attackIndex < 0 || attackIndex >= static_cast<int>(normal.size())) attackIndex = 0;
  if (!normal.empty()) PlayAttackData(normal[static_cast<size_t>(attackIndex)]);
}

void Selvaran::PlayMingxinMove(MingxinMove move) {
  // Set before anything plays, because LogMove reports the current move.
  currentMingxinMove = move;
  Controlable* body = maincode.Get();
  engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr;
  engine::Animator* a = animator.Get();
  switch (move) {
    case MingxinMove::FenShui3:
      mingxinFollowup = MingxinFollowup::None;
      if (a) a->Play("Selvarana5");
      if (rb) rb->SetGravityScale(0);
      attackIndex = 0;
      if (body) body->isInvincible = true;
      LogMove("Selvarana5");
      break;
    case MingxinMove::FuYao:
      mingxinFollowup = MingxinFollowup::None;
      if (transformGround.size() > 2u) PlayAttackData(transformGround[2]);
      break;
    case MingxinMove::Mie: {
      mingxinFollowup = MingxinFollowup::AfterMie;
      mingxinFollowupTimer = std::max(kMinimumFollowupWindow, mingxinFollowupDuration);
      forceLandingDuringSkill = false;
      isInAirMode = false;
      if (body) body->isInvincible = true;
      // Two or more pips make Mie enhanced. With 3 pips the pending cost is 2, so the first hit
      // leaves 1 pip and adds a Guanzhi stack; with 1 pip the cost is 0 and the pip is kept.
      const bool enhanced = transformCounter > 1;
      enhancedMieActive = pendingGuanzhiOnHit = enhanced;
      pendingSwordMomentumCost = enhanced ? 2 : 0;
      if (transformAir.size() > 2u) PlayAttackData(transformAir[2]);
      break;
    }
    case MingxinMove::Ji:
      mingxinFollowup = MingxinFollowup::AfterJi;
      mingxinFollowupTimer = std::max(kMinimumFollowupWindow, mingxinFollowupDuration);
      isInAirMode = false;
      if (rb) rb->SetGravityScale(0);
      jiLiftUpRequested = false;
      pendingGuanzhiOnHit = false;
      attackIndex = 0;
      if (body) body->isInvincible = true;
      // Ji also works without a pip; it then has no cost to collect.
      pendingSwordMomentumCost = transformCounter > 0 ? 1 : 0;
      if (a) a->Play("badao");
      FaceToClosestTarget();
      LogMove("badao");
      break;
    default: break;
  }
}

void Selvaran::QueueMingxinAttack(MingxinMove move) {
  if (!isTransformed || endingTransformation) return;
  // Must be set before ChangeState, since entering Attack runs ChooseAttack, which reads the
  // queue.
  queuedMingxinMove = move;
  ChangeState(State::Attack);
}

// The window opened by Mie or Ji runs only once that move is over.
void Selvaran::AdvanceFollowupWindow() {
  if (currentMingxinMove == MingxinMove::Mie || currentMingxinMove == MingxinMove::Ji) return;
  if (mingxinFollowup == MingxinFollowup::None) return;
  mingxinFollowupTimer -= engine::Time::deltaTime();
  if (mingxinFollowupTimer > 0) return;
  mingxinFollowupTimer = 0;
  mingxinFollowup = MingxinFollowup::None;
}

// A move's momentum is paid only when it hits; runs before the ultimate-energy handler.
void Selvaran::OnAttackHit(const Attackdata&) {
  if (!isTransformed || pendingSwordMomentumCost <= 0) return;
  const int cost = pendingSwordMomentumCost;
  const bool guanzhi = pendingGuanzhiOnHit;
  // Cleared before paying, so further hits of the same move cost nothing.
  pendingSwordMomentumCost = 0;
  pendingGuanzhiOnHit = false;
  // Guanzhi stacks cannot pay here. If the pips have dropped below the cost since the move began,
  // nothing is taken and no stack is given.
  if (ConsumeSwordMomentum(cost, false) && guanzhi) AddGuanzhi(1);
}

void Selvaran::PlayMieBeforeSwitchOut() {
  const Controlable* body = maincode.Get();
  // Mie is an air move here, so a hero on the ground leaves without it, as does one whose
  // transformation is ending.
  if (isClone || !isTransformed || endingTransformation || !body || body->OnGround) return;
  queuedMingxinMove = MingxinMove::Mie;
  // Raised only around the state change, so that the move logged during the entry is marked as a
  // switch-out.
  switchingOut_ = true;
  ChangeState(State::Attack);
  switchingOut_ = false;
}

// Every attack step is logged with its clip and move, so a run's hits can be told apart by move.
void Selvaran::LogMove(const std::string& move) {
  const Controlable* body = maincode.Get();
  engine::GameEvents::Emit("move", {{"hero", gameObject()->name()},
                                    {"move", move},
                                    {"mingxin", MoveName(currentMingxinMove)},
                                    {"transformed", isTransformed},
                                    {"controlled", body && body->isControlable},
                                    {"switch_out", switchingOut_}});
}
