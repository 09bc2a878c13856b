// Miraxa's shots: the barrage bullet, the ice laser, the falling flying sword and the skill's two
// gear drones. Every projectile is owned by the hero's object, so its hits come back as OnHit.
#include "combat/fx/fxmanager.h"
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/laser.h"
#include "combat/projectiles/simplebullet.h"
#include "engine/core/random.h"
#include "heroes/kit/controlable.h"
#include "roster/miraxa/miraxa.h"

namespace {

engine::Vec2 Normalised(engine::Vec2 v) {
  const float length = v.Length();
  return length > 0 ? v / length : engine::Vec2{};
}

}  // namespace

engine::Template* Miraxa::Blade(int i) const {
  if (i < 0 || i >= static_cast<int>(bladeScript.size())) return nullptr;
  return bladeScript[static_cast<size_t>(i)].Get();
}

float Miraxa::FacingSign() const {
  const Controlable* body = maincode.Get();
  return body && body->direction > 0 ? 1.0f : -1.0f;
}

engine::Vec2 Miraxa::Here() const { return transform()->position().xy(); }

void Miraxa::PlayEffect(const char* name, engine::Vec2 at) {
  FXManager* fx = FXManager::instance.Get();
  if (!fx) return;
  if (engine::GameObject* o = fx->PlayFX(std::string(name), engine::Vec3{at.x, at.y, 0})) engine::Destroy(o, kEffectLifetime);
}

// ------------------------------------------------------------------ spawning

namespace {

engine::GameObject* SpawnAt(engine::Template* tpl, engine::Vec2 at) {
  if (!tpl) return nullptr;
  engine::InstantiateParams params;
  params.position = engine::Vec3{at.x, at.y, 0};
  params.rotation = engine::Quat{};
  return engine::Instantiate(tpl, params);
}

}  // namespace

void Miraxa::ShootBullet(engine::Vec2 direction, engine::Vec2 position, float damagepercent) {
  SpawnBullet(direction, position, damagepercent);
}

// Template `blade` at the hero's position + `position`, armed with ATK x `damagepercent` and ice,
// owned by the hero; `aim` sets the copy up before it is armed.
template <class F>
engine::GameObject* Miraxa::SpawnIceShot(int blade, engine::Vec2 position, float damagepercent, F aim) {
  Controlable* body = maincode.Get();
  engine::GameObject* o = body ? SpawnAt(Blade(blade), Here() + position) : nullptr;
  if (!o) return nullptr;
  aim(*o);
  if (auto* code = o->GetComponent<BulletCode>()) {
    code->setattribute(body->ATK * damagepercent, body->Enemy, name(), gameObject());
    code->SetElement(Mainbehavier::Element::冰);
  }
  return o;
}

engine::GameObject* Miraxa::SpawnBullet(engine::Vec2 direction, engine::Vec2 position, float damagepercent) {
  return SpawnIceShot(kBullet, position, damagepercent, [&](engine::GameObject& o) {
    if (auto* bullet = o.GetComponent<NormalBullet>()) {
      bullet->speed = kBulletSpeed;
      bullet->SetDirection(Normalised(direction));
    }
  });
}

// The beam takes its offset from the hero when it starts (after this has made the hero its owner),
// so it stays at the hero's hand as she moves.
void Miraxa::ShootLaser(engine::Vec2 direction, engine::Vec2 position, float damagepercent) {
  SpawnLaser(direction, position, damagepercent);
}

engine::GameObject* Miraxa::SpawnLaser(engine::Vec2 direction, engine::Vec2 position, float damagepercent) {
  return SpawnIceShot(kLaser, position, damagepercent, [&](engine::GameObject& o) {
    if (auto* laser = o.GetComponent<Laser>()) {
      laser->SetDirection(direction);
      laser->cameraeffect = kLaserCameraEffect;
    }
  });
}

// A drone fires the hero's own bullet and laser; they carry the drone's name, so what they hit is
// put down to the drones in the log.
void Miraxa::ShootDroneBullet(engine::Vec2 direction, engine::Vec2 offset, float factor) {
  if (engine::GameObject* o = SpawnBullet(direction, offset, factor)) o->SetName(kDroneShotName);
}

void Miraxa::ShootDroneLaser(engine::Vec2 direction, engine::Vec2 offset, float factor) {
  if (engine::GameObject* o = SpawnLaser(direction, offset, factor)) o->SetName(kDroneLaserName);
}

void Miraxa::ShootSword(engine::Vec2 direction, engine::Vec2 position) {
  Controlable* body = maincode.Get();
  engine::GameObject* o = body ? SpawnAt(Blade(kSword), Here() + position) : nullptr;
  if (!o) return;
  if (auto* sword = o->GetComponent<飞剑射弹>()) {
    sword->speed = kSwordSpeed;
    sword->SetDirection(direction);
  }
  if (auto* code = o->GetComponent<BulletCode>())
    code->setattribute(body->ATK * body->ATKpercent / 100, body->Enemy, name(), gameObject());
}

// ------------------------------------------------------------------ the barrage, laser and sword

void Miraxa::FireBarrageShot(engine::GameObject* target) {
  const float s = FacingSign();
  const float r = kShotBase + engine::Random::Range(0.0f, kShotHeight);
  const engine::Vec2 here = Here();
  PlayEffect(DroneSquad::kImpact, {here.x + kFlashAhead * s, here.y + r});
  const engine::Vec2 muzzle{here.x + kMuzzleAhead * s, here.y + r};
  const engine::Vec2 direction = target ? target->transform()->position().xy() - muzzle : engine::Vec2{s, 0};
  ShootBullet(direction, {kMuzzleAhead * s, r}, BulletFactor());
  timer = 0;
}

void Miraxa::Skill3() {
  Controlable* body = maincode.Get();
  if (!body) return;
  const float s = FacingSign();
  const engine::Vec2 here = Here();
  engine::Vec2 direction{s, 0};
  if (engine::GameObject* target = body->CurrentTarget.Get()) {
    const engine::Vec2 t = target->transform()->position().xy();
    direction = {t.x - here.x - s, t.y - here.y - kLaserHeight};
  }
  ShootLaser(direction, {s, kLaserHeight}, LaserFactor());
  PlayEffect("蓄力", {here.x, here.y + kLaserHeight});
}

void Miraxa::Skill2() {
  Controlable* body = maincode.Get();
  if (!body) return;
  engine::Vec2 d{body->direction * kSwordAhead, 0};
  if (engine::GameObject* target = body->FindClosestTarget()) d = target->transform()->position().xy() - Here();
  ShootSword({0, -1}, d + engine::Vec2{0, kSwordDropHeight});
}

void Miraxa::Animtrigger(int state) {
  if (state == static_cast<int>(State::SpecialAttack) && attackIndex == 2) Skill2();
}

// ------------------------------------------------------------------ the skill's drones

engine::Routine Miraxa::SendDrawnAndAttack(int count) {
  DroneSquad::DroneList list;
  for (int i = 0; i < count; ++i)
    if (engine::GameObject* d = squad.SendDrawnToTarget()) list.emplace_back(d);
  squad.ActivateDrawns(list);
  co_await engine::WaitSeconds(kDroneWait);
  for (const auto& drone : list)
    if (engine::GameObject* o = drone.Get()) squad.CommandDrawnToAttack(o);
  co_await engine::WaitSeconds(kDroneWait);
  DroneSquad::KillDrawns(list);
}
