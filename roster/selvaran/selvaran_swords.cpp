// Selvaran's single projectiles: the flying sword (`bladeScript`[1]), the blade (`blade`, a magic
// bullet wearing `bladesprite`) and the lingering area (`bladeScript`[0]); their trail, their aim and
// their arming. Every one deals the body's ATK x ATKpercent / 100 as it is when the projectile is
// spawned, times the operation's factor, and hits only what carries the body's opponent tag.
//
// A missing template or projectile component skips the spawn quietly.
#include <cmath>

#include "combat/projectiles/bulletcode.h"
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/physicsprojectile.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"

namespace {

constexpr float kSwordSpeed = 100;
// Blade callers pass speed as a multiple of this: 1 becomes 80, 1.5 becomes 120.
constexpr float kBladeSpeedUnit = 80;
constexpr float kTrailMinVertexDistance = 0.05f;
constexpr float kStabHeight = 12;
constexpr float kStabSpeed = 70;
constexpr const char* kBladeImpact = "发射";

// (3, 4) becomes (0.6, 0.8); a vector of almost no length becomes zero instead of being divided by
// its length.
engine::Vec2 UnitOrZero(engine::Vec2 v) { return v.Length() > 1e-5f ? v / v.Length() : engine::Vec2{}; }

engine::GameObject* SpawnAt(engine::Template* tpl, engine::Vec3 at) {
  engine::InstantiateParams params;
  params.position = at;
  params.rotation = engine::Quat{};
  return engine::Instantiate(tpl, params);
}

engine::SpriteRenderer* FirstSpriteRenderer(const engine::GameObject* o) {
  if (auto* own = o->GetComponent<engine::SpriteRenderer>()) return own;
  return o->GetComponentInChildren<engine::SpriteRenderer>(true);
}

}  // namespace

// ------------------------------------------------------------------ shared steps

float Selvaran::BaseDamage() const {
  // ATK 200 with ATKpercent 150 gives 300. The transformation's raise is already inside body->ATK
  // and must not be applied again here. Without a body the damage is 0.
  const Controlable* body = maincode.Get();
  return body ? body->ATK * body->ATKpercent / 100 : 0.0f;
}

// The projectile must not be null. Without a body it gets zero damage and an empty opponent tag.
void Selvaran::Arm(BulletCode* projectile, float factor) {
  const Controlable* body = maincode.Get();
  projectile->setattribute(BaseDamage() * factor, body ? body->Enemy : std::string(), gameObject()->name(), gameObject());
}

engine::Template* Selvaran::FlyingSwordTemplate() const {
  // The sword is the second entry, so a list holding just the area template yields null, and
  // callers have to test for that.
  return bladeScript.size() >= 2 ? bladeScript[1].Get() : nullptr;
}

engine::Vec2 Selvaran::HeroPosition() const { return transform()->position().xy(); }

void Selvaran::ConfigureSwordTrail(engine::GameObject* sword) {
  if (!sword) return;
  // A trail already on the copy is reused, so a template may bring its own.
  auto* trail = sword->GetComponent<engine::TrailRenderer>();
  if (!trail) trail = sword->AddComponent<engine::TrailRenderer>();
  // The hero's own trail material comes first, then the material of the blade template's root
  // sprite. With neither, the trail keeps the one it has.
  if (std::shared_ptr<engine::Material> m = swordTrailMaterial.Shared()) {
    trail->SetSharedMaterial(m);
  } else if (engine::Template* bladeTemplate = blade.Get()) {
    if (auto* r = bladeTemplate->root()->GetComponent<engine::SpriteRenderer>()) trail->SetSharedMaterial(r->sharedMaterial());
  }
  trail->time = std::max(0.01f, swordTrailTime);
  trail->minVertexDistance = kTrailMinVertexDistance;
  trail->startWidth = std::max(0.0f, swordTrailWidth);
  trail->endWidth = 0;
  if (engine::SpriteRenderer* r = FirstSpriteRenderer(sword)) {
    trail->sortingLayerName = r->sortingLayerName;
    trail->sortingOrder = r->sortingOrder - 1;  // just behind the sword
  }
  trail->emitting = true;
}

// ------------------------------------------------------------------ flying swords

engine::GameObject* Selvaran::ShootSword(engine::Vec2 direction, engine::Vec2 position, float followDuration) {
  // position is an offset from the hero, not a place in the world.
  engine::Template* tpl = FlyingSwordTemplate();
  if (!tpl) return nullptr;
  engine::GameObject* copy = SpawnAt(tpl, engine::Vec3(HeroPosition() + position));
  auto* sword = copy ? copy->GetComponent<飞剑射弹>() : nullptr;
  // A copy without the sword component is still returned, but with no speed, damage or trail set
  // here.
  if (!sword) return copy;
  sword->speed = kSwordSpeed;
  sword->SetDirection(UnitOrZero(direction));
  Arm(sword, 1);
  ConfigureSwordTrail(copy);
  // The offset that placed the copy is passed on, so following uses the same spot relative to the
  // hero.
  if (followDuration > 0) sword->FollowRelativeTo(transform(), position, followDuration);
  return copy;
}

// Aimed from the hero's own position, not from the offset the sword starts at.
void Selvaran::ShootSwordAtTarget(engine::Vec2 targetPosition, engine::Vec2 position, float followDuration) {
  // With the hero at (2, 0) and the target at (5, 4) the direction is (0.6, 0.8), whatever the
  // offset.
  ShootSword(UnitOrZero(targetPosition - HeroPosition()), position, followDuration);
}

void Selvaran::Skill3() {
  Controlable* body = maincode.Get();
  engine::GameObject* target = body ? body->FindClosestTarget() : nullptr;
  const float facing = body ? body->direction : 1.0f;
  // Without a target the aim is one unit ahead: a hero at (4, 0) facing -1 aims at (3, 0) and so
  // shoots along (-1, 0). Without a body the facing is to the right.
  const engine::Vec2 aim = target ? target->transform()->position().xy() : HeroPosition() + engine::Vec2{facing, 0};
  // Scatters the starting point around the hero. The direction ignores this offset, so swords shot
  // at the same target from the same place fly parallel.
  const float x = engine::Random::Range(-1.0f, 1.0f);
  const float y = engine::Random::Range(-2.0f, 3.0f);
  ShootSwordAtTarget(aim, {x, y}, 0);
}

void Selvaran::SpawnSwordAboveTarget() {
  Controlable* body = maincode.Get();
  if (engine::GameObject* target = body ? body->FindClosestTarget() : nullptr)
    SpawnSwordAboveTargetAndStab(target->transform(), kStabHeight, kStabSpeed);
}

void Selvaran::SpawnSwordAboveTargetAndStab(engine::Transform* target, float height, float speed) {
  if (!target) return;
  // The flying sword is preferred; the blade template is the fallback, which is why the copy is
  // tested for its component below.
  engine::Template* tpl = FlyingSwordTemplate();
  if (!tpl) tpl = blade.Get();
  if (!tpl) return;
  // A negative height counts as 0, so the copy does not start below the target.
  const engine::Vec3 at = target->position() + engine::Vec3{0, std::max(0.0f, height), 0};
  engine::GameObject* copy = SpawnAt(tpl, at);
  if (!copy) return;
  speed = std::max(0.01f, speed);
  if (auto* sword = copy->GetComponent<飞剑射弹>()) {
    sword->speed = speed;
    sword->SetDirection({0, -1});
    // Unlike ShootSword, this arms the copy only when there is a body; otherwise the attributes it
    // was spawned with stay.
    if (maincode.Get()) Arm(sword, 1);
    ConfigureSwordTrail(copy);
  } else if (auto* rb = copy->GetComponent<engine::Rigidbody2D>()) {
    rb->SetVelocity(engine::Vec2{0, -1} * speed);  // an unarmed falling copy
  }
}

// ------------------------------------------------------------------ blades

engine::GameObject* Selvaran::SpawnBladeProjectile(engine::Vec2 direction, float speed, float size, engine::Vec2 spawnOffset,
                                                   float damageMultiplier, engine::Transform* homingTarget) {
  if (direction.SqrLength() < 1e-10f) direction = {1, 0};  // to the right, whatever the facing
  engine::Template* tpl = blade.Get();
  if (!tpl) return nullptr;
  engine::GameObject* copy = SpawnAt(tpl, engine::Vec3(HeroPosition() + spawnOffset));
  if (!copy) return nullptr;
  // Multiplies the template's own scale: a scale of 2 with size 1.5 gives 3.
  copy->transform()->SetLocalScale(copy->transform()->localScale() * size);
  if (engine::SpriteRenderer* r = FirstSpriteRenderer(copy); r && bladesprite) r->SetSprite(bladesprite.Shared());
  auto* bullet = copy->GetComponent<射弹移动轨迹>();
  // A copy without this component keeps its scale and sprite but is returned unarmed and without a
  // trail.
  if (!bullet) return copy;
  Arm(bullet, damageMultiplier);
  bullet->throughwall = false;
  bullet->groundImpactFxName = kBladeImpact;
  const Controlable* body = maincode.Get();
  // A direction straight up or down has x = 0 and counts as facing right.
  bullet->setstatus("MagicBullet", speed * kBladeSpeedUnit, 1, direction.x >= 0 ? 1.0f : -1.0f,
                    body ? body->currentElement : Mainbehavier::Element::无);
  // Degrees from +x, counter-clockwise: (0, 1) gives 90 and (-1, 0) gives 180.
  const float angle = std::atan2(direction.y, direction.x) * engine::kRad2Deg;
  bullet->angle = angle;
  bullet->FaceAtAngle(angle);
  // A negative turn rate is raised to 0 before it reaches the bullet.
  if (homingTarget) bullet->SetHomingTarget(homingTarget, std::max(0.0f, upgradeTrackingBladeTurnRate));
  ConfigureSwordTrail(copy);
  return copy;
}

void Selvaran::Blade(engine::Vec2 direction, float speed, float size, engine::Vec2 spawnOffset) {
  SpawnBladeProjectile(direction, speed, size, spawnOffset, 1, nullptr);
}

void Selvaran::ShootBlade() {
  if (normalLowEnergyAlternativeActive) {
    if (alternativeSkillBladeFired) return;  // the low-energy stance fires one blade
    alternativeSkillBladeFired = true;
  }
  Controlable* body = maincode.Get();
  engine::GameObject* target = body ? body->FindClosestTarget() : nullptr;
  engine::Vec2 direction;
  // A target can only have come from a body, so body is not null in this branch. A target exactly
  // above or below turns the hero to the left.
  if (target) {
    const engine::Vec2 to = target->transform()->position().xy();
    body->FacetoDirection(to.x > HeroPosition().x ? 1.0f : -1.0f);
    direction = UnitOrZero(to - HeroPosition());
  } else if (body) {
    direction = {body->direction, 0};
  } else {
    // Without a body there is no facing to shoot along, so no blade is spawned.
    return;
  }
  SpawnBladeProjectile(direction, 1, 1, {}, 1, nullptr);
}

// ------------------------------------------------------------------ areas

void Selvaran::ShootAOE(engine::Vec2 at) {
  const Controlable* body = maincode.Get();
  ShootAOE(at, 1, body ? body->currentElement : Mainbehavier::Element::无);
}

void Selvaran::ShootAOE(engine::Vec2 at, float damageMultiplier, Mainbehavier::Element element) {
  engine::Template* tpl = bladeScript.empty() ? nullptr : bladeScript[0].Get();
  if (!tpl) return;
  engine::GameObject* copy = SpawnAt(tpl, {at.x, at.y, 0});
  auto* area = copy ? copy->GetComponent<射弹移动轨迹>() : nullptr;
  if (!area) return;
  Arm(area, damageMultiplier);
  // Speed and direction are both 0, so the area is set up to stay where it was spawned.
  area->setstatus("持续攻击", 0, 1, 0, element);
  area->FaceAtAngle(0);
}

void Selvaran::SpawnTransformEndBladeAtTarget() {
  // The target recorded when the transformation's end began is preferred. The closest one is
  // searched for only if that is gone, and the hero's own position is the last resort.
  engine::GameObject* target = transformEndTarget.Get();
  if (!target)
    if (Controlable* body = maincode.Get()) target = body->FindClosestTarget();
  const engine::Vec2 at = target ? target->transform()->position().xy() : HeroPosition();
  ShootAOE(at);
  ApplyTransformFinisherBonusDamage(at);
}

void Selvaran::ApplyTransformFinisherBonusDamage(engine::Vec2 position) {
  const Controlable* body = maincode.Get();
  // Upgrade 6 adds a second area at the same point. Its damage value is used directly as a factor,
  // so 0.5 deals half the base damage and a negative value deals none.
  if (!body || !body->HasUpgrade(6)) return;
  ShootAOE(position, std::max(0.0f, upgradeFinisherDamagePercent), Mainbehavier::Element::无);
}
