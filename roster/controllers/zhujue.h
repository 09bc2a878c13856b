// ZhuJue, the sword hero: a Melee_Controller whose sword-blade enchantment (10 s from the clip event
// `Enchantment`) makes every swing also fire a blade that flies straight and pierces, at half the
// body's damage, carrying an element drawn anew every physics step (one draw in eight is none).
#pragma once

#include "roster/controllers/melee_controller.h"

namespace engine {
class Sprite;
}

class ZhuJue : public Melee_Controller {
  VEL_COMPONENT(ZhuJue, Melee_Controller)

 public:
  static constexpr float kBladeTime = 10;

  // --- fields, in declaration order
  engine::AssetRef<engine::Template> blade;
  engine::AssetRef<engine::Sprite> bladesprite;
  float swordbladetime = 0;

  void FixedUpdate() override;
  void StartAttacking();
  void KeeepAttacking();
  void Enchantment();
  void AttackEffect();

  static void Reflect(engine::TypeBuilder<ZhuJue>& t);
};
