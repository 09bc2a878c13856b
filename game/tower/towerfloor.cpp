/*
 * Each physics step tests the hero and the tagged enemies against the floor's box through Holds.
 * Reaching and clearing are separate one-way flags, so a floor can be cleared before the hero
 * arrives.
 */
#include "game/tower/towerfloor.h"

#include <cmath>

#include "combat/body/hit_helpers.h"
#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "game/flow/gamemanager.h"

VEL_REGISTER_COMPONENT(TowerFloor);

namespace {
constexpr float kFeetLift = 0.5f;  // a point just above the feet, so one standing on the floor is inside
}  // namespace

void TowerFloor::Reflect(engine::TypeBuilder<TowerFloor>& t) {
  t.Field("size", &TowerFloor::size)
      .Field("Hatch", &TowerFloor::Hatch)
      .Field("floorName", &TowerFloor::floorName)
      .Field("isTop", &TowerFloor::isTop)
      .Field("reached", &TowerFloor::reached)
      .Field("cleared", &TowerFloor::cleared);
}

// Edges count as inside. With the centre at y 3 and a height of 6, feet at y 0 are tested at 0.5,
// which is 2.5 from the centre and within 3; feet from -0.5 to 5.5 pass.
bool TowerFloor::Holds(engine::Vec3 feet) const {
  const engine::Vec3 c = transform()->position();
  return std::fabs(feet.x - c.x) <= size.x / 2 && std::fabs(feet.y + kFeetLift - c.y) <= size.y / 2;
}

bool TowerFloor::EnemyLeft() const {
  hit_helpers::CollectTagged("enemy", enemies_);
  for (engine::GameObject* o : enemies_) {
    const auto* body = o->GetComponent<Mainbehavier>();
    if (body && Holds(o->transform()->position())) return true;
  }
  return false;
}

void TowerFloor::FixedUpdate() {
  if (!reached) {
    const gamemanager* gm = gamemanager::instance.Get();
    const engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
    if (hero && Holds(hero->transform()->position())) {
      reached = true;
      engine::GameEvents::Emit("tower_floor", {{"floor", floorName}, {"state", "reached"}});
    }
  }
  // A floor that holds no enemy clears on its first step, and enemies that come later do not
  // restore the hatch.
  if (!cleared && !EnemyLeft()) Clear();
}

void TowerFloor::Clear() {
  cleared = true;
  for (const auto& h : Hatch)
    if (engine::GameObject* o = h.Get()) o->SetActive(false);
  engine::GameEvents::Emit("tower_floor", {{"floor", floorName}, {"state", "cleared"}});
  if (!isTop) return;
  if (gamemanager* gm = gamemanager::instance.Get()) gm->ShowBattleSummary();
}
