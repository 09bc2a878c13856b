// The shielded caster's two attacks, raised by its clips: the aimed magic bullet and the summon.
#include "combat/projectiles/physicsprojectile.h"
#include "engine/render/sprite_renderer.h"
#include "enemies/gloamcaster/gloamcaster.h"
#include "enemies/summor/summor.h"

namespace {

// Where the bullet starts: the body's first attack area, or the body itself when it has none.
engine::Vec3 Muzzle(const ::Enemy& body) {
  if (!body.attackarea.empty())
    if (const engine::GameObject* area = body.attackarea.front().Get()) return area->transform()->position();
  return body.transform()->position();
}

}  // namespace

// The target may be gone by the time the clip raises the shot: the bullet then flies straight ahead.
void Gloamcaster::ShootBullet() {
  ::Enemy* body = maincode.Get();
  if (!body || !bullet) return;
  engine::InstantiateParams p;
  p.position = Muzzle(*body);
  engine::GameObject* o = engine::Instantiate(bullet, p);
  auto* shot = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!shot) return;
  shot->setattribute(body->ATK * body->ATKpercent / 100, body->Mainbehavier::Enemy, gameObject()->name(), gameObject());
  shot->setstatus("MagicBullet", kBulletSpeed, kBulletKnockback, body->direction, selfElement);
  shot->angle = body->directionfacetotarget(body->Target.Get());
  if (auto* sprite = o->GetComponent<engine::SpriteRenderer>()) {
    sprite->color = Mainbehavier::getcolorcode(selfElement);
    if (BulletTexture) sprite->SetSprite(BulletTexture);
  }
}

void Gloamcaster::SummonGrubkin() {
  Summor* summoner = SummorCode.Get();
  if (!summoner) return;
  summoner->monster = SummonMonster;
  summoner->SummonChild(kSummonCount, kSummonSpread);
}
