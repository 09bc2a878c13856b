// The plain move set of a hero that has no kit (`drivesItself`): walk, jump, dash, a single swing
// that can be chained from three quarters of its clip, the parry pose after a parried hit and the
// hurt pose. It uses the kit base's numbers (jump +28, dash force 60 for 0.13 s with a 0.5 s
// cooldown, invulnerable during the dash and the first 0.2 s of a parry) so that a kit-less hero
// plays like the others, only with less to do. A dash made while an enemy attack is about to land
// and its attacker stands less than 8 units away is a perfect dodge: bullet time, 5 team energy and
// a short protection from that attacker's blows. Switched in against an attack, the hero holds the
// parry stance the switch gave it until the stance ends or a blow is parried.
//
// Content: the animator must have the states "Idle", "Walk", "Jump", "Fall", "Dash", "Attack",
// "Parry" and "Hurt" and the trigger "gethit" (which the creature body sets on a stagger; an
// any-state transition on it should lead to "Hurt"). The "Attack" clip raises "StartAttacking" (and
// may raise "StopAttacking") at the frames where the blow lands.
#include <cmath>

#include "combat/attacksense.h"
#include "combat/parryproperty.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/controlable.h"

namespace {
constexpr float kComboFrom = 0.75f;        // share of the swing from which the next one may start
constexpr float kParryInvulnerable = 0.2f;  // game seconds
constexpr float kParryPose = 0.5f;          // game seconds the pose holds the hero
constexpr float kGravityScale = 7;
constexpr float kPerfectDodgeReach = 8;   // the attacker must stand closer than this
constexpr float kPerfectDodgeEnergy = 5;
constexpr float kBulletTimeScale = 0.15f;
constexpr float kBulletTimeHold = 0.15f;   // real seconds
constexpr float kBulletTimeRecover = 0.5f;  // real seconds
}  // namespace

void Controlable::RunOwnMoves() {
  if (dashtimer > 0) dashtimer -= engine::Time::deltaTime();
  Land();
  if (isdead || health <= 0 || Dashing || inParryPose_) return;
  // A switch-parry stance holds the hero (its swing flag keeps the parry gate open) until the
  // stance's own timer ends it or a blow is parried.
  if (parrying) {
    WalkForce = 0;
    return;
  }
  if (InState("Hurt")) {
    WalkForce = 0;
    if (!StateFinished("Hurt", 1)) return;
    // A stagger sets the trigger again in the physics step that ends it; the pose is over.
    if (engine::Animator* a = anim.Get()) a->ResetTrigger("gethit");
  }
  if (attacking) {
    if (TryJump()) return;
    if (StateFinished("Attack", kComboFrom) && TryAttack()) return;
    if (!StateFinished("Attack", 1)) return;
    attacking = false;
    turnaroundable = true;
  }
  if (TryDash() || TryJump() || TryAttack()) return;
  WalkByInput();
  PlayMoveAnimation();
}

// ------------------------------------------------------------------ animator helpers

bool Controlable::InState(const char* state) const {
  const engine::Animator* a = anim.Get();
  return a && a->GetCurrentAnimatorStateInfo(0).IsName(state);
}

// True when the state is not playing, or has played `at` of its clip.
bool Controlable::StateFinished(const char* state, float at) const {
  const engine::Animator* a = anim.Get();
  if (!a) return true;
  const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  return !info.IsName(state) || info.normalizedTime >= at;
}

void Controlable::PlayState(const char* state, bool restart) {
  engine::Animator* a = anim.Get();
  if (!a) return;
  if (restart) a->Play(state, -1, 0);
  else a->Play(state);
}

// ------------------------------------------------------------------ moves

bool Controlable::TryDash() {
  if (Dashing || dashtimer > 0 || !IsDashing()) return false;
  StopRoutine(dashRoutine_);
  dashRoutine_ = StartRoutine(DashRoutine());
  return true;
}

// A dash close to an attacker whose blow is about to land.
bool Controlable::TryPerfectDodge() {
  if (!isControlable) return false;
  const ParryProperty* window = ParryProperty::GetCurrentParryProperty();
  engine::Transform* attacker = window ? window->t.Get() : nullptr;
  if (!attacker) return false;
  if (!(engine::Vec2::Distance(attacker->position().xy(), transform()->position().xy()) < kPerfectDodgeReach))
    return false;
  ChangeEnergy(kPerfectDodgeEnergy, teamEnergyMaximum);
  if (AttackSense* sense = AttackSense::Instance())
    sense->PlayBulletTime(transform(), kBulletTimeScale, kBulletTimeHold, kBulletTimeRecover);
  engine::GameEvents::Emit("perfect_dodge",
                           {{"hero", gameObject()->name()}, {"attacker", attacker->gameObject()->name()}});
  return true;
}

engine::Routine Controlable::DashRoutine() {
  TryPerfectDodge();
  Dashing = true;
  dashtimer = dashCooldown;
  attacking = false;
  FacetoToInput();
  Move(dashSpeed);
  if (engine::Rigidbody2D* body = rb.Get()) body->SetGravityScale(0);
  isInvincible = true;
  DisableEverything();
  PlayState("Dash", true);
  co_await engine::WaitSeconds(dashTime);
  isInvincible = false;
  Dashing = false;
  // A small push back keeps a dash that ends at a ledge on it.
  Move(detectClosetoEdge(3) ? -5.0f : 0.0f);
  if (engine::Rigidbody2D* body = rb.Get()) {
    body->SetVelocity({body->velocity().x, 0});
    body->SetGravityScale(kGravityScale);
  }
  EnableEverything();
}

bool Controlable::TryJump() {
  if (!jumpable || !OnGround || !IsJumping()) return false;
  engine::Rigidbody2D* body = rb.Get();
  if (!body) return false;
  body->SetVelocity({body->velocity().x, body->velocity().y + jumpSpeed});
  jumping = true;
  jumpable = false;
  attacking = false;
  turnaroundable = true;
  PlayState("Jump", true);
  return true;
}

// The jump ends once the hero is back on the ground and no longer rising.
void Controlable::Land() {
  const engine::Rigidbody2D* body = rb.Get();
  const float vy = body ? body->velocity().y : 0.0f;
  Falling = !OnGround && vy < 0;
  if (!jumping || !OnGround || vy > 0.01f) return;
  jumping = false;
  if (!Dashing && !isstunked) jumpable = true;
}

bool Controlable::TryAttack() {
  if (!attackable || !IsAttacking()) return false;
  attacking = true;
  turnaroundable = false;
  WalkForce = 0;
  FacetoToInput();
  PlayState("Attack", true);
  return true;
}

void Controlable::WalkByInput() {
  Walking = HM2 != 0 && isControlable && walkable;
  if (!Walking) {
    WalkForce = 0;
    return;
  }
  WalkForce = HM2 * speed;
  if (turnaroundable) FacetoDirection(HM2);
}

void Controlable::PlayMoveAnimation() {
  if (!OnGround) {
    const engine::Rigidbody2D* body = rb.Get();
    PlayState(body && body->velocity().y > 0 ? "Jump" : "Fall");
  } else {
    PlayState(Walking ? "Walk" : "Idle");
  }
}

// ------------------------------------------------------------------ leaving the field

// A benched hero without a kit has nothing to park it, so it leaves the field. Deactivating the
// object stops its routines where they wait, so what a dash or the parry pose would undo at its end
// is undone here; otherwise the hero would come back stuck mid-dash, weightless or posing.
void Controlable::LeaveField() {
  StopRoutine(dashRoutine_);
  StopRoutine(parryRoutine_);
  Dashing = false;
  inParryPose_ = false;
  attacking = false;
  WalkForce = 0;
  if (engine::Rigidbody2D* body = rb.Get()) {
    body->SetVelocity({0, 0});
    body->SetGravityScale(kGravityScale);
  }
  gameObject()->SetActive(false);
}

// ------------------------------------------------------------------ the parry pose

void Controlable::StartParryPose(const Attackdata& data) {
  StopRoutine(parryRoutine_);
  if (const Mainbehavier* attacker = data.Source.Get()) {
    const float dx = attacker->transform()->position().x - transform()->position().x;
    FacetoDirection(dx > 0 ? 1.0f : -1.0f);
  }
  parryRoutine_ = StartRoutine(ParryPose());
}

engine::Routine Controlable::ParryPose() {
  inParryPose_ = true;
  attacking = false;
  turnaroundable = true;
  WalkForce = 0;
  isInvincible = true;
  PlayState("Parry", true);
  co_await engine::WaitSeconds(kParryInvulnerable);
  isInvincible = false;
  co_await engine::WaitSeconds(kParryPose - kParryInvulnerable);
  inParryPose_ = false;
}
