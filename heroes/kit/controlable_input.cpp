// Input queries, the movement axes, the hold timers and the drop-through request. Every query goes
// through the key bindings (so it is also false while the gameplay input gate is closed) and is
// false for a benched body.
#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "heroes/input/joystick.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/kit/controlable.h"
#include "heroes/kit/controlable_services.h"

namespace {

using Action = PlayerKeyBindings::Action;

// Without a UI event system the pointer counts as not over the UI.
bool PointerOverUI() {
  const engine::EventSystem* events = engine::EventSystem::current();
  return events && events->IsPointerOverGameObject();
}

const Joystick* PressedStick() {
  const Joystick* stick = Joystick::instance.Get();
  return stick && stick->pressed ? stick : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ queries

bool Controlable::IsAttacking() const {
  if (!isControlable || !PlayerKeyBindings::GetKeyDown(Action::Attack)) return false;
  return engine::Input::IsMobilePlatform() || !PointerOverUI();
}

bool Controlable::IsJumping() const {
  return isControlable && (PlayerKeyBindings::GetKeyDown(Action::Jump) || VM > kJumpAxis);
}

bool Controlable::IsPressingJumping() const {
  return isControlable && (PlayerKeyBindings::GetKey(Action::Jump) || VM > kJumpAxis);
}

bool Controlable::IsPressingDown() const {
  return isControlable && (PlayerKeyBindings::GetKeyDown(Action::MoveDown) || VM < -kJumpAxis);
}

bool Controlable::IsDashing() const { return isControlable && PlayerKeyBindings::GetKeyDown(Action::Dash); }
bool Controlable::IsHoldingDashing() const { return isControlable && PlayerKeyBindings::GetKey(Action::Dash); }
bool Controlable::IsAbility() const { return isControlable && PlayerKeyBindings::GetKey(Action::Skill); }
bool Controlable::IsULT() const { return isControlable && PlayerKeyBindings::GetKey(Action::Ultimate); }
bool Controlable::IsHoldingAbility() const { return isControlable && eHoldTime >= holdThreshold; }
bool Controlable::IsHoldingAttack() const { return isControlable && attackHoldTime >= holdThreshold; }
bool Controlable::IsHoldingJump() const { return isControlable && spaceHoldTime >= holdThreshold; }

// ------------------------------------------------------------------ axes and timers

// While the stick is pressed it alone decides the digital axis, whatever the keys say.
void Controlable::ReadAxes() {
  HM = HM2 = PlayerKeyBindings::GetHorizontal();
  VM = PlayerKeyBindings::GetVertical();
  const Joystick* stick = PressedStick();
  if (!stick) return;
  const engine::Vec2 s = stick->inputVector;
  HM = std::clamp(HM + s.x, -1.0f, 1.0f);
  VM = std::clamp(VM + s.y, -1.0f, 1.0f);
  HM2 = s.x > kStickDigital ? 1.0f : (s.x < -kStickDigital ? -1.0f : 0.0f);
}

void Controlable::UpdateHoldTimers() {
  if (!isControlable) {
    eHoldTime = attackHoldTime = spaceHoldTime = 0;
    return;
  }
  const float dt = engine::Time::deltaTime();
  auto run = [dt](float& timer, bool held) { timer = held ? timer + dt : 0.0f; };
  run(eHoldTime, PlayerKeyBindings::GetKey(Action::Skill));
  run(attackHoldTime, PlayerKeyBindings::GetKey(Action::Attack));
  run(spaceHoldTime, PlayerKeyBindings::GetKey(Action::Jump) || VM > kJumpAxis);
}

// ------------------------------------------------------------------ drop-through

// Any downward deflection of the stick asks to drop, pressed or not.
void Controlable::RequestDropThrough() {
  auto* platform = controlable_services::PlatformOn(OneWayPlatform.Get());
  if (!platform) return;
  const Joystick* stick = Joystick::instance.Get();
  const bool down = PlayerKeyBindings::GetKey(Action::MoveDown) || (stick && stick->inputVector.y < 0);
  if (down) controlable_services::DropThrough(platform);
  controlable_services::StandOn(platform, gameObject());
}
