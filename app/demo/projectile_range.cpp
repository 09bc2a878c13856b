/*
 * Fires each kind of projectile in turn at a row of targets, round after round. Start launches the
 * Rounds coroutine, which walks the schedule table and calls each shot through its member pointer.
 * A shot instantiates a template by name, looks up the projectile component on it and hands over
 * damage, opponent tag and shooter. If the object or its component is missing, that projectile is
 * left unconfigured and the schedule carries on. The physics kinds share one helper for this and
 * the flying swords another, while the remaining kinds set themselves up.
 */
#include "app/demo/projectile_range.h"

#include <cmath>

#include "combat/projectiles/electrolink.h"
#include "combat/projectiles/firebird.h"
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/laser.h"
#include "combat/projectiles/physicsprojectile.h"
#include "combat/projectiles/simplebullet.h"
#include "combat/projectiles/tornado.h"
#include "combat/projectiles/windhole.h"

namespace vellorin::demo {

using engine::Vec2;
using engine::Vec3;
using Element = Mainbehavier::Element;

VEL_REGISTER_COMPONENT(ProjectileRangeLauncher);

namespace {

int E(Element e) { return static_cast<int>(e); }

// One round: every kind once, the slow-ending ones (tornado, vortex) early enough to be gone
// long before the round's end.
const ProjectileRangeLauncher::Shot kSchedule[] = {
    {0.0f, &ProjectileRangeLauncher::Arrow},
    {2.0f, &ProjectileRangeLauncher::MagicBullet},
    {4.0f, &ProjectileRangeLauncher::StandingBlades},
    {7.0f, &ProjectileRangeLauncher::WindArea},
    {9.0f, &ProjectileRangeLauncher::ChargeWind},
    {11.0f, &ProjectileRangeLauncher::BigMeteor},
    {14.5f, &ProjectileRangeLauncher::QuakeMeteor},
    {16.5f, &ProjectileRangeLauncher::WindRain},
    {18.5f, &ProjectileRangeLauncher::EnergyBall},
    {20.5f, &ProjectileRangeLauncher::ArrowRain},
    {23.0f, &ProjectileRangeLauncher::WindVortex},
    {31.0f, &ProjectileRangeLauncher::SwordFlight},
    {33.0f, &ProjectileRangeLauncher::SwordRidesAlong},
    {35.0f, &ProjectileRangeLauncher::SwordHeld},
    {37.0f, &ProjectileRangeLauncher::SwordsHover},
    {40.0f, &ProjectileRangeLauncher::StraightBullet},
    {41.5f, &ProjectileRangeLauncher::HomingShot},
    {44.0f, &ProjectileRangeLauncher::Beam},
    {45.5f, &ProjectileRangeLauncher::Tornado},
    {47.0f, &ProjectileRangeLauncher::Firebird},
    {49.5f, &ProjectileRangeLauncher::ElectroLinks},
};

// The blades appear at 4.0 on the schedule and are gone at 6.5, before the next shot at 7.0.
constexpr float kStandingBladesLife = 2.5f;

}  // namespace

void ProjectileRangeLauncher::Reflect(engine::TypeBuilder<ProjectileRangeLauncher>& t) {
  t.Field("firstShot", &ProjectileRangeLauncher::firstShot)
      .Field("period", &ProjectileRangeLauncher::period)
      .Field("damage", &ProjectileRangeLauncher::damage)
      .Field("opponentTag", &ProjectileRangeLauncher::opponentTag)
      .Field("targets", &ProjectileRangeLauncher::targets)
      .Field("round", &ProjectileRangeLauncher::round)
      .Field("shotsFired", &ProjectileRangeLauncher::shotsFired);
}

void ProjectileRangeLauncher::Start() { StartRoutine(Rounds()); }

// The table must stay in ascending order, because each wait is the difference to the entry before:
// the shot at 14.5 waits 3.5 seconds after the one at 11. An entry with an earlier time would fire
// at once and set the elapsed time back, delaying those after it.
engine::Routine ProjectileRangeLauncher::Rounds() {
  while (true) {
    float elapsed = 0;
    co_await engine::WaitSeconds(firstShot);
    for (const Shot& s : kSchedule) {
      if (s.at > elapsed) co_await engine::WaitSeconds(s.at - elapsed);
      // This is the scheduled time, not a measured one, and it counts from the end of the
      // firstShot wait.
      elapsed = s.at;
      (this->*s.fire)();
      ++shotsFired;
    }
    // The rest of the period is waited out here. With a period of 60 and a firstShot of 2, the
    // last shot at 49.5 leaves 8.5 seconds. A period shorter than the schedule gives 0, so the
    // round is never cut short and the next one simply follows.
    co_await engine::WaitSeconds(std::max(0.0f, period - firstShot - elapsed));
    ++round;
  }
}

// ---------------------------------------------------------------- helpers

Vec3 ProjectileRangeLauncher::Muzzle() const {
  // The offset is always to the right, matching the shots that leave from here with a rightward
  // direction; z is set to 0.
  const Vec3 p = transform()->position();
  return {p.x + 1.2f, p.y + 1.2f, 0};
}

// A missing index or an empty reference falls back to the launcher's own position, so a shot aimed
// at that target is still fired, only from a different place.
Vec3 ProjectileRangeLauncher::TargetAt(size_t i, float lift) const {
  const engine::GameObject* o = i < targets.size() ? targets[i].Get() : nullptr;
  const Vec3 p = o ? o->transform()->position() : transform()->position();
  return {p.x, p.y + lift, 0};
}

engine::GameObject* ProjectileRangeLauncher::Spawn(const std::string& templ, const std::string& name, Vec3 at) {
  engine::InstantiateParams p;
  p.position = at;
  p.name = name;
  return engine::Instantiate(engine::AssetRef<engine::Template>(templ), p);
}

// Returns null if the object or its component is missing, so callers must test the result before
// they adjust it. The element travels as an int and is cast back here.
射弹移动轨迹* ProjectileRangeLauncher::Physics(const std::string& templ, const std::string& kind, Vec3 at, float angle,
                                               float speed, int element, float strength) {
  engine::GameObject* o = Spawn(templ, "射弹移动轨迹[" + kind + "]", at);
  auto* p = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!p) return nullptr;
  p->setattribute(damage, opponentTag, gameObject()->name(), gameObject());
  // Only the horizontal sign of the angle counts: -72 degrees has a cosine of about 0.31 and faces
  // right, 120 degrees has -0.5 and faces left.
  const float facing = std::cos(angle * engine::kDeg2Rad) < 0 ? -1.0f : 1.0f;
  p->setstatus(kind, speed, strength, facing, static_cast<Element>(element));
  // Written after setstatus, so this angle is the one that stands whatever setstatus does to the
  // field.
  p->angle = angle;
  return p;
}

// The object is held through a Ref and looked up again after the wait, because it may have been
// destroyed in the meantime; a plain pointer would then dangle.
engine::Routine ProjectileRangeLauncher::RemoveLater(engine::Ref<engine::GameObject> o, float seconds) {
  co_await engine::WaitSeconds(seconds);
  if (engine::GameObject* g = o.Get()) engine::Destroy(g);
}

// ---------------------------------------------------------------- the physics kinds

void ProjectileRangeLauncher::Arrow() {
  if (auto* p = Physics("RangeArrow", "Arrow", Muzzle(), 14, 32, E(Element::火))) p->FaceAtAngle(p->angle);
}

void ProjectileRangeLauncher::MagicBullet() {
  if (auto* p = Physics("RangeMagicBullet", "MagicBullet", Muzzle(), 0, 20, E(Element::冰))) p->hitnum = 2;
}

// A lingering blade area has no end of its own: the spawner takes it away.
void ProjectileRangeLauncher::StandingBlades() {
  // Speed and strength are both 0, and the area is placed one unit above the third target instead
  // of being shot at it.
  if (auto* p = Physics("RangeBladeArea", "持续攻击", TargetAt(2, 1), 0, 0, E(Element::无), 0))
    StartRoutine(RemoveLater(p->gameObject(), kStandingBladesLife));
}

void ProjectileRangeLauncher::WindArea() { Physics("RangeWindBlade", " ", Muzzle(), 0, 8, E(Element::风), 1); }

void ProjectileRangeLauncher::ChargeWind() {
  Physics("RangeChargeWindBullet", "ChargeWindBullet", Muzzle(), 0, 66, E(Element::风), 1);
}

// The start point is matched to the angle: along a straight line at -72 degrees, a drop of 12 goes
// with about 12 / 3.08 = 3.9 units to the right, which makes up for the 4 units to the left.
// Changing one means changing the other.
void ProjectileRangeLauncher::BigMeteor() {
  const Vec3 land = TargetAt(1);
  Physics("RangeMeteor", "大陨石", {land.x - 4, land.y + 12, 0}, -72, 14, E(Element::岩), 1);
}

void ProjectileRangeLauncher::QuakeMeteor() {
  const Vec3 land = TargetAt(3);
  Physics("RangeQuakeRock", "震地", {land.x, land.y + 10, 0}, -90, 12, E(Element::火), 2);
}

// At -85 degrees a drop of 12 moves about 12 / 11.4 = 1.05 units to the right, hence the start one
// unit left of the target.
void ProjectileRangeLauncher::WindRain() {
  const Vec3 land = TargetAt(1);
  Physics("RangeWindRain", "windrain", {land.x - 1, land.y + 12, 0}, -85, 14, E(Element::风), 1);
}

void ProjectileRangeLauncher::EnergyBall() { Physics("RangeEnergyBall", "TK", Muzzle(), 0, 18, E(Element::雷)); }

void ProjectileRangeLauncher::ArrowRain() {
  Physics("RangeArrowRain", "PeloriaArrow", transform()->position(), 0, 0, E(Element::草), 1);
}

void ProjectileRangeLauncher::WindVortex() {
  engine::GameObject* o = Spawn("RangeWindHole", "WindHole[风洞]", {TargetAt(0).x - 2, TargetAt(0).y + 1, 0});
  auto* v = o ? o->GetComponent<WindHole>() : nullptr;
  if (!v) return;
  v->setattribute(damage * 0.5f, opponentTag, gameObject()->name(), gameObject());
  v->setstatus("风洞", 1, 2, 1, Element::风);
}

// ---------------------------------------------------------------- the flying sword

namespace {
// Accepts a null object and passes null on, so callers can feed it the result of Spawn directly
// and test once.
飞剑射弹* ArmSword(engine::GameObject* o, engine::GameObject* shooter, const std::string& tag, float damage, float speed,
                 Vec2 direction) {
  auto* s = o ? o->GetComponent<飞剑射弹>() : nullptr;
  if (!s) return nullptr;
  s->speed = speed;
  s->SetDirection(direction);
  s->setattribute(damage, tag, shooter->name(), shooter);
  return s;
}
}  // namespace

void ProjectileRangeLauncher::SwordFlight() {
  ArmSword(Spawn("RangeFlyingSword", "飞剑射弹[flight]", Muzzle()), gameObject(), opponentTag, damage, 40, {1, 0});
}

void ProjectileRangeLauncher::SwordRidesAlong() {
  if (飞剑射弹* s = ArmSword(Spawn("RangeFlyingSword", "飞剑射弹[follow]", Muzzle()), gameObject(), opponentTag, damage, 30,
                         {1, -0.04f}))
    s->FollowRelativeTo(transform(), {0.6f, 2.6f}, 0.6f);
}

void ProjectileRangeLauncher::SwordHeld() {
  const Vec3 at{Muzzle().x + 1, Muzzle().y + 2, 0};
  if (飞剑射弹* s = ArmSword(Spawn("RangeFlyingSword", "飞剑射弹[hold]", at), gameObject(), opponentTag, damage, 35,
                         {1, -0.12f}))
    s->HoldBeforeLaunch(0.6f);
}

void ProjectileRangeLauncher::SwordsHover() {
  for (size_t i = 0; i < 3; ++i) {
    飞剑射弹* s = ArmSword(Spawn("RangeFlyingSword", "飞剑射弹[hover]", Muzzle()), gameObject(), opponentTag, damage, 0, {0, -1});
    if (!s) continue;
    const Vec3 over = TargetAt(i, 6);
    s->HoverAt({over.x, over.y}, 0.5f, 0.3f, 6, static_cast<float>(i));
    s->FallDown(25, 1.0f + 0.2f * static_cast<float>(i));
  }
}

// ---------------------------------------------------------------- bullets and the beam

void ProjectileRangeLauncher::StraightBullet() {
  auto* b = [&]() -> NormalBullet* {
    engine::GameObject* o = Spawn("RangeNormalBullet", "NormalBullet", Muzzle());
    return o ? o->GetComponent<NormalBullet>() : nullptr;
  }();
  if (!b) return;
  b->speed = 50;
  b->SetDirection({1, 0});
  b->hitnum = 1;
  b->setattribute(damage, opponentTag, gameObject()->name(), gameObject());
  b->SetElement(Element::水);
}

void ProjectileRangeLauncher::HomingShot() {
  engine::GameObject* o = Spawn("RangeHomingBullet", "HomingBullet", {Muzzle().x, Muzzle().y + 4, 0});
  auto* b = o ? o->GetComponent<HomingBullet>() : nullptr;
  if (!b) return;
  b->speed = 14;
  b->SetDirection({0, 1});
  // The third target is used only if it is listed and still alive; otherwise no target is set and
  // the bullet keeps its upward start direction.
  if (engine::GameObject* t = targets.size() > 2 ? targets[2].Get() : nullptr) b->SetTarget(t->transform());
  b->hitnum = 1;
  b->setattribute(damage, opponentTag, gameObject()->name(), gameObject());
  b->SetElement(Element::草);
}

// The beam takes its offset from its owner when it starts: the owner is set here, right after.
void ProjectileRangeLauncher::Beam() {
  engine::GameObject* o = Spawn("RangeLaser", "Laser", {Muzzle().x + 0.3f, Muzzle().y, 0});
  auto* l = o ? o->GetComponent<Laser>() : nullptr;
  if (!l) return;
  l->setattribute(damage * 0.5f, opponentTag, gameObject()->name(), gameObject());
  l->SetElement(Element::雷);
  l->SetDirection({1, 0});
}

// ---------------------------------------------------------------- the standalone area attacks

void ProjectileRangeLauncher::Tornado() {
  // The start is 3 units left of the first target, so a direction of 1 goes with a target on the
  // right.
  const Vec3 start = TargetAt(0);
  engine::GameObject* o = Spawn("RangeTornado", "tornado", {start.x - 3, start.y, 0});
  if (auto* t = o ? o->GetComponent<tornado>() : nullptr) {
    t->direction = 1;
    t->damage = damage * 0.5f;
  }
}

// Builds its own parameters because Spawn sets only a position and a name, and this shot also
// needs a rotation.
void ProjectileRangeLauncher::Firebird() {
  engine::InstantiateParams p;
  p.position = Muzzle();
  p.rotation = engine::Quat::AngleZ(-8);  // turned toward the aim
  p.name = "火鸟";
  engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>("RangeFirebird"), p);
  if (auto* bird = o ? o->GetComponent<火鸟>() : nullptr) bird->damage = damage * 1.5f;
}

// Links as an electro-charged reaction draws them: from the charged body to each body it strikes.
void ProjectileRangeLauncher::ElectroLinks() {
  // Both links start at the second target and end at the first and third, so one charged body has
  // a link to either side in the list.
  for (size_t to : {size_t{0}, size_t{2}}) {
    engine::GameObject* o = Spawn("RangeElectroLink", "电磁", TargetAt(1));
    auto* link = o ? o->GetComponent<电磁>() : nullptr;
    // With fewer than three entries index 2 would be out of range, so the ends are not assigned.
    if (!link || targets.size() < 3) continue;
    link->owner = targets[1];
    link->target = targets[to];
  }
}

}  // namespace vellorin::demo
