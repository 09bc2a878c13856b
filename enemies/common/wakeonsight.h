// Wakes the `Enemy` body beside it when an opponent comes into sight (see enemy_sight), as a hit
// would: the body's anger is held at `memory` seconds while the opponent is seen, so the body takes
// the opponent as its target and stays roused a little after losing sight of it. Enemies whose own
// behaviour wakes only on a hit (the caster, the Tamsik, the Grubkin, the slimes) get it where a
// stage wants them to meet the hero: the roguelike's rooms and the tower's floors.
//
// Lifecycle: each physics step; nothing without a body on the same object or with `sight` 0.
#pragma once

#include <vector>

#include "engine/core/scene.h"

class WakeOnSight : public engine::Component {
  VEL_COMPONENT(WakeOnSight, engine::Component)

 public:
  float sight = 9;    // units across
  float upDown = 3;   // units up or down
  float memory = 3;   // seconds it stays roused after it last saw the opponent

  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<WakeOnSight>& t);

 private:
  std::vector<engine::GameObject*> opponents_;  // reused each step
};
