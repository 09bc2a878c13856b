// Miraxa's states: what each entry, frame and exit adds to the kit base, the flight and the barrage.
#include <string>

#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "roster/miraxa/miraxa.h"

namespace {

// With `fromStart` the clip is played at time 0, which the attacks, the barrage and the ultimate
// use so that entering them again begins the clip anew. A missing animator is ignored, so callers
// pass the reference unchecked.
void PlayClip(engine::Animator* a, const std::string& name, bool fromStart = false) {
  if (!a) return;
  if (fromStart) a->Play(name, -1, 0);
  else a->Play(name);
}

}  // namespace

void Miraxa::SetGravity(float scale) {
  Controlable* body = maincode.Get();
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(scale);
}

// `share` is the part of the vertical speed removed by one call: at 0.2 a speed of 10 becomes 8,
// at 0 nothing changes and at 1 the fall stops. Horizontal speed is kept.
void Miraxa::DampVertical(float share) {
  const engine::Vec2 v = Velocity();
  SetVelocity({v.x, v.y * (1 - share)});
}

// ------------------------------------------------------------------ entries

void Miraxa::WhileEnterState(State state) {
  角色基础代码::WhileEnterState(state);
  Controlable* body = maincode.Get();
  engine::Animator* a = animator.Get();
  switch (state) {
    case State::Idle:
      if (body) body->WalkForce = body->Force = 0;
      // Only the horizontal speed is cleared; the vertical one carries on, so a rise or fall under
      // way is not cut by going idle.
      SetVelocity({0, Velocity().y});
      PlayClip(a, "Idle");
      break;
    case State::Walk: PlayClip(a, "Run"); break;
    case State::Attack: EnterAttack(); break;
    case State::Skill:
      // The cooldown starts on entry, so leaving the flight early for the barrage, a dash or the
      // ultimate does not spare it.
      skillCD = SkillCooldown();
      if (body && CanUpdateCombatUI()) body->SetAbilityButtonReady(false);
      PlayEffect(DroneSquad::kGear, Here());
      StartRoutine(SendDrawnAndAttack(kSkillDrones));
      EnterSkill();
      break;
    case State::Parry: PlayClip(a, "Parry"); break;
    case State::Jump:
    case State::Fall: PlayClip(a, "Jump"); break;
    case State::Dash:
      PlayClip(a, "Dash");
      ResetAttackCombo();
      break;
    case State::ULT:
      // Zero gravity and invincibility are undone in the ULT case of WhileExitState; anything
      // added here needs its counterpart there.
      SetGravity(0);
      if (body) body->isInvincible = true;
      EnterULT();
      break;
    case State::SpecialAttack:
      SetGravity(0);
      // Every exit resets the element to 无, so it has to be set again on each entry.
      if (body) body->currentElement = Mainbehavier::Element::冰;
      EnterSpecialAttack();
      break;
    default: break;  // the kit never enters the jump attack or the transformations
  }
}

void Miraxa::EnterAttack() {
  comboTimer = comboResetTime;
  // Clip names count from 1 and the index from 0: index 0 plays "Attack1" and moves on to 1, while
  // index 2 plays "Attack3" and wraps to 0.
  const std::string clip = "Attack" + std::to_string(attackIndex + 1);
  PlayClip(animator.Get(), clip, true);
  attackIndex = attackIndex >= 2 ? 0 : attackIndex + 1;
  engine::GameEvents::Emit("move", {{"hero", gameObject()->name()}, {"move", clip}});
}

void Miraxa::EnterSpecialAttack() {
  // The clip follows `overheat` at the moment of entry, so a barrage begun while still overheated
  // opens with the overheated clip.
  const char* clip = overheat ? "Special_Attack_Overheat" : "Special_Attack";
  PlayClip(animator.Get(), clip, true);
  ResetAttackCombo();
  engine::GameEvents::Emit("move", {{"hero", gameObject()->name()}, {"move", clip}, {"heat", heat}});
}

// An overheat still running ends on the next frame, with the bar back to its normal style.
void Miraxa::EnterSkill() {
  PlayClip(animator.Get(), "Eskill");
  heat = 0;
  flyTimer = kFlightTime;
  SetGravity(0);
  SetVelocity({0, 0});
  if (Controlable* body = maincode.Get()) {
    body->moveupword(1);
    body->moveforword(1);
  }
  // Set again after the two moves, so that she starts weightless whatever they did to gravity.
  // FlightStep replaces the zero with `kFlightGravity` on its first full pass.
  SetGravity(0);
  heat = 0;
  overheatTimer = 0;
  engine::GameEvents::Emit("move", {{"hero", gameObject()->name()}, {"move", "Eskill"}});
}

void Miraxa::EnterULT() {
  ResetAttackCombo();
  PlayClip(animator.Get(), "Ult", true);
  engine::GameEvents::Emit("move", {{"hero", gameObject()->name()}, {"move", "Ult"}});
}

void Miraxa::OnAnimationEnd() { ChangeState(State::Idle); }

// ------------------------------------------------------------------ exits

void Miraxa::WhileExitState(State state) {
  角色基础代码::WhileExitState(state);
  Controlable* body = maincode.Get();
  // This runs for every state, so an element given on entry lasts no longer than the state that
  // gave it.
  if (body) body->currentElement = Mainbehavier::Element::无;
  switch (state) {
    case State::SpecialAttack:
      if (body) body->turnaroundable = true;
      ResetGravity();
      break;
    case State::ULT:
      if (body) body->isInvincible = false;
      ResetGravity();
      break;
    case State::Skill: ResetGravity(); break;
    default: break;
  }
}

// ------------------------------------------------------------------ frame steps

// Only the base's own states go through the base step, which also counts `timer`: the barrage
// counts it itself, as its shot clock, and must not count it twice.
void Miraxa::WhileUpdate(State state) {
  // The combo timer is stepped in every state, so the chance to continue a combo also runs out
  // while she walks or flies.
  UpdateComboTimer();
  switch (state) {
    case State::Idle: IdleStepOfMiraxa(); break;
    case State::Walk: WalkStepOfMiraxa(); break;
    case State::Attack: {
      HandleAttack(0.8f);
      Controlable* body = maincode.Get();
      // HandleAttack may itself have changed the state; the first test avoids asking for the
      // barrage a second time. Otherwise a button still held turns the attack into the barrage.
      if (currentState != State::SpecialAttack && body && body->IsHoldingAttack() && body->isControlable)
        ChangeState(State::SpecialAttack);
      break;
    }
    case State::Skill: FlightStep(); break;
    case State::ULT:
      DampVertical(kUltDamping);
      HandleAttack(1);
      break;
    case State::SpecialAttack: BarrageStep(); break;
    case State::Parry:
    case State::Jump:
    case State::Fall:
    case State::Dash: 角色基础代码::WhileUpdate(state); break;
    default: break;
  }
}

// Unlike the base, idling in the air does not turn into a fall: she hovers after her moves.
void Miraxa::IdleStepOfMiraxa() {
  // A hero who is no longer the current player is switched off only here, in idle, so a move under
  // way at the swap can finish first.
  if (GameState* gm = GameState::Current(); gm && gm->player.Get() != gameObject()) {
    setactivefalse();
    return;
  }
  // The checks stop at the first one that acts, in the order dash, jump, attack. Returning then
  // keeps the walk below from replacing the state just entered.
  if (CheckDash() || CheckJumping() || CheckAtacking()) return;
  if (InputX() != 0) ChangeState(State::Walk);
}

void Miraxa::WalkStepOfMiraxa() {
  if (CheckDash() || CheckJumping() || CheckAtacking()) return;
  Controlable* body = maincode.Get();
  if (body && body->HM2 != 0 && body->isControlable) {
    body->WalkForce = body->HM2 * body->speed;
    body->FacetoDirection(body->HM2);
  } else {
    // Losing control ends the walk just as releasing the direction does. Entering idle then clears
    // the `WalkForce` set above, which would otherwise remain.
    ReturnToIdle();
  }
}

void Miraxa::FlightStep() {
  Controlable* body = maincode.Get();
  if (!body) return;
  // Tested before anything else, so holding attack wins over a dash or the ultimate in the same
  // frame.
  if (body->IsHoldingAttack()) {
    ChangeState(State::SpecialAttack);
    return;
  }
  if (CheckDash() || CheckUlting()) return;
  DampVertical(kHoverDamping);
  flyTimer -= engine::Time::deltaTime();
  SetGravity(kFlightGravity);
  body->WalkForce = body->HM2 * body->speed * kFlightWalkFactor;
  if (body->HM2 != 0 && body->isControlable) body->FacetoDirection(body->HM2);
  // The jump replaces the vertical speed instead of adding to it, so its strength does not depend
  // on the damped speed before it.
  if (body->OnGround && body->IsJumping()) SetVelocity({Velocity().x, kFlightJump});
  if (flyTimer <= 0) ReturnToIdle();
}

void Miraxa::BarrageStep() {
  if (CheckUlting() || CheckAbility()) return;
  DampVertical(kHoverDamping);
  // HandleAttack can leave the barrage; the remembered state shows it, and the rest of the step
  // must not fire or turn her in another state.
  const State before = currentState;
  HandleAttack(0.9f);
  if (currentState != before) return;  // a new move started, or the clip ended into idle
  Controlable* body = maincode.Get();
  if (!body) return;
  if (body->HM2 != 0) body->WalkForce = body->HM2 * body->speed;
  engine::GameObject* target = body->FindClosestTarget();
  // Facing follows the target and not the walking direction, so she can back away while shooting.
  // Without a target the facing is left alone.
  if (target) body->FacetoDirection(target->transform()->position().x > transform()->position().x ? 1.0f : -1.0f);
  timer += engine::Time::deltaTime();
  bool fire = false;
  if (overheat) {
    if (timer >= kOverheatedShotInterval) {
      PlaySelfSound(kOverheatSound);
      fire = true;
    }
  } else {
    // Heat builds only outside an overheat. The frame that reaches `kOverheatAt` still compares
    // the clock with the normal interval; the overheated interval applies from the next frame.
    heat += HeatPerSecond() * engine::Time::deltaTime();
    if (heat >= kOverheatAt) StartOverheat();
    fire = timer >= kShotInterval;
  }
  if (fire) FireBarrageShot(target);
  // Checked after firing, so a shot due in the last frame still goes out.
  if (!body->IsHoldingAttack() && AnimaEnd(1)) ReturnToIdle();
}
