// An elemental slime: an `Enemy` that is immune to its own element (a fire slime to overload as
// well, a thunder slime to the electro-charged ticks), always carries its element as an aura, and
// swings with that element when its target is within 2.5 units of it. It sets no walking force of
// its own; knockback and its clips' events move it.
//
// Lifecycle: Start runs the enemy's start and then takes its element; each physics step runs the
// enemy's step, faces its point, may swing (the trigger "attack" with the gates closed until the
// clip's "StopAttacking"), and keeps its aura topped up at 5 s.
#pragma once

#include "combat/body/enemy.h"

class Slime : public ::Enemy {
  VEL_COMPONENT(Slime, ::Enemy)

 public:
  // The numbering differs from the elements': it only picks the extra immunity.
  enum class slimetype { 火 = 0, 冰 = 1, 雷 = 2, 水 = 3, 风 = 4, 岩 = 5, 草 = 6 };

  slimetype Type = slimetype::火;
  Element selfelement = Element::火;

  void Start() override;
  void FixedUpdate() override;
  void facetodirection();

  static void Reflect(engine::TypeBuilder<Slime>& t);
};

VEL_ENUM(Slime::slimetype, {"火", 0}, {"冰", 1}, {"雷", 2}, {"水", 3}, {"风", 4}, {"岩", 5}, {"草", 6});
