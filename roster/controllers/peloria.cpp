#include "roster/controllers/peloria.h"

#include "combat/projectiles/physicsprojectile.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/modebody/playermaincode.h"
#include "roster/controllers/summons.h"

VEL_REGISTER_COMPONENT(Peloria);

void Peloria::Reflect(engine::TypeBuilder<Peloria>& t) {
  t.Field("fuzzlet", &Peloria::fuzzlet).Field("ArrowsinAir", &Peloria::ArrowsinAir);
  t.Method("ThrowFuzzlet", &Peloria::ThrowFuzzlet).Method("ArrowCascade", &Peloria::ArrowCascade);
}

void Peloria::ThrowFuzzlet() {
  玩家主要代码* body = Body();
  if (!body) return;
  engine::GameObject* o = 玩家主要代码::Spawn(fuzzlet, transform()->position());
  if (!o) return;
  if (auto* decoy = o->GetComponent<Summons>()) decoy->direction = body->direction;
  if (auto* rb = o->GetComponent<engine::Rigidbody2D>()) rb->SetVelocity({body->direction * 5, 5});
  o->SetTag(gameObject()->tag());
}

void Peloria::ArrowCascade() {
  玩家主要代码* body = Body();
  if (!body) return;
  engine::GameObject* o = 玩家主要代码::Spawn(ArrowsinAir, transform()->position());
  auto* rain = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!rain) return;
  rain->setattribute(body->ATK * body->ATKpercent / 100, body->Enemy, body->gameObject()->name(), body->gameObject());
  rain->setstatus("PeloriaArrow", 0, 0.1f, body->direction, body->currentElement);
}
