#include "roster/modebody/leiqi.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"

VEL_REGISTER_COMPONENT(leiqi);

namespace {

// Ground is what one stands on: a surface no steeper than 60 degrees. The fan's side rays meet the
// faces of walls, which are not ground, or the probe would walk the stiletto up every wall.
constexpr float kGroundNormalY = 0.5f;
// How far short of a wall the stiletto stops when it moves on after striking: the teleport puts
// the hero's body there.
constexpr float kWallClearance = 0.5f;

// Where to fly at an enemy: the middle of its body (its object stands on its feet).
engine::Vec2 AimPoint(engine::GameObject* o) {
  const auto* body = o->GetComponent<Mainbehavier>();
  const engine::Collider2D* c = body ? body->coll.Get() : nullptr;
  if (!c) c = o->GetComponent<engine::Collider2D>();
  return c && c->shapeCount() > 0 ? c->bounds().center : o->transform()->position().xy();
}

}  // namespace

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
    target = AimPoint(o);
  }
}

// The strike comes first: the contacts it reads are those of the last physics step, which saw the
// stiletto where the previous step put it. Striking after this step's flight would judge the new
// place by the old place's contacts.
void leiqi::FixedUpdate() {
  if (istouching) return;
  StrikeIfThere();
  if (istouching) return;
  Fly();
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
  if (!arrived || !SomethingToStrike()) return;
  startattacking(damage, 10, Element::雷);
  istouching = true;
  MoveOn(here);
}

// Something stops the stiletto: an opponent, or anything solid (a wall, the ground). Triggers do
// not: a zone or the scene's bounds holds everything, and would stop it wherever it arrives.
bool leiqi::SomethingToStrike() {
  const engine::Collider2D* mine = bulletCollider.Get();
  for (const auto& ref : TouchinhEnemy) {
    engine::GameObject* o = ref.Get();
    if (!o) continue;
    if (o->CompareTag(enemytag)) return true;
    if (!mine) continue;
    colliders_.clear();
    o->GetComponents(colliders_);
    for (engine::Collider2D* c : colliders_)
      if (!c->isTrigger() && mine->IsTouching(c)) return true;
  }
  return false;
}

// It flies 1 on past what it struck, but never into the ground or a wall.
void leiqi::MoveOn(engine::Vec2 from) {
  const engine::Vec2 ahead{direction.x < 0 ? -1.0f : 1.0f, 0};
  float reach = 1;
  if (const engine::RaycastHit2D wall = engine::Physics2D::Raycast(from, ahead, reach + kWallClearance, bulletGround))
    reach = std::max(0.0f, wall.distance - kWallClearance);
  transform()->SetPosition({from.x + ahead.x * reach, from.y, 0});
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
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(origin, {std::cos(a), std::sin(a)}, distance, bulletGround);
    if (hit && hit.normal.y >= kGroundNormalY) return true;
  }
  return false;
}
