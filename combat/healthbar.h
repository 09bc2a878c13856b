// A creature's bar: health, shield and stagger. The body writes values into it; the bar shows them.
// Until the UI toolkit lands the bar is built from world sprites: each slider names a fill object
// whose x scale shows value / maximum (its scale at start is the full bar), and an optional
// TextRenderer shows the health as a whole number.
//
// Lifecycle: a child of its creature (from the body's bar template). At start it shows the health it
// was given at once (a hero at full health appears with a full bar); each physics step it turns
// 180° about the vertical axis under a mirrored parent, so it never reads backwards, and eases the
// health slider a tenth of the way toward current / max.
#pragma once

#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"

class HealthBar : public engine::Component {
  VEL_COMPONENT(HealthBar, engine::Component)

 public:
  // A bar slider: a value within [minValue, maxValue] shown by the x scale of `fill`.
  struct Slider {
    engine::Ref<engine::GameObject> fill;
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    float fullScale = 1;  // the fill's x scale at a full slider, taken at start
    static void Reflect(engine::RecordBuilder<Slider>& b);
  };

  float health = 0;
  float maxhealth = 0;
  engine::Ref<engine::SpriteRenderer> fill;        // the health fill; the body sets its colour
  engine::Ref<engine::SpriteRenderer> shieldfill;  // the shield fill; coloured by shield element
  Slider slider;
  Slider shieldeslider;
  Slider stiffnessslider;
  engine::Ref<engine::TextRenderer> text;
  float max = 0;
  float current = 0;

  void setHealth(float health);
  void setMaxHealth(float maxhealth);
  void setShield(float Shield);
  void setMaxShield(float Shield);
  void setStiffness(float Stiffness);
  void setMaxStiffness(float Stiffness);

  void Start() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<HealthBar>& t);

 private:
  static void SetSliderValue(Slider& s, float v);
  static void ShowSlider(const Slider& s, bool alwaysShown);
};
