/*
 * Throws the hero's blade projectiles and plays her attack sounds by index. Both Blade overloads
 * start in SpawnBlade, which copies the template, scales it and arms it from the body that Awake
 * looked up; the overload then sets speed, element and heading. When SpawnBlade returns nullptr
 * the throw ends there.
 */
#include "heroes/statebody/oriselle.h"

#include <cmath>

#include "combat/audio/soundmanager.h"
#include "combat/projectiles/physicsprojectile.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/statebody/player.h"

VEL_REGISTER_COMPONENT(Oriselle);

namespace {
constexpr float kRadToDeg = 57.29578f;
}  // namespace

void Oriselle::Reflect(engine::TypeBuilder<Oriselle>& t) {
  t.Field("blade", &Oriselle::blade)
      .Field("bladesprite", &Oriselle::bladesprite)
      .Field("SoundEffects", &Oriselle::SoundEffects)
      .Field("bladeHeight", &Oriselle::bladeHeight);
  t.Method("PlaySound", &Oriselle::PlaySound);
}

void Oriselle::Awake() { maincode = GetComponent<Mainbehavier>(); }

engine::Vec3 Oriselle::BladeOrigin() const {
  const engine::Vec3 at = transform()->position();
  return {at.x, at.y + bladeHeight, at.z};
}

射弹移动轨迹* Oriselle::SpawnBlade(float size) {
  Mainbehavier* body = maincode.Get();
  if (!blade || !body) return nullptr;
  engine::InstantiateParams params;
  params.position = BladeOrigin();
  engine::GameObject* copy = engine::Instantiate(blade, params);
  if (!copy) return nullptr;
  // `size` multiplies the template's own scale: a template at 0.5 thrown with size 2 flies at 1.
  copy->transform()->SetLocalScale(copy->transform()->localScale() * size);
  if (auto* sr = copy->GetComponent<engine::SpriteRenderer>(); sr && bladesprite) sr->SetSprite(bladesprite.Shared());
  auto* projectile = copy->GetComponent<射弹移动轨迹>();
  if (!projectile) return nullptr;
  const auto* hero = dynamic_cast<const Player*>(body);
  const float multiplier = hero ? hero->UpgradeDamageMultiplier() : 1.0f;
  // ATKpercent is in percent: multiplier 1, ATK 80 and ATKpercent 150 give 120 damage. A body that
  // is not a Player uses multiplier 1.
  projectile->setattribute(multiplier * body->ATK * body->ATKpercent / 100, body->Enemy, gameObject()->name(),
                           gameObject());
  return projectile;
}

void Oriselle::Blade(engine::Vec2 direction, float speed, float size) {
  if (direction.SqrLength() < 1e-10f) direction = {1, 0};
  射弹移动轨迹* projectile = SpawnBlade(size);
  if (!projectile) return;
  // maincode needs no check here, as SpawnBlade gives a projectile only when the body exists.
  projectile->setstatus("MagicBullet", speed * kBladeSpeed, 1, direction.x >= 0 ? 1.0f : -1.0f,
                        maincode->currentElement);
  // Degrees counted from the right: (0, 1) gives 90 and (-1, 0) gives 180.
  const float angle = std::atan2(direction.y, direction.x) * kRadToDeg;
  projectile->angle = angle;
  projectile->FaceAtAngle(angle);
}

void Oriselle::Blade(int i, float speed, float size) {
  射弹移动轨迹* projectile = SpawnBlade(size);
  if (!projectile) return;
  projectile->setstatus("MagicBullet", speed * kBladeSpeed, 2, static_cast<float>(i), maincode->currentElement);
  auto* sr = projectile->GetComponent<engine::SpriteRenderer>();
  projectile->angle = i == 1 ? 0.0f : 180.0f;
  if (sr) sr->flipX = i != 1;
  projectile->transform()->SetPosition(BladeOrigin());
}

void Oriselle::PlaySound(int i) {
  SoundManager* sounds = SoundManager::Instance.Get();
  // An index outside the list plays nothing, so a clip event may name a sound the scene data
  // lacks.
  if (!sounds || i < 0 || i >= static_cast<int>(SoundEffects.size())) return;
  if (std::shared_ptr<engine::AudioClip> clip = SoundEffects[static_cast<size_t>(i)].Shared()) sounds->PlaySFX(clip);
}
