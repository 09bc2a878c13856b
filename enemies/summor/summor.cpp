/*
 * Makes children from one template, on a timer or on request, and holds both ways to one limit
 * through the size of a shared list. Each physics step first drops the references that read empty,
 * so a lost child frees its place before the automatic mode counts. Both ways end in MakeChild,
 * which numbers, places and names the child and then lists it.
 */
#include "enemies/summor/summor.h"

#include <algorithm>
#include <cmath>

#include "combat/body/mainbehavier.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "game/flow/gamemanager.h"
#include "game/roguelike/mapmanager.h"

VEL_REGISTER_COMPONENT(Summor);

namespace {
constexpr float kChildRoom = 0.6f;  // half a child and a little skin: the room it needs beside a wall
}  // namespace

void Summor::Reflect(engine::TypeBuilder<Summor>& t) {
  t.Field("monster", &Summor::monster)
      .Field("Auto", &Summor::Auto)
      .Field("count", &Summor::count)
      .Field("num", &Summor::num)
      .Field("maxcount", &Summor::maxcount)
      .Field("countmax", &Summor::countmax)
      .Field("Summon", &Summor::Summon);
}

void Summor::Awake() {
  count = 0;
  num = kFirstNumber;
}

void Summor::FixedUpdate() {
  std::erase_if(Summon, [](const engine::Ref<engine::GameObject>& child) { return !child; });
  if (!Auto) return;
  // Awake leaves the timer at 0, so the first automatic step takes it below zero and makes a child
  // at once.
  count -= engine::Time::fixedDeltaTime();
  if (count >= 0) return;
  // Restarted even when the list is full: a place freed later waits for the end of the running
  // period.
  count = countmax;
  if (static_cast<int>(Summon.size()) < maxcount) MakeChild(0, false);
}

void Summor::SummonChild(int number, float xoffset) {
  for (int i = 0; i < number; ++i) {
    if (static_cast<int>(Summon.size()) >= maxcount) continue;
    MakeChild(engine::Random::Range(-xoffset, xoffset), true);
  }
}

engine::GameObject* Summor::MakeChild(float xoffset, bool copyTagAndTeam) {
  if (!monster) return nullptr;
  // Taken before the template is instantiated, so a failed attempt leaves a gap in the numbers
  // rather than a name used twice.
  ++num;
  const engine::Vec3 at = transform()->position();
  engine::InstantiateParams p;
  p.position = engine::Vec3{ClearOfWalls(at.xy(), xoffset), at.y + kSpawnHeight, 0};
  p.name = kChildPrefix + std::to_string(num);
  engine::GameObject* child = engine::Instantiate(monster, p);
  if (!child) return nullptr;
  if (copyTagAndTeam) {
    child->SetTag(gameObject()->tag());
    // A summoner without a body of its own gives no team; the child keeps its template's.
    const auto* own = GetComponent<Mainbehavier>();
    auto* body = child->GetComponent<Mainbehavier>();
    if (own && body) body->team = own->team;
    // Called into a fight, it joins it: a child that slept until struck would stand by while its
    // summoner fights.
    if (own && body && own->anger > 0) body->anger = own->anger;
  }
  Summon.emplace_back(child);
  if (MapManager* level = MapManager::instance.Get()) level->NowEnvironment.emplace_back(child);
  return child;
}

float Summor::ClearOfWalls(engine::Vec2 from, float offset) const {
  // Automatic children pass 0 and appear straight above, with no side to test.
  if (offset == 0) return from.x;
  engine::LayerMask ground = engine::LayerMask::GetMask({"Ground"});
  if (const gamemanager* gm = gamemanager::instance.Get(); gm && gm->colliders.size() > 2) ground = gm->colliders[2];
  const engine::Vec2 origin{from.x, from.y + kSpawnHeight};
  // An offset of -2 casts 2.6 units to the left: a wall 2.3 away drops the offset, since the child
  // would have only 0.3 left beside it.
  const float reach = std::fabs(offset) + kChildRoom;
  if (engine::Physics2D::Raycast(origin, {offset > 0 ? 1.0f : -1.0f, 0}, reach, ground)) return from.x;
  return from.x + offset;
}
