/*
 * Turns health, shield and stagger values into the widths of fill objects. Health is only stored
 * by its setters and FixedUpdate moves the bar after it, while the shield and stagger setters
 * redraw at once. All three end in ShowSlider, which scales relative to the width that Start
 * measured.
 */
#include "combat/healthbar.h"

#include <algorithm>
#include <cmath>
#include <string>

VEL_REGISTER_COMPONENT(HealthBar);

void HealthBar::Slider::Reflect(engine::RecordBuilder<Slider>& b) {
  b.Field("fill", &Slider::fill)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value);
}

void HealthBar::Reflect(engine::TypeBuilder<HealthBar>& t) {
  t.Field("health", &HealthBar::health)
      .Field("maxhealth", &HealthBar::maxhealth)
      .Field("fill", &HealthBar::fill)
      .Field("shieldfill", &HealthBar::shieldfill)
      .Field("slider", &HealthBar::slider)
      .Field("shieldeslider", &HealthBar::shieldeslider)
      .Field("stiffnessslider", &HealthBar::stiffnessslider)
      .Field("text", &HealthBar::text)
      .Field("max", &HealthBar::max)
      .Field("current", &HealthBar::current);
}

// A new bar shows the health it was given at once; only later changes ease in.
void HealthBar::Start() {
  // Health 30 of 120 starts the bar at 0.25; with max at 0 the slider keeps its scene value. The
  // inner std::max keeps the bounds in order, as std::clamp is undefined when the upper one is
  // below the lower.
  if (max != 0) slider.value = std::clamp(current / max, slider.minValue, std::max(slider.minValue, slider.maxValue));
  for (Slider* s : {&slider, &shieldeslider, &stiffnessslider}) {
    // Measured before ShowSlider below rescales the fill.
    if (engine::GameObject* f = s->fill.Get()) s->fullScale = f->transform()->localScale().x;
    ShowSlider(*s, s == &slider);
  }
}

void HealthBar::SetSliderValue(Slider& s, float v) {
  s.value = std::clamp(v, s.minValue, std::max(s.minValue, s.maxValue));
  ShowSlider(s, false);
}

// Draws the slider's fill at its share of the full width. Shield and stagger sliders are shown
// only while their value is not 0; the health slider always is.
void HealthBar::ShowSlider(const Slider& s, bool alwaysShown) {
  engine::GameObject* f = s.fill.Get();
  if (!f) return;
  const float range = s.maxValue - s.minValue;
  // A value of 50 in a range of 0 to 200 gives 0.25. An empty range draws no width instead of
  // dividing by zero.
  const float share = range > 0 ? (s.value - s.minValue) / range : 0.0f;
  engine::Vec3 scale = f->transform()->localScale();
  scale.x = s.fullScale * share;
  f->transform()->SetLocalScale(scale);
  if (!alwaysShown) f->SetActive(s.value != 0);
}

void HealthBar::setHealth(float h) {
  current = h;
  // Rounded down, so 99.9 shows as 99.
  if (text) text->text = std::to_string(static_cast<long long>(std::floor(h)));
}

void HealthBar::setMaxHealth(float m) {
  max = m;
  // This also fills the health up, so a creature that starts hurt needs its setHealth call after
  // this one.
  current = m;
}

void HealthBar::setShield(float s) { SetSliderValue(shieldeslider, s); }
void HealthBar::setMaxShield(float s) {
  // The maximum changes first because SetSliderValue clamps to it: going from 50 to 80 would
  // otherwise stop at 50.
  shieldeslider.maxValue = s;
  SetSliderValue(shieldeslider, s);
}
void HealthBar::setStiffness(float s) { SetSliderValue(stiffnessslider, s); }
void HealthBar::setMaxStiffness(float s) {
  stiffnessslider.maxValue = s;
  SetSliderValue(stiffnessslider, s);
}

void HealthBar::FixedUpdate() {
  engine::GameObject* parent = gameObject()->parent();
  const bool mirrored = parent && parent->transform()->localScale().x < 0;
  transform()->SetLocalEulerAngles({0, mirrored ? 180.0f : 0.0f, 0});
  // The target below is a share of max, so the slider's upper end is held at 1 whatever the scene
  // says.
  slider.maxValue = 1;
  const float target = max != 0 ? current / max : 0.0f;
  // Closes a tenth of the gap each step: from 1 toward 0.5 it goes to 0.95, then 0.905.
  slider.value += (target - slider.value) / 10;
  ShowSlider(slider, true);
}
