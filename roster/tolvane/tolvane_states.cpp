// Tolvane's state machine: changing state, the entry, per-frame and exit actions of both forms, the
// input checks, walking and the dash with its perfect dodge.
#include <cmath>

#include "combat/body/parryproperty.h"
#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "game/camera/cameramain.h"
#include "heroes/kit/controlable.h"
#include "roster/tolvane/tolvane.h"

namespace {

// Handed to PlayBulletTime in this order, and only when EnterDash finds a perfect dodge; a plain
// dash uses CMChangetoSlowMotionmode instead.
constexpr float kBulletTimeScale = 0.15f;
constexpr float kBulletTimeHold = 0.15f;
constexpr float kBulletTimeRecover = 0.5f;
constexpr float kJumpVelocity = 28;
constexpr float kTransformedJumpVelocity = 60;
// Multiplied into the upward speed on each JumpStep while the transformed hero rises: from 60 to
// 54, then 48.6, before gravity takes its share. The factor alone never brings the speed to 0, so
// the end of the rise depends on gravity.
constexpr float kTransformedRiseDamping = 0.9f;
constexpr float kSmashLift = 35;
constexpr float kAirSmashLift = 20;
constexpr float kAirSlamVelocity = -300;
constexpr float kStickReach = 10;
constexpr float kStickSpeed = 3;
constexpr float kEdgeProbeHeight = 3;
constexpr float kEdgePushBack = -5;
constexpr float kDashDamping = 1;
constexpr int kJumpEffect = 4;

// The clip of each step of the normal chain, in order; the chain wraps after the last.
constexpr const char* kNormalChain[Tolvane::kNormalChainLength] = {
    "TolvaneAttack2", "TolvaneAttack3", "TolvaneStab", "TolvaneSmash", "TolvaneSpinAttack", "TolvaneSpinAttack2"};

// Each push needs one matching pop. EnterSkill pushes in the normal form and the exit of Skill
// pops in that form; the transformed finisher pushes and sets trigger, which tells ExitAttack to
// pop.
void PushCameraSize(float size) {
  if (Cameramain* camera = Cameramain::instance.Get()) camera->PushSize(size);
}
void PopCameraSize() {
  if (Cameramain* camera = Cameramain::instance.Get()) camera->PopSize();
}

}  // namespace

// ------------------------------------------------------------------ changing state

// An entry may change state itself (the transformed air attack becomes a ground attack at once);
// the epoch lets the outer code see that and do nothing more.
void Tolvane::ChangeState(State newState) {
  // Both flags survive the step from Parry to Attack so that the counter blow can use them, and
  // ExitAttack clears them afterwards. Leaving Parry for another state drops them here, or a
  // later, unrelated attack would inherit them.
  if (currentState == State::Parry && newState != State::Attack) {
    stabCounterPending = false;
    switchParryCounterBoosted = false;
  }
  timer = 0;
  ++stateEpoch_;
  // The exit runs while currentState still names the old state, and the new one is stored before
  // its entry runs. An entry that calls ChangeState again therefore leaves the right state: the
  // transformed air attack exits JumpAttack, not Jump or Fall.
  WhileExitState(currentState);
  currentState = newState;
  // Undoes a faster attack clip from the state just left. It has to come before the entry, because
  // ApplyTransformedAttackSpeed raises the speed in there and would otherwise be overwritten.
  PlaySpeed(1);
  WhileEnterState(newState);
}

void Tolvane::WhileEnterState(State state) {
  Controlable* body = maincode.Get();
  // The entry functions called below use the body without testing it again, so this test covers
  // them. Without a body the state still changes, but no entry action runs.
  if (!body) return;
  switch (state) {
    case State::Idle: EnterIdle(); break;
    case State::Walk:
      ClearAttackParryWindow();
      Play(transformed ? "DusthaneWalk" : "Walk");
      break;
    case State::Attack: EnterAttack(); break;
    case State::Skill: EnterSkill(); break;
    case State::Jump: EnterJump(); break;
    case State::Fall:
      ClearAttackParryWindow();
      Play(transformed ? "DusthaneIDLE" : "TolvaneLand");
      // With jumping set, CheckAtacking answers an attack press with JumpAttack rather than
      // Attack; with jumpable cleared, CheckJumping refuses a jump in mid-air.
      body->jumping = true;
      body->jumpable = false;
      body->Falling = true;
      break;
    case State::JumpAttack: EnterJumpAttack(); break;
    case State::Parry: EnterParry(); break;
    case State::Dash:
      // Dash stands for two moves: the dash in the normal form and the counter in the transformed
      // one. Entry, step and exit each choose by transformed, so the flag must not change while
      // this state is current.
      if (transformed) EnterCounter();
      else EnterDash();
      break;
    case State::Transform: EnterTransform(); break;
    case State::EndTransform: EnterEndTransform(); break;
    default: break;
  }
}

void Tolvane::WhileExitState(State state) {
  Controlable* body = maincode.Get();
  if (body) {
    switch (state) {
      case State::Attack: ExitAttack(); break;
      case State::Skill:
        ResetGravity();
        body->turnaroundable = true;
        body->attacking = false;
        // Tests the form just as EnterSkill does when it pushes. An ultimate that cuts the skill
        // short still finds transformed false here, since TransformStep sets it only later, so the
        // pop is not lost.
        if (!transformed) PopCameraSize();
        body->isInvincible = false;
        break;
      case State::Jump:
        body->Land();
        ResetGravity();
        break;
      case State::Fall: body->Land(); break;
      case State::JumpAttack:
        body->turnaroundable = true;
        ResetGravity();
        body->isInvincible = false;
        body->StopAttacking();
        break;
      case State::Parry: ExitParry(); break;
      case State::Dash:
        if (transformed) ExitCounter();
        else ExitDash();
        break;
      case State::Transform: ExitTransform(); break;
      case State::EndTransform: ExitEndTransform(); break;
      default: break;
    }
  }
  // Cleared after the exit action because ExitAttack still reads it, and before the next entry,
  // which may set it again. Its meaning depends on the state: a pushed camera in Attack, a landed
  // slam in JumpAttack.
  trigger = false;
}

void Tolvane::WhileUpdate(State state) {
  timer += engine::Time::deltaTime();
  switch (state) {
    case State::Idle: IdleStep(); break;
    case State::Walk: WalkStep(); break;
    case State::Attack: AttackStep(); break;
    case State::Skill: SkillStep(); break;
    case State::Jump: JumpStep(); break;
    case State::Fall: FallStep(); break;
    case State::JumpAttack: JumpAttackStep(); break;
    case State::Parry: ParryStep(); break;
    case State::Dash:
      if (transformed) CounterStep();
      else DashStep();
      break;
    case State::Transform: TransformStep(); break;
    case State::EndTransform: EndTransformStep(); break;
    default: break;
  }
}

// ------------------------------------------------------------------ entries and exits

void Tolvane::EnterIdle() {
  ClearAttackParryWindow();
  // A hero whose move ends after it stopped being the current one is switched off here, with no
  // idle clip started.
  if (!IsCurrentHero()) {
    setactivefalse();
    return;
  }
  Play(transformed ? "DusthaneIDLE" : "Tolvane");
}

void Tolvane::EnterAttack() {
  Controlable* body = maincode.Get();
  // The hero turns to the stick before the lock on the next line. While turnaroundable is false,
  // AttackStep no longer follows the stick; the spin in step 4 sets it again and so can be
  // steered.
  FaceInput();
  body->turnaroundable = false;
  body->attacking = true;
  if (transformed) EnterTransformedAttack();
  else EnterNormalAttack();
}

// Each entry takes the next step; no timer starts the chain over, only a jump (and a dash, which
// skips the first step) does.
void Tolvane::EnterNormalAttack() {
  Controlable* body = maincode.Get();
  // The remainder keeps its sign in C++, so adding the length and reducing again gives a valid
  // index even for a negative count: with six steps, 7 becomes 1, and -1 becomes 5. The count is
  // shared with the air attacks: after an air smash leaves it at 2, the next ground attack is
  // TolvaneStab.
  const int step = ((attacktype % kNormalChainLength) + kNormalChainLength) % kNormalChainLength;
  switch (step) {
    case 3:
      FaceClosestTargetWithoutInput();
      body->isInvincible = true;
      // The lift is given only from the ground and keeps the horizontal speed. The invulnerability
      // set above lasts until ExitAttack.
      if (body->OnGround) SetVelocity({Velocity().x, kSmashLift});
      break;
    case 4:
      body->turnaroundable = true;
      SetGravity(0);
      break;
    case 5: SetGravity(0); break;
    default: break;
  }
  Play(kNormalChain[step]);
  attacktype = (step + 1) % kNormalChainLength;
}

void Tolvane::EnterTransformedAttack() {
  ApplyTransformedAttackSpeed();
  const int step = ((attacktype % kTransformedChainLength) + kTransformedChainLength) % kTransformedChainLength;
  SetGravity(0);
  switch (step) {
    case 0: Play("DusthaneAttack2"); break;
    case 1: Play("DusthaneAttack3"); break;
    default:
      FaceClosestTargetWithoutInput();
      Play("DusthaneAttack");
      PushCameraSize(kFinisherCameraSize);
      // Marks the camera push above as open. Without it ExitAttack would leave the finisher's size
      // on the camera.
      trigger = true;
      ChangeEnergy(2);
      break;
  }
  attacktype = (step + 1) % kTransformedChainLength;
}

void Tolvane::ExitAttack() {
  Controlable* body = maincode.Get();
  stabCounterPending = false;
  body->isInvincible = false;
  body->StopAttacking();
  ResetGravity();
  if (trigger) PopCameraSize();
  switchParryCounterBoosted = false;
}

void Tolvane::EnterSkill() {
  Controlable* body = maincode.Get();
  // Any energy cost has been dealt with before this point: CheckAtacking takes kNormalSkillCost
  // before it changes state, while for the transformed skill it only checks that enough energy is
  // there.
  abilitycount = 0;
  body->turnaroundable = false;
  body->attacking = true;
  FaceInput();
  body->isInvincible = true;
  if (transformed) {
    EnterMeteorSkill();
    return;
  }
  Play("TolvaneAttack");
  Add_Resource(2);
  PushCameraSize(kSkillCameraSize);
}

void Tolvane::EnterJump() {
  Controlable* body = maincode.Get();
  ClearAttackParryWindow();
  // Starts both chains over, so the first air attack after a jump is the spin and not the smash.
  attacktype = 0;
  body->turnaroundable = true;
  if (transformed) {
    if (FXManager* fx = FXManager::instance.Get()) {
      const engine::Vec3 p = transform()->position();
      fx->PlayFX(kJumpEffect, {p.x, p.y - 1, p.z});
    }
    Play("DusthaneJump");
    SetVelocity({Velocity().x, kTransformedJumpVelocity});
  } else {
    Play("TolvaneJump");
    // Adds to the present vertical speed, so a hero already rising at 2 leaves at 30. The
    // transformed jump replaces that speed and starts at 60 whatever it was.
    SetVelocity({Velocity().x, Velocity().y + kJumpVelocity});
  }
  body->jumping = true;
  body->jumpable = false;
}

// Normal form: the spin first (a stuck-on spin with the stick up), then the smash; later presses
// play nothing new until a jump or a dash resets the chain. Transformed: a ground attack unless Down
// is held (or the slam has begun).
void Tolvane::EnterJumpAttack() {
  Controlable* body = maincode.Get();
  if (transformed) {
    ApplyTransformedAttackSpeed();
    // A count of 2 marks the slam as begun, so letting go of Down no longer turns it into a ground
    // attack. JumpAttackStep sets the count back to 0 on landing.
    if (attacktype != 2 && !body->IsPressingDown()) {
      ChangeState(State::Attack);
      // The nested change has already set up Attack; carrying on would lay the slam's clip and
      // gravity over it.
      return;
    }
    attacktype = 2;
    body->turnaroundable = false;
    SetGravity(0);
    Play("DusthaneAirAttack");
    return;
  }
  if (attacktype == 0) {
    attacktype = 1;
    body->turnaroundable = true;
    SetVelocity({Velocity().x, Velocity().y / 2});
    if (body->VM > 0) {
      body->turnaroundable = false;
      if (body->FindClosestTarget(kStickReach, kStickReach)) body->SticktoClosestTarget(kStickSpeed);
      Play("TolvaneAirSpinAttack");
    } else {
      // A lighter or heavier pull than the form's own lasts just for this move; leaving JumpAttack
      // calls ResetGravity.
      SetGravity(1);
      Play("TolvaneSpinAttack");
    }
  } else if (attacktype == 1) {
    attacktype = 2;
    FaceInput();
    body->turnaroundable = false;
    body->attacking = true;
    body->isInvincible = true;
    Play("TolvaneSmash");
    SetVelocity({Velocity().x, kAirSmashLift});
  }
}

// Bullet time when an enemy's blow is about to land close by (the perfect dodge), else the dash's
// slow-motion camera; invulnerable and weightless for the dash's short burst.
void Tolvane::EnterDash() {
  Controlable* body = maincode.Get();
  if (body->isControlable) {
    AttackSense* sense = AttackSense::Instance();
    const ParryProperty* window = ParryProperty::GetCurrentParryProperty();
    // Null when no parry window is open or its attacker is gone; either way the dash counts as a
    // plain one. The distance below ignores depth, as it compares x and y alone.
    const engine::Transform* attacker = window ? window->t.Get() : nullptr;
    const bool perfect = attacker &&
        engine::Vec2::Distance(attacker->position().xy(), transform()->position().xy()) < kPerfectDodgeReach;
    if (sense) {
      if (perfect) sense->PlayBulletTime(transform(), kBulletTimeScale, kBulletTimeHold, kBulletTimeRecover);
      else sense->CMChangetoSlowMotionmode();
    }
    if (perfect) engine::GameEvents::Emit("perfect_dodge", {{"hero", gameObject()->name()}, {"attacker", attacker->gameObject()->name()}});
  }
  dashtimer = kDashCooldown;
  // Skips the first step of either chain: the next ground attack is TolvaneAttack3, and an attack
  // in the air without a new jump is the smash instead of the spin.
  attacktype = 1;
  Play("TolvaneDash");
  // Facing is settled before the push, since kDashForce carries nothing of the stick's direction.
  FaceInput();
  body->Move(kDashForce);
  SetGravity(0);
  body->isInvincible = true;
  body->DisableEverything();
  body->Dashing = true;
}

void Tolvane::ExitDash() {
  Controlable* body = maincode.Get();
  body->isInvincible = false;
  body->Dashing = false;
  // Replaces the dash's push: with 0 on open ground, with a push of the opposite kind when an edge
  // is close, so the hero does not slide over it.
  body->Move(body->detectClosetoEdge(kEdgeProbeHeight) ? kEdgePushBack : 0);
  if (AttackSense* sense = AttackSense::Instance()) sense->CMChangetoDefaultmode();
  // Drops vertical speed, so a dash that ends in the air begins its fall from rest.
  SetVelocity({Velocity().x, 0});
  body->EnableEverything();
  if (engine::Rigidbody2D* rb = body->rb.Get()) {
    rb->SetSimulated(true);
    rb->SetLinearDrag(kDashDamping);
  }
  ResetGravity();
  if (GameState* gm = GameState::Current()) gm->changecharacterable = true;
}

// ------------------------------------------------------------------ per-frame steps

void Tolvane::IdleStep() {
  if (!IsCurrentHero()) setactivefalse();
  // A check that returns true has already changed state, so the step must stop there or it would
  // change state a second time. The order gives the dash precedence over the jump, and the jump
  // over attacks.
  if (CheckDash() || CheckJumping() || CheckAtacking()) return;
  Controlable* body = maincode.Get();
  if (!body) return;
  if (body->HM2 != 0 && body->isControlable) {
    ChangeState(State::Walk);
    return;
  }
  if (!body->OnGround) ChangeState(State::Fall);
}

void Tolvane::WalkStep() {
  if (CheckDash() || CheckJumping() || CheckAtacking()) return;
  Controlable* body = maincode.Get();
  if (!body) return;
  if (body->HM2 != 0 && body->isControlable) {
    body->WalkForce = body->HM2 * body->speed;
    body->FacetoDirection(body->HM2);
  } else {
    body->WalkForce = 0;
    ChangeState(State::Idle);
  }
}

void Tolvane::AttackStep() {
  // Ultimate, dash and jump can cut an attack short, but an attack press is not read here. The
  // next step of the chain starts after HandleAttack has brought the hero back to a state that
  // calls CheckAtacking.
  if (CheckUlting() || CheckDash() || CheckJumping()) return;
  if (Controlable* body = maincode.Get(); body && body->turnaroundable) FaceInput();
  HandleAttack();
}

void Tolvane::SkillStep() {
  if (transformed) {
    MeteorSkillStep();
    return;
  }
  if (CheckUlting()) return;
  HandleAttack();
}

void Tolvane::JumpStep() {
  if (CheckDash()) return;
  Walk();
  const unsigned epoch = stateEpoch_;
  if (transformed) {
    const engine::Vec2 v = Velocity();
    // Returning here keeps attacks, skill and ultimate out of the transformed jump until the rise
    // is over; the parry has been checked above.
    if (v.y > 0) {
      SetVelocity({v.x, v.y * kTransformedRiseDamping});
      return;
    }
    if (CheckAtacking() || epoch != stateEpoch_) return;
    Controlable* body = maincode.Get();
    if (body && body->IsJumping()) {  // hovering while Jump is held
      // Zero speed with zero gravity leads back to this branch on the next frame, so the hover
      // lasts as long as Jump is held.
      SetVelocity({v.x, 0});
      SetGravity(0);
    } else {
      ChangeState(State::Fall);
      ResetGravity();
    }
    return;
  }
  if (CheckAtacking()) return;
  if (Velocity().y < 0) ChangeState(State::Fall);
}

void Tolvane::FallStep() {
  if (CheckDash() || CheckAtacking()) return;
  Walk();
  // Judges landing by speed alone: -12 keeps falling, 0 goes to Idle. If the hero is not on the
  // ground after all, IdleStep sends it back to Fall when no direction is held.
  if (Velocity().y >= 0) ChangeState(State::Idle);
}

void Tolvane::JumpAttackStep() {
  Controlable* body = maincode.Get();
  if (transformed && !trigger) {
    const engine::Animator* a = animator.Get();
    // The name is compared as well so that the end of an earlier clip is not taken for the end of
    // the wind-up. From then on the slam speed is set again each frame until the ground is
    // reached.
    if (a && a->GetCurrentStateName(0) == "DusthaneAirAttack" && AnimaEnd())
      SetVelocity({Velocity().x, kAirSlamVelocity});
    if (body && body->OnGround) {
      // Ends the falling phase: later frames skip this block and let HandleAttack wait for the
      // landing clip.
      trigger = true;
      Play("DusthaneAirAttack2");
      attacktype = 0;
    }
    return;
  }
  HandleAttack();
  if (body && body->turnaroundable) FaceInput();
}

void Tolvane::DashStep() {
  // Asked before the minimum time, so a permitted jump can end the dash early.
  if (CheckJumping()) return;
  if (timer <= kDashMinimum) return;
  Controlable* body = maincode.Get();
  if (!body || !body->OnGround) ChangeState(State::Fall);
  else if (body->HM2 != 0 && body->isControlable) ChangeState(State::Walk);
  else ChangeState(State::Idle);
}

// ------------------------------------------------------------------ checks and operations

bool Tolvane::CheckDash() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (transformed) {
    // In the transformed form the dash button parries, without regard to dashtimer. It is refused
    // during a parry and during the counter, which runs as Dash, so neither restarts itself.
    if (!body->IsDashing() || currentState == State::Parry || currentState == State::Dash) return false;
    ChangeState(State::Parry);
    return true;
  }
  if (body->Dashing || !body->IsDashing() || dashtimer > 0) return false;
  ChangeState(State::Dash);
  return true;
}

bool Tolvane::CheckJumping() {
  Controlable* body = maincode.Get();
  if (!body || !body->jumpable || !body->OnGround || !body->IsJumping()) return false;
  ChangeState(State::Jump);
  return true;
}

bool Tolvane::CheckUlting() {
  Controlable* body = maincode.Get();
  // The payment stands last, so nothing is spent unless the button is pressed, and a refused
  // payment leaves the state as it is.
  if (!body || !body->IsULT() || !Add_Resource(-Ember::kUltimateCost)) return false;
  ChangeState(State::Transform);
  return true;
}

bool Tolvane::CheckAtacking() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (CheckUlting()) return true;
  // An ability press without enough energy falls through to the attack test instead of ending the
  // check.
  if (body->IsAbility()) {
    if (transformed && body->energy >= kTransformedSkillNeed) {
      ChangeState(State::Skill);
      return true;
    }
    if (!transformed && body->energy >= kNormalSkillCost) {
      ChangeEnergy(-kNormalSkillCost);
      ChangeState(State::Skill);
      return true;
    }
  }
  if (body->IsAttacking()) {
    ChangeState(body->jumping ? State::JumpAttack : State::Attack);
    return true;
  }
  return false;
}

bool Tolvane::AnimaEnd() const {
  const engine::Animator* a = animator.Get();
  return a && a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1 && !a->IsInTransition(0);
}

void Tolvane::HandleAttack() {
  const engine::Animator* a = animator.Get();
  // A transition counts as the end too, since the animator is then already blending out of the
  // move's clip.
  if (!a || !(AnimaEnd() || a->IsInTransition(0))) return;
  Controlable* body = maincode.Get();
  if (body) body->StopAttacking();
  ReturnToIdle();
  if (body) body->setelement(0);
}

void Tolvane::ReturnToIdle() {
  // A move may outlast ulttimer, because EndTransformationWhenTimeIsUp waits while attacking is
  // set; the form then ends from here. The inner test keeps a running EndTransform from starting
  // over.
  if (transformed && ulttimer <= 0) {
    if (currentState != State::EndTransform) ChangeState(State::EndTransform);
    return;
  }
  Controlable* body = maincode.Get();
  ChangeState(body && body->OnGround ? State::Idle : State::Fall);
}

void Tolvane::Walk() {
  Controlable* body = maincode.Get();
  if (!body) return;
  if (body->HM2 != 0 && body->isControlable) {
    body->WalkForce = body->HM2 * body->speed;
    // Unlike WalkStep, steering in the air respects the turning lock and changes no state.
    if (body->turnaroundable) body->FacetoDirection(body->HM2);
  } else {
    body->WalkForce = 0;
  }
}

// Goes by the form at the moment of the call: ExitTransform gets the transformed gravity because
// the flag was set during that state.
void Tolvane::ResetGravity() { SetGravity(transformed ? kTransformedGravity : kNormalGravity); }

void Tolvane::ClearAttackParryWindow() {
  if (Controlable* body = maincode.Get()) {
    body->attacking = false;
    body->parrying = false;
    body->isParrying = false;
  }
}

void Tolvane::ApplyTransformedAttackSpeed() {
  Controlable* body = maincode.Get();
  if (transformed && body && body->HasUpgrade(1)) PlaySpeed(transformedAttackSpeedMultiplier);
}

// ------------------------------------------------------------------ helpers

// Each clip started is logged once, so a run can tell the moves of both forms apart.
void Tolvane::Play(const char* state) {
  engine::Animator* a = animator.Get();
  if (!a) return;
  // Has to be compared before Play below, which may change the current name.
  if (a->GetCurrentStateName(0) != state)
    engine::GameEvents::Emit("move", {{"hero", gameObject()->name()}, {"move", state}, {"transformed", transformed}, {"ember", ember.value}});
  a->Play(state);
}

void Tolvane::PlaySpeed(float speed) {
  if (engine::Animator* a = animator.Get()) a->speed = speed;
}

void Tolvane::FaceInput() {
  if (Controlable* body = maincode.Get()) body->FacetoDirection(body->HM2);
}

void Tolvane::FaceClosestTargetWithoutInput() {
  Controlable* body = maincode.Get();
  if (!body || body->HM2 != 0) return;
  engine::GameObject* target = body->FindClosestTarget();
  if (!target) return;
  const float dx = target->transform()->position().x - transform()->position().x;
  // Within 0.01 the target is practically at the same x, and the sign would say little, so the
  // facing stays. A dx of -2 turns the hero to -1.
  if (std::fabs(dx) > 0.01f) body->FacetoDirection(dx > 0 ? 1.0f : -1.0f);
}

void Tolvane::SetGravity(float scale) {
  Controlable* body = maincode.Get();
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(scale);
}

engine::Vec2 Tolvane::Velocity() const {
  const Controlable* body = maincode.Get();
  const engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr;
  return rb ? rb->velocity() : engine::Vec2{};
}

void Tolvane::SetVelocity(engine::Vec2 v) {
  Controlable* body = maincode.Get();
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetVelocity(v);
}
