#include "combat/feedback/healthbar.h"

#include <cmath>
#include <string>

VEL_REGISTER_COMPONENT(HealthBar);
VEL_REGISTER_COMPONENT(HealthBarFX);

void HealthBar::Reflect(engine::TypeBuilder<HealthBar>& t) {
  t.Field("health", &HealthBar::health)
      .Field("maxhealth", &HealthBar::maxhealth)
      .Field("fill", &HealthBar::fill)
      .Field("shieldfill", &HealthBar::shieldfill)
      .Field("slider", &HealthBar::slider)
      .Field("shieldeslider", &HealthBar::shieldeslider)
      .Field("stiffnessslider", &HealthBar::stiffnessslider)
      .Field("slider2", &HealthBar::slider2)
      .Field("HFX", &HealthBar::HFX)
      .Field("text", &HealthBar::text)
      .Field("max", &HealthBar::max)
      .Field("current", &HealthBar::current);
}

void HealthBar::setHealth(float h) {
  if (engine::Image* image = slider2.Get()) {
    health = h;
    image->SetFillAmount(maxhealth != 0 ? h / maxhealth : 0.0f);
  } else {
    current = h;
  }
  if (HealthBarFX* trail = HFX.Get()) trail->setHealth(h, isImageBar() ? maxhealth : max);
  if (engine::Text* label = text.Get()) label->SetText(std::to_string(static_cast<long long>(std::floor(h))));
}

float HealthBar::shownFraction() const {
  if (const engine::Image* image = slider2.Get()) return image->fillAmount();
  const engine::Slider* s = slider.Get();
  return s ? s->normalizedValue() : 0.0f;
}

void HealthBar::setMaxHealth(float m) {
  if (engine::Image* image = slider2.Get()) {
    image->SetFillAmount(1);
    maxhealth = m;
  } else {
    max = current = m;
  }
}

// Only what changes is touched: an unchanged value leaves the slider's fill where it is, and the
// visibility is switched only when it flips (switching also wakes or stops what is on the slider).
void HealthBar::SetShown(engine::Slider* s, float value) {
  if (s->ClampValue(value) != s->value()) s->SetValueWithoutNotify(value);
  s->gameObject()->SetActive(s->value() != 0);
}

void HealthBar::setShield(float s) {
  if (engine::Slider* sl = shieldeslider.Get()) SetShown(sl, s);
}
void HealthBar::setMaxShield(float s) {
  if (engine::Slider* sl = shieldeslider.Get()) {
    sl->SetMaxValue(s);
    SetShown(sl, s);
  }
}
void HealthBar::setStiffness(float s) {
  if (engine::Slider* sl = stiffnessslider.Get()) SetShown(sl, s);
}
void HealthBar::setMaxStiffness(float s) {
  if (engine::Slider* sl = stiffnessslider.Get()) {
    sl->SetMaxValue(s);
    SetShown(sl, s);
  }
}
void HealthBar::showStiffness(float s, float maxStiffness) {
  engine::Slider* sl = stiffnessslider.Get();
  if (!sl) return;
  if (sl->maxValue() != maxStiffness) sl->SetMaxValue(maxStiffness);
  SetShown(sl, s);
}

void HealthBar::Start() {
  if (engine::Slider* s = slider.Get(); s && !isImageBar() && max != 0) s->SetValueWithoutNotify(current / max);
  // An empty shield or stagger slider shows nothing: hidden from the start, it costs no frame
  // step and no layout until it has something to show.
  for (engine::Slider* s : {shieldeslider.Get(), stiffnessslider.Get()})
    if (s && s->value() == 0) s->gameObject()->SetActive(false);
}

void HealthBar::FixedUpdate() {
  engine::GameObject* parent = gameObject()->parent();
  const bool mirrored = parent && parent->transform()->localScale().x < 0;
  // The two facings are worked out once: every bar asks each step, and the answer is one of two.
  static const engine::Quat kAhead = engine::Quat::Euler({0, 0.0f, 0});
  static const engine::Quat kTurned = engine::Quat::Euler({0, 180.0f, 0});
  const engine::Quat& facing = mirrored ? kTurned : kAhead;
  if (!(transform()->localRotation() == facing)) transform()->SetLocalRotation(facing);
  if (isImageBar()) return;
  if (engine::Slider* s = slider.Get()) {
    const float target = max != 0 ? current / max : 0.0f;
    const float eased = s->value() + (target - s->value()) / 10;
    if (s->ClampValue(eased) != s->value()) s->SetValueWithoutNotify(eased);
  }
}

// ------------------------------------------------------------------ the trailing fill

void HealthBarFX::Reflect(engine::TypeBuilder<HealthBarFX>& t) {
  t.Field("slider", &HealthBarFX::slider).Field("health", &HealthBarFX::health).Field("maxhealth", &HealthBarFX::maxhealth);
}

void HealthBarFX::Start() {
  if (engine::Image* image = slider.Get()) image->SetFillAmount(1);
  // A bar fed while it was still hidden (the HUD's boss bar, brought up by the blow that wakes the
  // boss) keeps that target: the trail drains from full to it instead of waiting for the next blow.
  if (fed_) return;
  health = 1;
  maxhealth = 1;
}

void HealthBarFX::setHealth(float h, float m) {
  health = h;
  maxhealth = m;
  fed_ = true;
}

void HealthBarFX::FixedUpdate() {
  engine::Image* image = slider.Get();
  if (!image || maxhealth == 0) return;
  const float target = health / maxhealth;
  if (image->fillAmount() != target) image->SetFillAmount(image->fillAmount() + (target - image->fillAmount()) / 10);
}
