// The wind: the rain of drops that the third front attack starts (13 s of drops, outliving the
// attack) and the charging wind bullets that the fourth attack's clip summons. Both are the
// projectile `energyball` with the kinds "windrain" and "ChargeWindBullet".
#include <string>

#include "combat/projectiles/physicsprojectile.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "enemies/vyrmoth/vyrmoth.h"

namespace {
constexpr float kRainCalm = 0.5f;  // seconds of light damping before the wings hold it still
constexpr float kRainStarts = 3;
constexpr float kDropDamage = 0.6f;  // of ATK
constexpr float kDropSpeed = 30;
constexpr float kDropAngle = -90, kDropTurn = 45;
constexpr int kDropSpread = 15;
constexpr float kDropHeight = 10;
constexpr float kBulletSpeed = 3;
constexpr float kBulletStrength = 10;
constexpr float kBulletScale = 2;
constexpr int kBulletSpread = 5;

void ShowSprite(engine::GameObject* o, const engine::AssetRef<engine::Sprite>& s) {
  if (auto* r = o->GetComponent<engine::SpriteRenderer>(); r && s) r->SetSprite(s.Shared());
}
}  // namespace

void Vyrmoth::RainStep() {
  SetDamping(attackduration < kRainCalm ? 1.0f : 5.0f);
  if (attackduration > kRainStarts) rain = true;
}

void Vyrmoth::windrainfall() {
  raincount += Step();
  raintime -= Step();
  if (raintime <= 0) rain = false;
  if (raincount >= kRainInterval) {
    windrain();
    raincount = 0;
  }
}

// One drop, 10 above the dragon and up to 15 to either side, straight down.
void Vyrmoth::windrain() {
  ::Enemy* body = maincode.Get();
  if (!Target() || !body || !energyball) return;
  const engine::Vec2 p = Position();
  engine::InstantiateParams at;
  at.position = engine::Vec3{p.x + static_cast<float>(engine::Random::Range(-kDropSpread, kDropSpread)),
                             p.y + kDropHeight, 0};
  at.rotation = engine::Quat::AngleZ(kDropTurn);
  at.name = gameObject()->name() + "风雨";
  engine::GameObject* o = engine::Instantiate(energyball, at);
  auto* drop = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!drop) return;
  drop->angle = kDropAngle;
  drop->setattribute(body->ATK * kDropDamage, body->Mainbehavier::Enemy, gameObject()->name(), gameObject());
  drop->setstatus("windrain", kDropSpeed, direction, Element::风);
  ShowSprite(o, sprite);
  o->transform()->SetLocalScale({1, 1, 1});
}

// A clip event: one wind bullet up to 5 to either side of the dragon and 5 above, aimed at the
// body's target with up to 5 degrees of scatter.
void Vyrmoth::SummonWindBullet() {
  ::Enemy* body = maincode.Get();
  if (fallen_ || !body) return;
  const engine::Vec2 p = Position();
  const engine::Vec2 at{p.x + static_cast<float>(engine::Random::Range(-kBulletSpread, kBulletSpread)),
                        p.y + static_cast<float>(engine::Random::Range(0, kBulletSpread))};
  射弹移动轨迹* bullet = GenerationWindBullet(at, "ChargeWindBullet", 0, 0, kBulletStrength);
  if (!bullet) return;
  bullet->angle = body->directionfacetotarget(body->Target.Get(), bullet->transform()->position()) +
                  static_cast<float>(engine::Random::Range(-kBulletSpread, kBulletSpread));
  ShowSprite(bullet->gameObject(), sprite2);
}

// The speed argument is not used: a charging bullet starts at 3 and speeds up by itself.
射弹移动轨迹* Vyrmoth::GenerationWindBullet(engine::Vec2 _position, const std::string& tag, float direction1,
                                           float /*speed1*/, float strength) {
  ::Enemy* body = maincode.Get();
  if (!body || !energyball) return nullptr;
  engine::InstantiateParams at;
  at.position = engine::Vec3{_position.x, _position.y, 0};
  at.rotation = engine::Quat::AngleZ(direction1);
  at.name = gameObject()->name() + "风弹";
  engine::GameObject* o = engine::Instantiate(energyball, at);
  auto* bullet = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!bullet) return nullptr;
  bullet->setattribute(body->ATK, body->Mainbehavier::Enemy, gameObject()->name(), gameObject(), strength,
                       Mainbehavier::hitmode::z重击);
  bullet->setstatus(tag, kBulletSpeed, direction1, Element::风);
  o->transform()->SetLocalScale({kBulletScale, kBulletScale, 1});
  return bullet;
}
