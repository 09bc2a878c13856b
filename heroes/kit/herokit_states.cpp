// The hero kit base's state machine: changing state, the entry, per-frame and exit actions of the
// common states, the input checks, walking, the dash with its perfect dodge and the parry.
#include <cmath>

#include "combat/body/attackdata.h"
#include "combat/body/parryproperty.h"
#include "combat/feel/attacksense.h"
#include "combat/services/camera.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "heroes/kit/herokit.h"

namespace {

constexpr float kBulletTimeScale = 0.15f;
constexpr float kBulletTimeHold = 0.15f;     // real seconds
constexpr float kBulletTimeRecover = 0.5f;   // real seconds
constexpr float kParryZoomDivisor = 2.5f;
constexpr float kEdgeProbeHeight = 3;
constexpr float kEdgePushBack = -5;
constexpr float kDashDamping = 1;

}  // namespace

// ------------------------------------------------------------------ changing state

void 角色基础代码::ChangeState(State newState) {
  // Exit runs while `currentState` still names the old state, and entry runs once it names the new
  // one. The order matters between Jump and Fall: the Jump exit calls Land(), then the Fall entry
  // sets `jumping` and clears `jumpable`. Re-entering the current state runs both actions too and
  // leaves `lastState` equal to `currentState`. Exit actions already see `timer` at 0.
  timer = 0;
  WhileExitState(currentState);
  lastState = currentState;
  currentState = newState;
  WhileEnterState(newState);
}

// Without a body the entry action is skipped, although ChangeState has already switched the state.
// EnterParry and EnterDash rely on this test and use the body unchecked.
void 角色基础代码::WhileEnterState(State state) {
  Controlable* body = maincode.Get();
  if (!body) return;
  switch (state) {
    case State::Attack: startAttacking(); break;
    case State::Skill: startAbility(); break;
    case State::Parry: EnterParry(); break;
    case State::Jump: {
      // The jump adds to the vertical speed instead of replacing it: at -3 the hero leaves at 25,
      // at 0 with the full 28.
      const engine::Vec2 v = Velocity();
      SetVelocity({v.x, v.y + kJumpVelocity});
      body->jumping = true;
      body->jumpable = false;
      engine::GameEvents::Emit("jump", {{"hero", body->gameObject()->name()}});
      break;
    }
    case State::Fall:
      body->jumping = true;
      body->jumpable = false;
      body->Falling = true;
      break;
    case State::Dash: EnterDash(); break;
    default: break;
  }
}

// Undoes what the matching entry changed on the body, so a state cut short by a dash, jump or
// parry leaves no lock or invulnerability behind. A new entry that sets a body flag needs its
// reset here.
void 角色基础代码::WhileExitState(State state) {
  Controlable* body = maincode.Get();
  if (body) {
    switch (state) {
      case State::Attack:
        ResetGravity();
        body->turnaroundable = true;
        body->attacking = false;
        break;
      case State::Skill:
        ResetGravity();
        body->turnaroundable = true;
        body->attacking = false;
        body->isInvincible = false;
        break;
      case State::Parry:
        body->EnableEverything();
        body->isInvincible = false;
        ResetGravity();
        break;
      case State::Jump:
        body->Land();
        ResetGravity();
        break;
      case State::Fall: body->Land(); break;
      case State::Dash: ExitDash(); break;
      default: break;
    }
  }
  // Outside the body test, so the next state can fire its one-time action even when no body was
  // found.
  trigger = false;
}

void 角色基础代码::WhileUpdate(State state) {
  timer += engine::Time::deltaTime();
  switch (state) {
    case State::Idle: IdleStep(); break;
    case State::Walk: WalkStep(); break;
    case State::Attack: AttackStep(); break;
    case State::Skill: SkillBehavior(); break;
    case State::Parry: ParryStep(); break;
    case State::Jump: JumpStep(); break;
    case State::Fall: FallStep(); break;
    case State::Dash: DashStep(); break;
    default: break;  // the kit states act in the kits
  }
}

// ------------------------------------------------------------------ per-frame steps

// Only the three input checks end the step: a hero with horizontal input in the air walks and falls
// in the same frame.
void 角色基础代码::IdleStep() {
  if (GameState* gm = GameState::Current(); gm && gm->player.Get() != gameObject()) setactivefalse();
  if (CheckDash() || CheckJumping() || CheckAtacking()) return;
  if (InputX() != 0 && BodyControlled()) ChangeState(State::Walk);
  if (!BodyOnGround()) ChangeState(State::Fall);
}

// Each input check returns true once it has changed the state. The step must then stop, or the
// code below would act for a state already left.
void 角色基础代码::WalkStep() {
  if (CheckDash() || CheckJumping() || CheckAtacking()) return;
  Controlable* body = maincode.Get();
  if (!body) return;
  if (body->HM2 != 0 && body->isControlable) {
    body->WalkForce = body->HM2 * body->speed;
    body->FacetoDirection(body->HM2);
  } else {
    body->WalkForce = 0;
    ReturnToIdle();
  }
}

// Jump and ultimate can cut the attack at any moment, while skill and next attack wait for the
// clip.
void 角色基础代码::AttackStep() {
  if (CheckJumping() || CheckUlting()) return;
  HandleAttack(1);
  if (AnimaEnd(kComboInputFrom)) CheckAtacking();  // the next combo input counts from 75 % of the clip
}

// The ultimate and the jump can cut a skill at once, the dash from 75 % of the clip. startAbility
// clears `turnaroundable`, so the hero turns during a skill only if something sets the flag again.
void 角色基础代码::SkillBehavior() {
  if (CheckUlting()) return;
  if (AnimaEnd(kComboInputFrom) && CheckDash()) return;
  if (CheckJumping()) return;
  if (Controlable* body = maincode.Get(); body && body->turnaroundable) FaceInput();
  HandleAttack(1);
}

// At 0.1 s the hero is held and invulnerable, at 0.3 s any input below may cancel, and past 0.8 s
// the state ends by itself. The end calls ChangeState directly, not ReturnToIdle, so a transformed
// hero leaves the parry as well.
void 角色基础代码::ParryStep() {
  Controlable* body = maincode.Get();
  if (timer > kParryInvulnerable) {
    if (body) body->isInvincible = false;
    if (CheckUlting() || CheckDash() || CheckJumping() || CheckAtacking()) return;
  }
  if (timer <= kParryEnd) return;
  if (!BodyOnGround()) ChangeState(State::Fall);
  else if (InputX() != 0 && BodyControlled()) ChangeState(State::Walk);
  else ChangeState(State::Idle);
}

void 角色基础代码::JumpStep() {
  if (CheckDash()) return;
  Walk();
  if (CheckAtacking()) return;
  if (Velocity().y < 0) ChangeState(State::Fall);
}

void 角色基础代码::FallStep() {
  if (CheckDash() || CheckAtacking()) return;
  Walk();
  // The end of the fall is read from the velocity, not from the ground. If the hero is still in
  // the air, IdleStep sends it back to Fall.
  if (Velocity().y >= 0) ChangeState(State::Idle);
}

void 角色基础代码::DashStep() {
  if (CheckJumping()) return;
  if (timer <= kDashMinimum) return;
  if (!BodyOnGround()) ChangeState(State::Fall);
  else if (InputX() != 0 && BodyControlled()) ChangeState(State::Walk);
  else ReturnToIdle();
}

// ------------------------------------------------------------------ input checks and walking

bool 角色基础代码::CheckAtacking() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (body->IsULT()) ChangeState(State::ULT);
  else if (body->IsAbility()) ChangeState(State::Skill);
  else if (body->IsAttacking()) ChangeState(body->jumping ? State::JumpAttack : State::Attack);
  else return false;
  return true;
}

bool 角色基础代码::CheckAbility() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (body->IsULT()) ChangeState(State::ULT);
  else if (body->IsAbility()) ChangeState(State::Skill);
  else return false;
  return true;
}

bool 角色基础代码::CheckUlting() {
  Controlable* body = maincode.Get();
  if (!body || !body->IsULT()) return false;
  ChangeState(State::ULT);
  return true;
}

bool 角色基础代码::CheckJumping() {
  Controlable* body = maincode.Get();
  if (!body || !body->jumpable || !body->OnGround || !body->IsJumping()) return false;
  ChangeState(State::Jump);
  return true;
}

// The cooldown counts from the start of the dash: 0.5 s set on entry leaves about 0.37 s after a
// dash of 0.13 s.
bool 角色基础代码::CheckDash() {
  Controlable* body = maincode.Get();
  if (!body || body->Dashing || !body->IsDashing() || dashtimer > 0) return false;
  ChangeState(State::Dash);
  return true;
}

// Used by the jump and fall steps. Unlike WalkStep it respects `walkable` and `turnaroundable`,
// and it changes no state.
void 角色基础代码::Walk() {
  Controlable* body = maincode.Get();
  if (!body) return;
  if (body->HM2 != 0 && body->isControlable && body->walkable) {
    body->WalkForce = body->HM2 * body->speed;
    if (body->turnaroundable) body->FacetoDirection(body->HM2);
  } else {
    body->WalkForce = 0;
  }
}

// False during a transition, so the clip being blended out cannot end the state just entered.
// Without an animator it is always false and HandleAttack does nothing.
bool 角色基础代码::AnimaEnd(float offset) {
  const engine::Animator* a = animator.Get();
  return a && a->GetCurrentAnimatorStateInfo(0).normalizedTime >= offset && !a->IsInTransition(0);
}

// From `offset` on an input may chain, and at the full clip the hero goes idle. With 0.75 and a
// clip at 0.8, CheckAtacking is tried and, without input, the second AnimaEnd returns; at 1.0 the
// hero returns to idle and the element is reset to 0.
void 角色基础代码::HandleAttack(float offset) {
  if (!AnimaEnd(offset) || CheckAtacking() || !AnimaEnd(1)) return;
  ReturnToIdle();
  if (Controlable* body = maincode.Get()) body->setelement(0);
}

void 角色基础代码::ReturnToIdle() {
  Controlable* body = maincode.Get();
  if (body) body->weaponenchant = false;
  // A transformed hero keeps its current state here; just the enchant flag is cleared.
  if (transformed) return;
  ChangeState(BodyOnGround() ? State::Idle : State::Fall);
}

void 角色基础代码::startAttacking() {
  Controlable* body = maincode.Get();
  if (!body) return;
  body->turnaroundable = false;
  body->attacking = true;
  body->FacetoDirection(body->HM2);
}

void 角色基础代码::startAbility() {
  startAttacking();
  if (Controlable* body = maincode.Get()) body->isInvincible = true;
}

void 角色基础代码::ResetGravity() {
  Controlable* body = maincode.Get();
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(kGravityScale);
}

// ------------------------------------------------------------------ the dash and the perfect dodge

void 角色基础代码::EnterDash() {
  CheckDashWork();
  dashtimer = kDashCooldown;
  Controlable* body = maincode.Get();
  body->FacetoDirection(body->HM2);
  body->Move(kDashForce);
  if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetGravityScale(0);
  body->isInvincible = true;
  body->DisableEverything();
  body->Dashing = true;
}

// Normal time again, no vertical motion, a small push back from a ledge just ahead, weight and
// damping back, and switching allowed again.
void 角色基础代码::ExitDash() {
  Controlable* body = maincode.Get();
  body->isInvincible = false;
  body->Dashing = false;
  // The ledge is probed before Move and the velocity write below change the hero's motion.
  const bool nearEdge = body->detectClosetoEdge(kEdgeProbeHeight);
  if (AttackSense* sense = AttackSense::Instance()) sense->CMChangetoDefaultmode();
  body->Move(nearEdge ? kEdgePushBack : 0);
  const engine::Vec2 v = Velocity();
  SetVelocity({v.x, 0});
  body->EnableEverything();
  body->isInvincible = false;
  if (engine::Rigidbody2D* rb = body->rb.Get()) {
    rb->SetSimulated(true);
    rb->SetLinearDrag(kDashDamping);
  }
  ResetGravity();
  if (GameState* gm = GameState::Current()) gm->changecharacterable = true;
}

// Null without a parry window, without an attacker in it, or at 8 units or more. An attacker 6
// across and 4 up is 7.2 away and counts; 7 across and 4 up is 8.06 and does not.
engine::Transform* 角色基础代码::PerfectDodgeAttacker() const {
  const ParryProperty* window = ParryProperty::GetCurrentParryProperty();
  engine::Transform* attacker = window ? window->t.Get() : nullptr;
  if (!attacker) return nullptr;
  const float d = engine::Vec2::Distance(attacker->position().xy(), transform()->position().xy());
  return d < kPerfectDodgeReach ? attacker : nullptr;
}

// Energy and event are given even without a combat-feel service. An uncontrolled hero gets neither
// dodge nor slow motion.
bool 角色基础代码::CheckDashWork() {
  if (!BodyControlled()) return false;
  AttackSense* sense = AttackSense::Instance();
  if (engine::Transform* attacker = PerfectDodgeAttacker()) {
    ChangeEnergy(kPerfectDodgeEnergy);
    if (sense) sense->PlayBulletTime(transform(), kBulletTimeScale, kBulletTimeHold, kBulletTimeRecover);
    engine::GameEvents::Emit("perfect_dodge", {{"hero", gameObject()->name()}, {"attacker", attacker->gameObject()->name()}});
    return true;
  }
  if (sense) sense->CMChangetoSlowMotionmode();
  return false;
}

void 角色基础代码::PlayDashEffect() {
  if (AttackSense* sense = AttackSense::Instance())
    sense->PlayBulletTime(transform(), kBulletTimeScale, kBulletTimeHold, kBulletTimeRecover);
}

// Gives no energy and emits no event, unlike CheckDashWork.
void 角色基础代码::CheckDashEffect() {
  if (!BodyControlled() || !PerfectDodgeAttacker()) return;
  PlayDashEffect();
  dashtimer = 0;
}

// ------------------------------------------------------------------ the parry

void 角色基础代码::ParryAttack(const Attackdata& data) {
  ChangeState(State::Parry);
  Controlable* body = maincode.Get();
  const Mainbehavier* attacker = data.Source.Get();
  // An attacker at exactly the hero's x counts as being on the left; without an attacker the
  // facing is left alone.
  if (body && attacker) body->FacetoDirection(attacker->transform()->position().x > transform()->position().x ? 1.0f : -1.0f);
}

// The camera zooms in, the blow is felt (shake and hit-stop) and the hero cannot be hurt for a moment.
void 角色基础代码::EnterParry() {
  if (CameraControl* camera = CameraControl::Current()) camera->ZoomFromBase(kParryZoomDivisor);
  Controlable* body = maincode.Get();
  body->cameraeffect = kParryCameraEffect;
  body->CameraEffect();
  body->isInvincible = true;
}
