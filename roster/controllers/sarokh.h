// Sarokh, the flame-melee hero: a Melee_Controller whose skill can be cast several times in a row
// (its casts count from 1 to `MaxAbilityCount`, then the cooldown) and whose ultimate is its own.
// Its attack events of its own do nothing: the body's operations of those names strike.
#pragma once

#include "roster/controllers/melee_controller.h"

namespace engine {
class ParticleSystem;
}

class Sarokh : public Melee_Controller {
  VEL_COMPONENT(Sarokh, Melee_Controller)

 public:
  // --- fields, in declaration order
  int MaxAbilityCount = 0;
  engine::Ref<engine::ParticleSystem> flame;

  void Start() override;
  void FixedUpdate() override;
  void MutiAbility() override;
  void SkillMode() override;
  void StartAttacking() {}
  void KeeepAttacking() {}
  void Praticle();

  static void Reflect(engine::TypeBuilder<Sarokh>& t);
};
