#include "roster/modebody/leiqi.h"

#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"

VEL_REGISTER_COMPONENT(leiqi);

void leiqi::Reflect(engine::TypeBuilder<leiqi>& t) {
  t.Field("target", &leiqi::target)
      .Field("targetlist", &leiqi::targetlist)
      .Field("istouching", &leiqi::istouching)
      .Field("Count", &leiqi::Count);
}

// The spawner aims the stiletto after creating it, so the target is chosen when it starts.
void leiqi::Start() {
  if (auto* box = GetComponent<engine::BoxCollider2D>()) bulletCollider = box;
  PickTarget();
  istouching = false;
}

void leiqi::PickTarget() {
  const engine::Vec3 here = transform()->position();
  const float facing = direction.x < 0 ? -1.0f : 1.0f;
  target = {here.x + kDefaultReach * facing, here.y};
  targetlist.clear();
  float best = kSearch;
  for (engine::GameObject* o : engine::FindGameObjectsWithTag("enemy")) {
    targetlist.emplace_back(o);
    const engine::Vec3 p = o->transform()->position();
    const float d = engine::Vec2::Distance(here.xy(), p.xy());
    if (d >= best || p.y < here.y - kMaxBelow || (p.x - here.x) * facing <= 0) continue;
    best = d;
    target = p.xy();
  }
}

void leiqi::FixedUpdate() {
  if (istouching) return;
  Fly();
  StrikeIfThere();
  KeepAboveGround();
}

void leiqi::Fly() {
  const engine::Vec2 here = transform()->position().xy();
  const engine::Vec2 to = target - here;
  const float d = to.Length();
  const engine::Vec2 next = d < kStep ? target : here + to * (kStep / d);
  transform()->SetPosition({next.x, next.y, 0});
  Count += 1;
}

void leiqi::StrikeIfThere() {
  const engine::Vec2 here = transform()->position().xy();
  const bool arrived = engine::Vec2::Distance(here, target) < kArrive || Count > kMaxSteps;
  if (!arrived || TouchinhEnemy.empty()) return;
  startattacking(damage, 10, Element::雷);
  istouching = true;
  const float facing = direction.x < 0 ? -1.0f : 1.0f;
  transform()->SetPosition({here.x + facing, here.y, 0});
}

void leiqi::KeepAboveGround() {
  for (int i = 0; i < 50 && raycastdown(1); ++i) {
    const engine::Vec3 p = transform()->position();
    transform()->SetPosition({p.x, p.y + 0.1f, 0});
  }
}

bool leiqi::raycastdown(float distance) const {
  const engine::Vec2 origin = transform()->position().xy();
  for (int k = 0; k <= 9; ++k) {
    const float a = -20.0f * static_cast<float>(k) * engine::kDeg2Rad;
    if (engine::Physics2D::Raycast(origin, {std::cos(a), std::sin(a)}, distance, bulletGround)) return true;
  }
  return false;
}
