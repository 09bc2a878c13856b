// The mode operations of the mode-driven hero body: movement with the dash, walking and running,
// jumping, the jump attack, the attack combo, the ultimate (SkillMode) and the skill (AbilityMode).
// The body's own steps never call them; its heroes and controllers call them in their own order,
// some in the frame step and some in the physics step. Every counter here runs by
// engine::Time::deltaTime(), which is the step's length inside a physics step, and every input is
// read through the body's Mode* queries, which do not lose a press to a frame without a step.
#include <algorithm>
#include <cmath>

#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "heroes/input/joystick.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/modebody/playermaincode.h"

namespace {

using Action = PlayerKeyBindings::Action;

constexpr int kAirJumpDustEffect = 4;

void AllowSwitching(bool allowed) {
  if (GameState* gm = GameState::Current()) gm->changecharacterable = allowed;
}

}  // namespace

// ------------------------------------------------------------------ movement and the dash

void 玩家主要代码::movement() {
  if (parrying) return;
  if (iscontrolable) movementControl();
  if (DashTime > 0) DashTime -= engine::Time::deltaTime();
  if (!Dashing) return;
  const bool nearEdge = detectClosetoEdge(3);
  if (DashTime > kDashPhaseEnd) {
    RunDashPhase(nearEdge);
  } else {
    EndDash(nearEdge);
  }
}

void 玩家主要代码::RunDashPhase(bool nearEdge) {
  SetTrigger("dash");
  SetBool("falling", false);
  Running = true;
  if (nearEdge) Move(0);  // a dash stops at a ledge
  SticktoGround();
}

void 玩家主要代码::EndDash(bool nearEdge) {
  Dashing = false;
  JumpAttackable = true;
  if (iscontrolable)
    if (AttackSense* sense = AttackSense::Instance()) sense->CMChangetoDefaultmode();
  Move(nearEdge ? -5.0f : 5.0f);  // a small push back at a ledge, a small run-on elsewhere
  EnableEverything();
  isInvincible = false;
  resetGravity();
  AllowSwitching(true);
  if (jumping) {  // the dash ended in the air
    abilityable = attackable = jumpable = false;
    resetJAcd();
    SetBool("jumping", false);
    SetBool("falling", true);
  }
}

void 玩家主要代码::movementControl() {
  HM = HM2 = PlayerKeyBindings::GetHorizontal();
  VM = PlayerKeyBindings::GetVertical();
  if (const Joystick* stick = Joystick::instance.Get(); stick && stick->pressed) {
    const engine::Vec2 s = stick->inputVector;
    HM = std::clamp(HM + s.x, -1.0f, 1.0f);
    VM = std::clamp(VM + s.y, -1.0f, 1.0f);
    HM2 = std::fabs(s.x) > kStickDigital ? (s.x >= 0 ? 1.0f : -1.0f) : 0.0f;
  }
  vmJustWentAboveThreshold = lastVM <= kAxisThreshold && VM > kAxisThreshold;
  lastVM = VM;
  if (VM <= kAxisThreshold) upUsedForJump_ = false;  // the up input was let go: the next one may jump
  if (turnaroundable && HM2 != 0) direction = HM2;
  DashMode();
}

void 玩家主要代码::DashMode() {
  if (ModeKeyDown(Action::Dash) && DashAble && DashCD <= 0) Dash();
}

void 玩家主要代码::Dash() {
  if (HM2 != 0) {
    direction = HM2;
    Mirror(direction);
  }
  Move(Running ? 100.0f : 60.0f);  // a dash out of a run is faster
  if (iscontrolable)
    if (AttackSense* sense = AttackSense::Instance()) sense->CMChangetoSlowMotionmode();
  resetattackcount();
  StopAttacking();
  DisableEverything();
  SetBool("jumping", false);
  SetBool("falling", false);
  SetBool("run", true);
  JumpAttackable = false;
  if (engine::Rigidbody2D* body = rb.Get()) {
    const engine::Vec2 v = body->velocity();
    body->SetVelocity({v.x, v.y > 5 ? 5.0f : (v.y < -5 ? -5.0f : 0.0f)});
    body->SetGravityScale(0);
  }
  DashCD = kDashCooldown;
  isInvincible = true;
  DashTime = kDashTime;
  Dashing = true;
  AllowSwitching(false);
  BlowDust();
}

// The running dust blows backwards from the dash.
void 玩家主要代码::BlowDust() {
  engine::ParticleSystem* dust = running.Get();
  if (!dust) return;
  const engine::Rigidbody2D* body = rb.Get();
  const float vy = body ? body->velocity().y : 0;
  dust->velocityOverLifetimeEnabled = true;
  dust->velocityOverLifetime = {WalkForce / -5, vy / -5, 0};
  dust->Play();
}

// ------------------------------------------------------------------ walking

void 玩家主要代码::WalkMode() {
  if (!walkable) return;
  if (std::fabs(HM) - std::fabs(HM2) < 1) {
    if (Running) {
      WalkForce = HM * speed * 1.2f;
      SticktoGround();
      if (engine::ParticleSystem* dust = running.Get()) dust->transform()->SetLocalEulerAngles({0, 0, -15});
    } else {
      WalkForce = HM * speed * 0.7f;
    }
  }
  if (HM == 0 && Running) {
    SetBool("run", false);
    Running = false;
    if (engine::ParticleSystem* dust = running.Get()) dust->Stop();
  }
  if (HM2 != 0 && !GetBool("jumping") && !GetBool("falling")) {
    SetBool("walk", true);
    return;
  }
  if (!jumping) WalkForce = 0;  // in the air the momentum stays
  SetBool("walk", false);
  if (engine::Animator* a = anim.Get()) a->ResetTrigger("attack");
}

// ------------------------------------------------------------------ jumping

// A tap of Jump asks once. The vertical axis counts the held Jump action too, so the same tap also
// lifts VM over the threshold; that crossing is remembered until the next movement step, which for
// some heroes runs after their jump mode and for others only in physics steps. Without a guard the
// crossing would spend the air jump one frame after the ground jump. So a crossing asks only while
// the up input has not jumped yet since it last went down; a fresh press of Jump always asks.
bool 玩家主要代码::JumpRequested() const {
  if (!(jumpable || istouchingwater) || !iscontrolable) return false;
  if (ModeKeyDown(Action::Jump)) return true;
  return vmJustWentAboveThreshold && !upUsedForJump_;
}

void 玩家主要代码::JumpMode() {
  if (JumpRequested()) StartJump();
  if (GetBool("jumping")) {
    const engine::Rigidbody2D* body = rb.Get();
    if (body && body->velocity().y <= 0) {  // the apex
      SetBool("falling", true);
      SetBool("jumping", false);
    }
  } else if (jumping && OnGroundOrBuilding()) {
    Land();
  }
  const engine::Rigidbody2D* body = rb.Get();
  if (body && body->velocity().y < -15 && !OnGroundOrBuilding() && !jumping && stiffness <= 0 && DashTime <= 0)
    FallingStatus();  // walked off a ledge
}

void 玩家主要代码::StartJump() {
  upUsedForJump_ = true;
  vmJustWentAboveThreshold = false;
  const bool inAir = GetBool("falling") || GetBool("jumping");
  if (!inAir) {
    resetJAcd();
    attackable = false;
    resetattackcount();
    StopAttacking();
  }
  DisableEverythingExpectMove();
  if (engine::Rigidbody2D* body = rb.Get())
    body->SetVelocity({body->velocity().x, istouchingwater ? kWaterJumpSpeed : kJumpSpeed});
  if (inAir)
    if (FXManager* fx = FXManager::instance.Get()) fx->PlayFX(kAirJumpDustEffect, transform()->position() + engine::Vec3{0, -2, 0});
  if (jumpcount >= 1) {
    jumpcount -= 1;
    jumpable = true;  // one more jump allowed
  }
  jumping = true;
  engine::GameEvents::Emit("jump", {{"hero", gameObject()->name()}});
  SetBool("jumping", true);
  SetBool("falling", false);
  StickForce = {0, 0};
}

void 玩家主要代码::Land() {
  attackable = true;
  jumpcount = 1;
  JumpAttackable = true;
  jumpattacking = false;
  jumping = false;
  AllowSwitching(true);
  SetBool("jumpattacking", false);
  abilityable = true;
  jumpable = true;
  SetBool("falling", false);
  SetBool("jumping", false);
  turnaroundable = true;
}

void 玩家主要代码::FallingStatus() {
  if (attacking) walkable = true;
  attacking = false;
  jumping = true;
  SetBool("falling", true);
  SetBool("jumping", false);
  abilityable = false;
  attackable = false;
}

// ------------------------------------------------------------------ the jump attack

void 玩家主要代码::JumpAttackMode() {
  if (!iscontrolable) return;
  if (jumpattacktime > 0) {
    jumpattacktime -= engine::Time::deltaTime();
    if (jumpattacktime <= 0) {
      const engine::Rigidbody2D* body = rb.Get();
      if (body && body->velocity().y < -10 && !OnGroundOrBuilding() && !jumping && DashTime <= 0) FallingStatus();
      resetGravity();  // gravity comes back after the hang
    }
  }
  if (!jumping || !JumpAttackable || !ModeAttackHeld() || jumpattacking || mousedown || JAcd > 0) return;
  turnaroundable = false;
  if (engine::Rigidbody2D* body = rb.Get()) {
    body->SetVelocity({body->velocity().x, 0});
    body->SetGravityScale(0);
  }
  mousedown = true;  // Attack must be let go before the next jump attack
  jumpattacktime = kJumpAttackHang;
  JAcd = kJumpAttackCooldown;
  SetBool("jumpattacking", true);
  SetTrigger("jumpingattack");
  jumpattacking = true;
}

// ------------------------------------------------------------------ the attack combo

bool 玩家主要代码::AttackMode() {
  if (!attackable || !ModeAttackHeld()) return false;
  if (turnaroundable && HM2 != 0) direction = HM2;
  if (defaultsound && soundcount <= 0) {
    PlaySound(DeterminSound(Audio::Type::attack));
    soundcount = static_cast<float>(engine::Random::Range(0, 3));
  }
  Mirror(direction);
  turnaroundable = false;
  attackable = false;
  attacking = true;
  if (DashTime > 0) {  // an attack out of a dash: its own step, the combo does not move on
    SetInt("attackcount", 0);
    SetTrigger("attack");
    Running = false;
    turnaroundable = true;
    walkable = false;
    SetBool("walk", false);
    SetBool("run", false);
    return true;
  }
  SetInt("attackcount", attackcount);
  SetTrigger("attack");
  SetBool("walk", false);
  SetBool("run", false);
  walkable = false;
  attackcount = attackcount + 1 > MaxAttacknum ? 1 : attackcount + 1;
  return true;
}

// ------------------------------------------------------------------ the ultimate and the skill

void 玩家主要代码::SkillMode() {
  if (!ModeKey(Action::Ultimate) || !abilityable || Skillcooldownnow > 0) return;
  if (defaultsound) PlaySound(DeterminSound(Audio::Type::skill));
  SetBool("falling", false);
  DisableEverything();
  isInvincible = true;
  DashAble = false;
  resetattackcount();
  StartSkill();
  Skillcooldownnow = 1;
}

void 玩家主要代码::StartSkill() {
  SetTrigger("Skill");
  usingskill();
}

void 玩家主要代码::AbilityMode() {
  if (!ModeKey(Action::Skill) || !abilityable || abilitycooldownnow > 0) return;
  attackable = false;
  resetattackcount();
  StartAbility();
}

void 玩家主要代码::StartAbility() {
  if (defaultsound) PlaySound(DeterminSound(Audio::Type::ability));
  usingskill();
  SetTrigger("ability");
  abilitycooldownnow = 1;
}

void 玩家主要代码::usingskill() {
  walkable = turnaroundable = attackable = false;
  attacking = true;
  abilityable = false;
  SetBool("walk", false);
  jumping = false;
  jumpable = false;
}

void 玩家主要代码::FaceDirection() {
  if (turnaroundable && direction != 0) Mirror(direction);
}
