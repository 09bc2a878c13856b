/*
 * Gives static callers one HUD to write to: Awake claims `instance`, and the static setters look
 * it up on each call and give up quietly when a reference is empty. The energy colour is computed
 * by a separate function that takes its colours as arguments and so needs no instance.
 */
#include "ui/uimanagercommon.h"

#include <algorithm>
#include <cmath>

#include "combat/healthbar.h"
#include "engine/ui/text.h"

VEL_REGISTER_COMPONENT(UIManagerCommon);

void UIManagerCommon::Reflect(engine::TypeBuilder<UIManagerCommon>& t) {
  t.Field("_BossHealth", &UIManagerCommon::_BossHealth)
      .Field("_BossHealthBar", &UIManagerCommon::_BossHealthBar)
      .Field("InventoryText", &UIManagerCommon::InventoryText)
      .Field("ultLowColor", &UIManagerCommon::ultLowColor)
      .Field("ultMiddleColor", &UIManagerCommon::ultMiddleColor)
      .Field("ultFullColor", &UIManagerCommon::ultFullColor);
  t.Method("ChangeText", &UIManagerCommon::ChangeText);
}

void UIManagerCommon::Awake() {
  UIManagerCommon* older = instance.Get();
  if (older && older != this) older->SetEnabled(false);
  instance = this;
  // Replaces whatever the reflected field held, so the record starts from the struct's defaults.
  _BossHealth = BossHealth{};
}

void UIManagerCommon::setBossHealth(float bs, float bsmax) {
  UIManagerCommon* ui = instance.Get();
  HealthBar* bar = ui ? ui->_BossHealthBar.Get() : nullptr;
  if (!bar) return;
  ui->_BossHealth.CurrentHealth = bs;
  ui->_BossHealth.MaxHealth = bsmax;
  bar->setMaxHealth(bsmax);
  bar->setHealth(bs);
}

void UIManagerCommon::ChangeText(const std::string& value) {
  if (engine::Text* text = InventoryText.Get()) text->SetText(value);
}

void UIManagerCommon::UpdateUltEnergyColor(float currentEnergy, float maximumEnergy) {
  UIManagerCommon* ui = instance.Get();
  engine::Text* text = ui ? ui->InventoryText.Get() : nullptr;
  if (!text) return;
  text->color = UltEnergyColor(currentEnergy, maximumEnergy, ui->ultLowColor, ui->ultMiddleColor, ui->ultFullColor);
}

engine::Color UIManagerCommon::UltEnergyColor(float currentEnergy, float maximumEnergy, engine::Color low,
                                              engine::Color middle, engine::Color full) {
  // A maximum of zero or less counts as empty instead of being divided by, and energy above the
  // maximum counts as full.
  float r = maximumEnergy <= 0 ? 0.0f : std::clamp(currentEnergy / maximumEnergy, 0.0f, 1.0f);
  if (std::isnan(r)) r = 0;  // an energy that is not a number shows as empty
  if (r >= 0.9999f) return full;
  if (r < 1.0f / 3.0f) return low;
  if (r < 2.0f / 3.0f) return middle;
  // Stretches the last third onto 0 to 1, so the blend starts exactly at `middle`: r = 5/6 gives
  // an even mix of the two colours.
  return engine::Color::Lerp(middle, full, (r - 2.0f / 3.0f) * 3.0f);
}
