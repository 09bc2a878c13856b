/*
 * Runs a timed sword enchantment that adds a flying blade to swings. Enchantment starts the timer,
 * FixedUpdate counts it down and redraws the body's element, and both attack events go through
 * AttackEffect, which copies the element of that moment into the blade's status and colour.
 */
#include "roster/controllers/zhujue.h"

#include "combat/projectiles/physicsprojectile.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/modebody/playermaincode.h"

VEL_REGISTER_COMPONENT(ZhuJue);

void ZhuJue::Reflect(engine::TypeBuilder<ZhuJue>& t) {
  t.Field("blade", &ZhuJue::blade).Field("bladesprite", &ZhuJue::bladesprite).Field("swordbladetime", &ZhuJue::swordbladetime);
  t.Method("StartAttacking", &ZhuJue::StartAttacking)
      .Method("KeeepAttacking", &ZhuJue::KeeepAttacking)
      .Method("Enchantment", &ZhuJue::Enchantment);
}

void ZhuJue::FixedUpdate() {
  Melee_Controller::FixedUpdate();
  玩家主要代码* body = Body();
  if (!body || swordbladetime <= 0) return;
  swordbladetime -= engine::Time::deltaTime();
  body->currentElement = Mainbehavier::getelement(engine::Random::Range(0, 8));
  // On the step that uses up the time, the element just drawn is cleared at once, unless
  // `weaponenchant` is set.
  if (swordbladetime <= 0 && !body->weaponenchant) body->currentElement = Mainbehavier::Element::无;
}

void ZhuJue::StartAttacking() { AttackEffect(); }
void ZhuJue::KeeepAttacking() { AttackEffect(); }
// The time is set, not added: used with 4 s left, this gives 10 s, not 14.
void ZhuJue::Enchantment() { swordbladetime = kBladeTime; }

void ZhuJue::AttackEffect() {
  玩家主要代码* body = Body();
  if (!body || swordbladetime <= 0) return;
  engine::GameObject* o = 玩家主要代码::Spawn(blade, body->BodyCentre());
  auto* shot = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!shot) return;
  auto* sr = o->GetComponent<engine::SpriteRenderer>();
  if (sr && bladesprite) sr->SetSprite(bladesprite.Shared());
  // With ATK 200 and ATKpercent 100 this is 200 x 50 / 100 = 100.
  shot->setattribute(body->ATK * (body->ATKpercent * 0.5f) / 100, "enemy", body->gameObject()->name(), body->gameObject());
  shot->setstatus("MagicBullet", 80, 10, body->direction, body->currentElement);
  // A direction other than 1, 0 included, fires to the left.
  shot->angle = body->direction == 1 ? 0.0f : 180.0f;
  shot->FaceAtAngle(shot->angle);
  if (sr) sr->color = Mainbehavier::getcolorcode(body->currentElement);
}
