/*
 * Launches a dash or back-step and leaves its end to a routine on the body rather than to the
 * state. Entry turns off gravity, hero switching and the hero's other actions, and DashTimmer
 * turns them back on, while ExitState clears only the invincibility. The routine waits in real
 * time, so the slow motion started at entry does not lengthen the dash.
 */
#include "heroes/statebody/playerdashstate.h"

#include <algorithm>

#include "combat/body/parryproperty.h"
#include "combat/feel/attacksense.h"
#include "combat/services/game_state.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/statebody/playerabilitystate.h"
#include "heroes/statebody/playeridlestate.h"

namespace {

constexpr float kDashSpeed = 100;
constexpr float kRunningDashSpeed = 120;
constexpr float kBackStepSpeed = -60;
constexpr float kVerticalLimit = 5;
constexpr float kDashCooldown = 0.5f;
constexpr float kAfterDash = 0.3f;
constexpr float kBulletTimeScale = 0.15f, kBulletTimeHold = 0.15f, kBulletTimeRecover = 0.5f;

void SetSwitching(bool allowed) {
  if (GameState* gm = GameState::Current()) gm->changecharacterable = allowed;
}

}  // namespace

void PlayerDashState::EnterState() {
  Player& p = *player;
  p.stiffness = 0;
  // The ability state resets its type only when it leaves for idle, so a dash out of the ward-off
  // would otherwise leave 5 behind here.
  p.AbilityState->type = 1;
  float speed;
  if (p.HM2 != 0) {
    p.PlayState("OriselleDASH");
    p.FacetoDirection(p.HM2);
    speed = p.Running ? kRunningDashSpeed : kDashSpeed;
  } else {
    p.PlayState("OriselleJUMP");
    speed = kBackStepSpeed;  // a back-step, away from the facing
  }
  p.Move(speed);
  if (p.Controlable) SlowTimeForDash();
  p.resetattackcount();
  p.StopAttacking();
  p.DisableEverything();
  if (engine::Rigidbody2D* body = p.rb.Get()) {
    const engine::Vec2 v = body->velocity();
    // Speeds beyond the limit are cut to it and smaller ones dropped: 12 becomes 5, -9 becomes -5,
    // but 3 becomes 0, which levels the dash out.
    const float vy = v.y > kVerticalLimit ? kVerticalLimit : (v.y < -kVerticalLimit ? -kVerticalLimit : 0.0f);
    body->SetVelocity({v.x, vy});
    body->SetGravityScale(0);
  }
  p.stiffness = 0;
  p.isInvincible = true;
  p.DisableEverything();
  SetSwitching(false);
  p.Dashing = true;
  p.StartRoutine(p.DashTimmer(kDashTime));
}

// Close to the attacker of the current enemy-attack window the dash is a perfect dodge.
void PlayerDashState::SlowTimeForDash() {
  AttackSense* sense = AttackSense::Instance();
  if (!sense) return;
  const ParryProperty* window = ParryProperty::GetCurrentParryProperty();
  const engine::Transform* attacker = window ? window->t.Get() : nullptr;
  if (attacker) {
    const engine::Vec2 d = attacker->position().xy() - player->transform()->position().xy();
    // The reach is a straight-line distance and exclusive: an offset of (6, 5) is about 7.8 and
    // counts, (6, 6) is about 8.5 and gets the plain slow motion.
    if (d.Length() < kPerfectDodgeReach) {
      sense->PlayBulletTime(player->transform(), kBulletTimeScale, kBulletTimeHold, kBulletTimeRecover);
      engine::GameEvents::Emit("perfect_dodge",
                               {{"hero", player->gameObject()->name()}, {"attacker", attacker->gameObject()->name()}});
      return;
    }
  }
  sense->CMChangetoSlowMotionmode();
}

void PlayerDashState::ExitState() { player->isInvincible = false; }

void PlayerDashState::PhysicsUpdate() { player->SticktoGround(); }

// Ends every dash 0.3 s of real time after it began, whatever state the body is in by then.
engine::Routine Player::DashTimmer(float t) {
  dashcd = kDashCooldown;
  co_await engine::WaitRealtime(t);
  StateMachine->ChangeState(IdleState.get());
  Dashing = false;
  // Written after the change to idle because leaving an attack can also set attackcount; the next
  // attack then opens at step 3 in the air or 2 on the ground.
  attackcount = jumping ? 3 : 2;
  if (AttackSense* sense = AttackSense::Instance()) sense->CMChangetoDefaultmode();
  Move(detectClosetoEdge(3) ? -5.0f : 0.0f);
  if (jumping) PlayNamed("JUMP", false);
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({body->velocity().x, 0});
  EnableEverything();
  isInvincible = false;
  resetGravity();
  SetSwitching(true);
  co_await engine::WaitRealtime(kAfterDash);
}
