// One floor of the tower "爬塔": the box of the floor (centred on its object, `size` across and up)
// watches the creatures in it. Once no enemy (an object tagged "enemy" with a creature body) is left
// inside — a fallen one counts until its body is gone, so its death plays out first — the floor is
// cleared for good: its `Hatch` objects (the bars over the way
// up) are switched off, and on the top floor the battle summary comes up with its reward. The first
// time the hero on the field stands inside, the floor counts as reached. Both are logged as
// `tower_floor` events (`floor`, `state` "reached" or "cleared").
//
// A summoned creature is an enemy like the others: a floor is cleared only once the children its
// caster called are gone too.
//
// Lifecycle: each physics step until cleared (and until reached); nothing is undone afterwards.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

class TowerFloor : public engine::Component {
  VEL_COMPONENT(TowerFloor, engine::Component)

 public:
  engine::Vec2 size{1, 1};
  std::vector<engine::Ref<engine::GameObject>> Hatch;
  std::string floorName;
  bool isTop = false;
  bool reached = false;
  bool cleared = false;

  // Whether a creature standing at `feet` is on this floor.
  [[nodiscard]] bool Holds(engine::Vec3 feet) const;
  [[nodiscard]] bool EnemyLeft() const;

  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<TowerFloor>& t);

 private:
  void Clear();
  mutable std::vector<engine::GameObject*> enemies_;  // reused each step
};
