// Ravelle启行's shots: the straight bullet, the homing bullet and the laser that its clips, its
// drones and its missiles fire, the shot-sound gate, the animation-event attacks and the mech's
// missile burst. Every shot is armed with the body's ATK x the factor, its opponent tag, the kit
// object's name and object, and the element 火.
//
// The shot-sound gate compares scaled game time with scaled game time: a drone volley of several
// shots in one frame plays one sound, and shots 0.04 s of game time apart each play theirs.
#include <cmath>

#include "combat/audio/soundmanager.h"
#include "combat/fx/fxmanager.h"
#include "combat/projectiles/bulletcode.h"
#include "combat/projectiles/laser.h"
#include "combat/projectiles/simplebullet.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "heroes/kit/controlable.h"
#include "roster/ravelle/ravelle.h"

namespace {

constexpr float kBulletSpeed = 50;
constexpr float kHomingSpeed = 70;
constexpr float kShotVolume = 0.28f;
constexpr float kEffectLifetime = 3;
constexpr float kSkillHomingFactor = 0.75f;
constexpr float kSkill3Factor = 4.6f;
constexpr float kLaserCameraEffect = 5;
constexpr float kMissileLead = 0.12f, kMissileGap = 0.06f;
constexpr const char* kMuzzleFlash = "发射";

// A null template gives a null object, which Armed accepts, so a shot with an empty slot simply
// yields nothing.
engine::GameObject* SpawnAt(engine::Template* tpl, engine::Vec2 at, float z) {
  if (!tpl) return nullptr;
  engine::InstantiateParams params;
  params.position = {at.x, at.y, z};
  params.rotation = engine::Quat{};
  return engine::Instantiate(tpl, params);
}

void Flash(engine::Vec2 at) {
  FXManager* fx = FXManager::instance.Get();
  if (!fx) return;
  if (engine::GameObject* o = fx->PlayFX(std::string(kMuzzleFlash), {at.x, at.y, 0})) engine::Destroy(o, kEffectLifetime);
}

}  // namespace

// ------------------------------------------------------------------ the three shots

template <class P>
static P* Armed(engine::GameObject* o, const Controlable* body, engine::GameObject* owner, float factor) {
  // The owner must not be null, since its name is read. Without a body the shot is still armed,
  // with damage 0 and an empty opponent tag; ATK 200 and a factor of 0.75 give 150.
  P* p = o ? o->GetComponent<P>() : nullptr;
  if (!p) return nullptr;
  const float atk = body ? body->ATK : 0.0f;
  p->setattribute(atk * factor, body ? body->Enemy : std::string(), owner->name(), owner);
  p->SetElement(Mainbehavier::Element::火);
  return p;
}

// The position is an offset from HeroPosition, not a world point. The object is returned even if
// it carries no NormalBullet, and then it has been neither armed nor given a direction.
engine::GameObject* Ravelle启行::ShootBullet(engine::Vec2 direction, engine::Vec2 position, float damagepercent) {
  PlayShotSound();
  engine::GameObject* o = SpawnAt(BulletTemplate(0), HeroPosition() + position, transform()->position().z);
  if (auto* b = Armed<NormalBullet>(o, maincode.Get(), gameObject(), damagepercent)) {
    b->speed = kBulletSpeed;
    b->SetDirection(direction);
  }
  return o;
}

engine::GameObject* Ravelle启行::ShootHomingBullet(engine::Vec2 position, float damagepercent) {
  PlayShotSound();
  engine::GameObject* o = SpawnAt(BulletTemplate(1), HeroPosition() + position, transform()->position().z);
  auto* b = Armed<HomingBullet>(o, maincode.Get(), gameObject(), damagepercent);
  if (!b) return o;
  b->speed = kHomingSpeed;
  // Each missile draws its own first heading, so two fired from one muzzle in the same frame start
  // out differently.
  const float x = engine::Random::Range(-1.0f, 1.0f);
  const float y = engine::Random::Range(-1.0f, 1.0f);
  b->SetDirection({x, y});
  const Controlable* body = maincode.Get();
  if (engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr) {
    b->SetTarget(target->transform());
  } else {
    const engine::Vec2 hero = HeroPosition();
    // With no target the missile gets a fixed point instead: a hero at (10, 3) facing left sends
    // it to (5, 1).
    b->SetTargetPosition(hero.x + 5 * Facing(), hero.y - 2);
  }
  return o;
}

engine::GameObject* Ravelle启行::ShootLaser(engine::Vec2 direction, engine::Vec2 position, float damagepercent, float cm) {
  engine::GameObject* o = SpawnAt(BulletTemplate(2), HeroPosition() + position, transform()->position().z);
  Controlable* body = maincode.Get();
  auto* laser = Armed<Laser>(o, body, gameObject(), damagepercent);
  if (!laser) return o;
  // The lookup runs before CurrentTarget is read, so the laser follows the result of this moment.
  // The direction was chosen by the caller beforehand and is not worked out again.
  if (body) body->FindClosestTarget();
  if (engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr) laser->target = target->transform();
  laser->SetDirection(direction);
  laser->cameraeffect = cm;
  return o;
}

// The index must name the slot the shot was built from: 0 bullet, 1 homing bullet, 2 laser. An
// empty slot leaves the object's name as it was.
static void MarkDroneShot(engine::GameObject* o, size_t index, const std::vector<engine::AssetRef<engine::Template>>& list) {
  if (!o || index >= list.size() || !list[index]) return;
  o->SetName(list[index].Get()->name() + "(Drone)");
}

void Ravelle启行::ShootDroneBullet(engine::Vec2 direction, engine::Vec2 offset, float factor) {
  MarkDroneShot(ShootBullet(direction, offset, factor), 0, bullets);
}

void Ravelle启行::ShootDroneLaser(engine::Vec2 direction, engine::Vec2 offset, float factor) {
  MarkDroneShot(ShootLaser(direction, offset, factor, kLaserCameraEffect), 2, bullets);
}

void Ravelle启行::ShootDroneHomingBullet(engine::Vec2 offset, float factor) {
  MarkDroneShot(ShootHomingBullet(offset, factor), 1, bullets);
}

// ------------------------------------------------------------------ sounds

void Ravelle启行::PlayShotSound() {
  const float now = engine::Time::time();
  const float since = now - lastShotSoundTime;
  // A negative lastShotSoundTime counts as no sound so far, and a negative difference means the
  // clock has gone back; in both cases the sound plays instead of staying blocked.
  if (lastShotSoundTime >= 0 && since >= 0 && since < kShotSoundGap) return;
  // Stored before the sound is requested, so the second of two shots in one frame sees a
  // difference of 0 and stays silent.
  lastShotSoundTime = now;
  PlayRavelleSfx(1, kShotVolume, engine::Random::Range(0.96f, 1.05f));
}

void Ravelle启行::PlayRavelleSfx(int index, float volume, float pitch) {
  SoundManager* sounds = SoundManager::Instance.Get();
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index. A request
  // dropped here emits no event either.
  if (!sounds || index < 0 || index >= static_cast<int>(SoundEffects.size())) return;
  sounds->PlaySFX(SoundEffects[static_cast<size_t>(index)].Shared(), volume, pitch);
  engine::GameEvents::Emit("ravelle_sound", {{"hero", gameObject()->name()}, {"index", index}});
}

void Ravelle启行::PlaySelfSound(int i) { PlayRavelleSfx(i, 0.5f, 1); }

// ------------------------------------------------------------------ animation-event attacks

void Ravelle启行::Animtrigger(State state) {
  Controlable* body = maincode.Get();
  const engine::Vec2 muzzle = MuzzlePosition();
  // The shot methods add HeroPosition to their offset, so the muzzle is passed relative to the
  // hero and comes out as the same world point.
  const engine::Vec2 offset = muzzle - HeroPosition();
  switch (state) {
    case State::Attack:
    case State::SpecialAttack: {
      if (body) body->CurrentTarget = body->FindClosestFacedTarget();
      engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr;
      // With no target the aim lies straight ahead of the muzzle, which makes aim - muzzle a level
      // direction. The factor below turns percent into a multiplier: 150 becomes 1.5.
      const engine::Vec2 aim = target ? target->transform()->position().xy() : muzzle + engine::Vec2{Facing(), 0};
      const float factor = body ? body->ATKpercent / 100 : 0.0f;
      if (state == State::Attack) ShootBullet(aim - muzzle, offset, factor);
      else ShootLaser(aim - muzzle, offset, factor, kLaserCameraEffect);
      break;
    }
    case State::Skill:
      Flash(muzzle);
      ShootHomingBullet(offset, kSkillHomingFactor);
      ShootHomingBullet(offset, kSkillHomingFactor);
      break;
    default: break;
  }
}

void Ravelle启行::Skill3() {
  const Controlable* body = maincode.Get();
  const float s = Facing();
  const engine::Vec2 hero = HeroPosition();
  engine::Vec2 direction{s, 0};
  if (engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr) {
    const engine::Vec2 t = target->transform()->position().xy();
    // Measured from the laser's start, not from the hero, so it must match the offset passed to
    // ShootLaser below: hero (0, 0), s = 1 and a target at (5, 1.5) give (4, 0), a level shot.
    direction = {t.x - hero.x - s, t.y - hero.y - 1.5f};
  }
  ShootLaser(direction, {s, 1.5f}, kSkill3Factor, kLaserCameraEffect);
  Flash(hero + engine::Vec2{0, 1.5f});
}

// The burst runs on scaled time and goes on after the special attack that started it has ended.
// Its missiles carry no damage of their own: they add the element and the knockback.
engine::Routine Ravelle启行::FireEnhancementMissiles(int count) {
  co_await engine::WaitSeconds(kMissileLead);
  // Each pass fires a pair, so a count of 6 makes 12 missiles, the last pair about 0.12 + 5 x 0.06
  // = 0.42 s after the start. The muzzle is read anew in each pass because the hero may have moved
  // during the wait.
  for (int i = 0; i < count; ++i) {
    const engine::Vec2 muzzle = MuzzlePosition();
    Flash(muzzle);
    ShootHomingBullet(muzzle - HeroPosition(), 0);
    ShootHomingBullet(muzzle - HeroPosition(), 0);
    co_await engine::WaitSeconds(kMissileGap);
  }
}
