// The state-machine hero's input queries (the keys while it is player-controlled, the agent's fields
// otherwise), movement, facing, the jump and the gravity it returns to after a move.
#include <cmath>

#include "combat/services/game_state.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/event_system.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/statebody/player.h"
#include "heroes/statebody/playerdashstate.h"
#include "heroes/statebody/playerstatemachine.h"

namespace {

using Action = PlayerKeyBindings::Action;

// Without a UI event system the pointer counts as not over the UI.
bool PointerOverUI() {
  const engine::EventSystem* events = engine::EventSystem::current();
  return events && events->IsPointerOverGameObject();
}

}  // namespace

// ------------------------------------------------------------------ queries

bool Player::Attack() const {
  if (!Controlable) return ml_leftclick;
  if (!PlayerKeyBindings::GetKey(Action::Attack)) return false;
  return engine::Input::IsMobilePlatform() || !PointerOverUI();
}

bool Player::CanUseSkillEnergy() const { return (nextSkillIsFree && HasUpgrade(4)) || energy >= required_energy; }

// Skill and ultimate read the agent's buttons also while the hero is player-controlled.
bool Player::Ability() const {
  return (PlayerKeyBindings::GetKey(Action::Skill) && CanUseSkillEnergy() && Controlable) ||
         (ml_eclick && CanUseSkillEnergy());
}

bool Player::ULT() const {
  const bool full = ult_energy >= kUltimateEnergyMax;
  return (PlayerKeyBindings::GetKey(Action::Ultimate) && full && Controlable) || (ml_qclick && full);
}

bool Player::CheckDash() const {
  if (GameState::IsGameplayPaused()) return false;
  return Controlable ? PlayerKeyBindings::GetKeyDown(Action::Dash) : ml_rightclick;
}

void Player::Dash() {
  if (dashcd <= 0 && CheckDash()) StateMachine->ChangeState(DashState.get());
}

// ------------------------------------------------------------------ movement and facing

void Player::Walk() {
  if (HM2 == 0) return;
  WalkForce = HM2 * speed;
  FacetoDirection(HM2);
}

void Player::FacetoDirection(float d) {
  direction = d;
  transform()->SetLocalScale({d * scale, scale, scale});
}

void Player::refreshDirection() {
  if (HM2 != 0) FacetoDirection(HM2);
}

void Player::FlipDirection() {
  if (direction == 0) return;
  direction = direction == 1 ? -1.0f : 1.0f;
  FacetoDirection(direction);
}

// A held Jump action keeps VM above the threshold, so the hero jumps again as soon as it lands and
// its state asks for a jump.
void Player::Jump() {
  if (jumping) return;
  const bool wantsJump = (jumpable && Controlable && PlayerKeyBindings::GetKeyDown(Action::Jump)) || VM > kJumpAxis;
  if (!wantsJump) return;
  jumpable = false;
  if (engine::Rigidbody2D* body = rb.Get()) {
    const engine::Vec2 v = body->velocity();
    body->SetVelocity({v.x, v.y + kJumpSpeed});
  }
  jumping = true;
  engine::GameEvents::Emit("jump", {{"hero", gameObject()->name()}});
  PlayState("OriselleJUMP");
}

void Player::resetGravity() {
  engine::Rigidbody2D* body = rb.Get();
  if (!body) return;
  body->SetSimulated(true);
  body->SetGravityScale(7);
  float drag = 1;
  engine::Collider2D* u = upcoll.Get();
  if (u && !colliders.empty() && u->IsTouchingLayers(colliders[0])) drag += 12;
  body->SetLinearDrag(drag);
}
