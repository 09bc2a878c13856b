// A bar of health, shield and stagger, on a creature (a world canvas that is the creature's child)
// or on the HUD (hero frames, the training spawner, the boss bar). The owner writes values; the bar
// shows them. Two kinds:
// - an image bar (`slider2` set): the health is the fill amount of that image, at once;
// - a slider bar: `slider` eases a tenth of the way toward current / max each physics step.
// Either may carry a trailing fill (HealthBarFX) that follows the health a tenth of the gap per
// physics step, so a hit shows as a drain with a pale trail behind it. A slider bar hands the
// trail its `max` (an image bar its `maxhealth`): handing a slider bar's unset `maxhealth` would
// leave the trail standing still.
//
// Shield and stagger are sliders shown only while their value is not 0; the bar touches a slider
// (its value, its visibility) only when what it shows changes. `text`, when set, shows
// the health as a whole number (rounded down).
//
// Lifecycle: at start a slider bar shows the health it was given at once (only later changes
// ease in), and an empty shield or stagger slider is hidden. Each physics step the bar turns 180° about the vertical axis under a mirrored parent,
// so it never reads backwards.
//
// Warning: inside Mainbehavier the member `healthbar` is the bar; the class needs no qualifier.
#pragma once

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class HealthBarFX;

class HealthBar : public engine::Component {
  VEL_COMPONENT(HealthBar, engine::Component)

 public:
  float health = 0;
  float maxhealth = 0;
  engine::Ref<engine::Image> fill;        // the health fill; the body sets its colour
  engine::Ref<engine::Image> shieldfill;  // the shield fill; coloured by shield element
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Slider> shieldeslider;
  engine::Ref<engine::Slider> stiffnessslider;
  engine::Ref<engine::Image> slider2;
  engine::Ref<HealthBarFX> HFX;
  engine::Ref<engine::Text> text;
  float max = 0;
  float current = 0;

  void setHealth(float health);
  void setMaxHealth(float maxhealth);
  void setShield(float Shield);
  void setMaxShield(float Shield);
  void setStiffness(float Stiffness);
  void setMaxStiffness(float Stiffness);
  // The body's poise each physics step: the stagger slider's range and value at once, so that a
  // bar whose poise stands still changes nothing (setMaxStiffness alone shows a full slider).
  void showStiffness(float Stiffness, float maxStiffness);

  [[nodiscard]] bool isImageBar() const { return static_cast<bool>(slider2); }
  // The health last written with setHealth (an image bar's `health`, a slider bar's `current`).
  [[nodiscard]] float shownHealth() const { return isImageBar() ? health : current; }
  // The share of the bar the health fill shows now (0..1).
  [[nodiscard]] float shownFraction() const;

  void Start() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<HealthBar>& t);

 private:
  static void SetShown(engine::Slider* s, float value);
};

// The trailing fill behind a bar's health. It starts full; a target handed to it before its start
// (a bar fed while hidden) is kept, so the first drain is never lost.
class HealthBarFX : public engine::Component {
  VEL_COMPONENT(HealthBarFX, engine::Component)

 public:
  engine::Ref<engine::Image> slider;
  float health = 1;
  float maxhealth = 1;

  void setHealth(float health, float maxhealth);

  void Start() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<HealthBarFX>& t);

 private:
  bool fed_ = false;  // setHealth has run
};
