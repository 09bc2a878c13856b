// The parry meter of the input hub and its display on the HUD's "SwitchButton".
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "heroes/input/playerinput.h"

namespace {
constexpr float kRefillPerSecond = 0.08f;  // x10 inside ChangeParryValue: 0.8 meter points a second
constexpr const char* kMeterObject = "SwitchButton";
constexpr const char* kFeedbackState = "UIFeedBack";
}  // namespace

void PlayerInput::FixedUpdate() {
  // The fixed step follows the time scale, so a paused game does not refill.
  if (ParryTime < kParryMax) ChangeParryValue(engine::Time::fixedDeltaTime() * kRefillPerSecond);
}

void PlayerInput::ChangeParryValue(float value) {
  const float before = std::floor(lastParryValue / kParryCost);
  ParryTime = std::clamp(ParryTime + kParryCost * value, 0.0f, kParryMax);
  ShowMeter(std::floor(ParryTime / kParryCost) != before);
  lastParryValue = ParryTime;
}

// The display is looked up on every change; a HUD without it (or without its parts) only loses the
// display, never the value.
void PlayerInput::ShowMeter(bool crossedMultipleOfTen) const {
  engine::GameObject* display = engine::FindObjectByName(kMeterObject);
  if (!display) return;
  if (crossedMultipleOfTen) {
    if (engine::Animator* animator = display->GetComponent<engine::Animator>()) animator->Play(kFeedbackState);
  }
  if (engine::Image* fill = display->GetComponent<engine::Image>()) fill->SetFillAmount(ParryTime / kParryMax);
}
