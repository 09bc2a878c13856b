// Rinsolde's blows send back the projectiles flying near it: raised by the body's attack event.
#include "combat/projectiles/bulletcode.h"
#include "enemies/rinsolde/projectilereflection.h"
#include "enemies/rinsolde/rinsolde.h"
#include "engine/core/log.h"

// Every active projectile within 10 units (straight-line) that is not already the boss's. The
// previous owner may be gone by now (a fallen hero, a spent launcher): a projectile is sent back
// all the same, and its handle simply reads empty. One clash effect shows for the lot.
void Rinsolde::Reflect(Mainbehavier*) {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  engine::GameObject* self = gameObject();
  const engine::Vec2 here = transform()->position().xy();
  int sent = 0;
  for (BulletCode* projectile : engine::FindObjectsOfType<BulletCode>()) {
    if (projectile->owner.Get() == self || !projectile_reflection::CanSendBack(*projectile)) continue;
    engine::GameObject* o = projectile->gameObject();
    if ((o->transform()->position().xy() - here).Length() > kReflectRadius) continue;
    engine::GameObject* previous = projectile->owner.Get();
    projectile_reflection::SendBack(*projectile, self, body->Mainbehavier::Enemy);
    engine::GameEvents::Emit("reflect", {{"boss", self->name()},
                                         {"projectile", o->name()},
                                         {"from", previous ? previous->name() : std::string()}});
    ++sent;
  }
  if (sent > 0) PlayEffect(kClashEffect);
}
