// The wind tornado of the wind-sword hero: it grows from nothing to 1.7 during its first second
// (no hits, no drift), pulls nearby enemies in on every physics step from the start, then drifts 3
// units a second along `direction` and every 0.5 s strikes each enemy it touches with a wind hit
// of its `damage` and a zero-damage hit of its current element — 风 until it takes up the aura of
// the first enemy it strikes that has one. It is destroyed after 7 s.
//
// It stands outside the projectile family: it hits objects tagged "enemy" (whoever spawned it),
// reports nothing to a hero body, and carries its own hit record.
#pragma once

#include <vector>

#include "combat/body/mainbehavier.h"

namespace engine {
class Collider2D;
}

class tornado : public engine::Component {
  VEL_COMPONENT(tornado, engine::Component)

 public:
  using Element = Mainbehavier::Element;
  static constexpr float kLifetime = 7;
  static constexpr const char* kTargetTag = "enemy";

  int direction = 0;
  float cd = 0;
  float count = 0;
  float damage = 0;
  engine::Ref<engine::Transform> scale;
  engine::Ref<engine::Collider2D> bigcircle;
  engine::Ref<engine::Collider2D> smallcircle;
  std::vector<engine::Ref<engine::GameObject>> TouchinhEnemy;
  Attackdata data;
  Element currentelement = Element::风;

  void attack(float damage, float strength);
  void gather(float damage, float strength);

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<tornado>& t);

 private:
  void Grow();
  void TakeUpAura(const Mainbehavier& body);
  [[nodiscard]] static bool Touches(const engine::Ref<engine::Collider2D>& circle, engine::GameObject* target);
  std::vector<engine::GameObject*> candidates_;  // reused by every pulse
};
