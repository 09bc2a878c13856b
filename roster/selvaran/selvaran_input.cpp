// Selvaran's input: the hold-to-transform gesture that runs before the state step, and the kit's
// input checks (attack, ability, ultimate, jump).
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "heroes/kit/controlable.h"
#include "heroes/input/playerkeybindings.h"
#include "roster/selvaran/selvaran.h"

using Action = PlayerKeyBindings::Action;

namespace {

constexpr float kMieSkillFrom = 0.75f;  // share of the Mie clip before Skill may cut it

}  // namespace

bool Selvaran::AttackHeld() const {
  const Controlable* body = maincode.Get();
  return body && body->isControlable && PlayerKeyBindings::GetKey(Action::Attack);
}

bool Selvaran::HoldEligible() const {
  return !isClone && !isTransformed && currentState == State::Idle && transformCounter >= maxTransformCounter &&
         !isCharging;
}

// With six pips a fresh Attack press in Idle is held back: let go before 0.5 s it is an attack,
// held to 0.5 s it transforms. While it is pending the state logic does not run at all.
void Selvaran::RunHoldGesture() {
  const bool held = AttackHeld();
  if (HoldEligible() && held && !attackHeldLastFrame) {
    transformHoldPending = true;
    leftMouseHoldTime = 0;
  }
  if (transformHoldPending) {
    const Controlable* body = maincode.Get();
    if (!HoldEligible() || !body || !body->isControlable || !PlayerKeyBindings::GameplayInputAllowed()) {
      transformHoldPending = false;
      leftMouseHoldTime = 0;
    } else if (held) {
      leftMouseHoldTime += engine::Time::deltaTime();
      if (leftMouseHoldTime >= holdThreshold) {
        transformHoldPending = false;
        EnterTransformState(false);
      }
    } else {
      transformHoldPending = false;
      leftMouseHoldTime = 0;
      ChangeState(State::Attack);
    }
  }
  if (!transformHoldPending) 角色基础代码::Update();
  if (!held && !transformHoldPending) leftMouseHoldTime = 0;
  attackHeldLastFrame = held;
}

bool Selvaran::IsAbilityHeld() const {
  const Controlable* body = maincode.Get();
  return body && body->isControlable && PlayerKeyBindings::GetKey(Action::Skill);
}

bool Selvaran::IsAbilityPressedThisFrame() { return PlayerKeyBindings::GetKeyDown(Action::Skill); }

// ------------------------------------------------------------------ the input checks

bool Selvaran::CheckAtacking() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (body->IsULT()) return CheckUlting();
  if (isTransformed) {
    if (currentMingxinMove == MingxinMove::FuYao && IsAbilityHeld()) return false;
    if (currentMingxinMove == MingxinMove::None && mingxinFollowup == MingxinFollowup::AfterJi && IsAbilityHeld()) {
      QueueMingxinAttack(MingxinMove::FuYao);
      return true;
    }
    if (mingxinFollowup == MingxinFollowup::AfterMie && transformCounter > 0 && body->IsAttacking()) {
      QueueMingxinAttack(MingxinMove::Ji);
      return true;
    }
    return 角色基础代码::CheckAtacking();
  }
  if (!body->OnGround && body->IsAttacking()) {
    attackIndex = 4;  // the plunge
    ChangeState(State::JumpAttack);
    return true;
  }
  return 角色基础代码::CheckAtacking();
}

bool Selvaran::CheckAbility() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (body->IsULT()) return CheckUlting();
  if (isTransformed) {
    switch (currentMingxinMove) {
      case MingxinMove::FuYao: return false;
      case MingxinMove::Mie:
        if (!ClipPast(kMieSkillFrom)) return false;
        break;
      case MingxinMove::Ji: {
        if (IsAbilityPressedThisFrame()) jiLiftUpRequested = true;
        if (!jiLiftUpRequested || !ClipPast(std::clamp(jiLiftUpCancelNormalizedTime, 0.0f, 1.0f))) return false;
        QueueMingxinAttack(MingxinMove::FuYao);
        return true;
      }
      default: break;
    }
  }
  return 角色基础代码::CheckAbility();
}

bool Selvaran::CheckUlting() {
  Controlable* body = maincode.Get();
  if (!body || !body->IsULT()) return false;
  if (isTransformed) {
    if (!transformedByUlt || ultTransformAwaitingUltRelease || endingTransformation) return false;
    ChangeState(State::ULT);
    return true;
  }
  if (ult_energy < ultTransformEnergyCost) return false;
  ChangeUltEnergy(-ultTransformEnergyCost);
  EnterTransformState(true);
  UpdateUltButtonUI(true);  // the spent bar showed it not ready; the ultimate stays ready to be played
  return true;
}

bool Selvaran::CheckJumping() {
  if (currentState == State::Skill) return false;
  return 角色基础代码::CheckJumping();
}

// Layer 0 has played at least `normalizedTime` of its clip and no transition runs.
bool Selvaran::ClipPast(float normalizedTime) const {
  const engine::Animator* a = animator.Get();
  return a && !a->IsInTransition(0) && a->GetCurrentAnimatorStateInfo(0).normalizedTime >= normalizedTime;
}
