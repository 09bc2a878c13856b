// A chest keeps its animator. What opens it is scene data: an InteractiveEditor beside it calls a
// method by name on the chest's object (the game's chests play a one-clip timeline that shows the
// open lid).
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/scene.h"

class Chest : public engine::Component {
  VEL_COMPONENT(Chest, engine::Component)

 public:
  engine::Ref<engine::Animator> anim;

  void Awake() override { anim = GetComponent<engine::Animator>(); }

  static void Reflect(engine::TypeBuilder<Chest>& t) { t.Field("anim", &Chest::anim); }
};
