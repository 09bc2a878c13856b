// A hittable prop: a fighting body that is pushed by knockback and pulls and drifts back to rest as
// its push decays. It has no fields of its own; health, auras and shields are the body's.
#pragma once

#include "combat/body/mainbehavier.h"

class Item : public Mainbehavier {
  VEL_COMPONENT(Item, Mainbehavier)

 public:
  // Runs the body's step, then moves by the horizontal push alone (the vertical velocity stays).
  void FixedUpdate() override;
};
