/*
 * Runs a beam by its timers: Update re-aims it, carries it with its owner, advances the clocks and
 * empties the hit list, while the contact callback does the striking. The two meet in counttime,
 * which holds contacts back until the delay is over, and in the hit list, which decides who can be
 * struck again.
 */
#include "combat/projectiles/laser.h"

#include <cmath>

#include "combat/projectiles/simplebullet.h"
#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(Laser);

void Laser::Reflect(engine::TypeBuilder<Laser>& t) {
  t.Field("speed", &Laser::speed)
      .Field("counttime", &Laser::counttime)
      .Field("stopped", &Laser::stopped)
      .Field("cameraeffect", &Laser::cameraeffect)
      .Field("hittimer", &Laser::hittimer)
      .Field("delay", &Laser::delay)
      .Field("lifetime", &Laser::lifetime)
      .Field("hitcd", &Laser::hitcd)
      .Field("offset", &Laser::offset)
      .Field("target", &Laser::target);
}

void Laser::Awake() {
  BulletCode::Awake();
  bulletCollider = GetComponent<engine::Collider2D>();
  stopped = true;
}

// The owner is set by the spawner after creating the beam.
void Laser::Start() {
  if (engine::GameObject* o = owner.Get()) offset = transform()->position().xy() - o->transform()->position().xy();
}

void Laser::SetDirection(engine::Vec2 dir) {
  direction = dir.Length() <= 0.00001f ? engine::Vec2{} : dir / dir.Length();
  TurnTo(direction);
}

void Laser::TurnTo(engine::Vec2 dir) {
  transform()->SetRotation(engine::Quat::AngleZ(std::atan2(dir.y, dir.x) * engine::kRad2Deg));
}

void Laser::Update() {
  const float dt = engine::Time::deltaTime();
  if (engine::Transform* t = target.Get()) {
    direction = t->position().xy() - transform()->position().xy();
    TurnTo(direction);
  }
  if (engine::GameObject* o = owner.Get()) {
    const engine::Vec3 p = o->transform()->position();
    // The offset covers x and y only; z is taken from the owner.
    transform()->SetPosition({p.x + offset.x, p.y + offset.y, p.z});
  }
  counttime += dt;
  hittimer += dt;
  // This timer also runs during the delay. With the default values and short frames the list
  // empties just after 0.15, 0.30 and 0.45 s, so a target inside from the start can be struck up
  // to three times between 0.25 and 0.5 s.
  if (hittimer > hitcd) {
    hittimer = 0;
    ClearHits();
  }
  if (counttime > lifetime) Destroy();
}

void Laser::OnTriggerStay2D(engine::Collider2D* other) {
  if (!enabled() || !other || counttime < delay) return;
  engine::GameObject* o = other->gameObject();
  if (!o->CompareTag(enemytag) || AlreadyHit(o)) return;
  Remember(o);
  attackTarget(BodyOrParentBody(o));
  SimpleBullet::CameraEffect(cameraeffect);
}
