/*
 * Flies bullets frame by frame and turns contacts into hits under a shared budget, `hitnum`, with
 * a hit list that keeps a target from being struck twice. The straight bullet sweeps the path of
 * its coming move, runs the end checks and then moves; the homing bullet steers, moves and then
 * runs the checks, taking its hits from trigger contacts alone. A negative clock slows the flight
 * and skips the sweep and the checks, though trigger contacts still count. While `stopped` is set,
 * later frames no longer move the bullet.
 */
#include "combat/projectiles/simplebullet.h"

#include <cmath>

#include "combat/feel/attacksense.h"
#include "combat/body/hit_helpers.h"
#include "engine/core/time.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"

VEL_REGISTER_COMPONENT(SimpleBullet);
VEL_REGISTER_COMPONENT(NormalBullet);
VEL_REGISTER_COMPONENT(HomingBullet);

namespace {
constexpr float kMinDirection = 0.00001f;
constexpr float kNearTarget = 0.01f;
}  // namespace

void SimpleBullet::Reflect(engine::TypeBuilder<SimpleBullet>& t) {
  t.Field("speed", &SimpleBullet::speed)
      .Field("counttime", &SimpleBullet::counttime)
      .Field("stopped", &SimpleBullet::stopped)
      .Field("cameraeffect", &SimpleBullet::cameraeffect)
      .Field("particle_name", &SimpleBullet::particle_name);
}

void NormalBullet::Reflect(engine::TypeBuilder<NormalBullet>&) {}

void HomingBullet::Reflect(engine::TypeBuilder<HomingBullet>& t) {
  t.Field("target", &HomingBullet::target).Field("turnSpeed", &HomingBullet::turnSpeed);
}

// ---------------------------------------------------------------- shared

void SimpleBullet::Awake() {
  BulletCode::Awake();
  bulletCollider = GetComponent<engine::Collider2D>();
}

void SimpleBullet::SetDirection(engine::Vec2 dir) {
  direction = dir.Length() <= kMinDirection ? engine::Vec2{} : dir / dir.Length();
}

// Strength 0 skips the constant parts of the formula too, so such a bullet neither shakes nor
// pauses. With c = 2 the shake gets 0.10 and 0.07 and the hit-stop 3.4.
void SimpleBullet::CameraEffect(float c) {
  if (c == 0) return;
  AttackSense* s = AttackSense::Instance();
  if (!s) return;
  s->camerashake(0.08f + 0.01f * c, 0.05f + 0.01f * c);
  s->hitpause(1 + 1.2f * c);
}

void SimpleBullet::normal() {
  if (counttime > kLifetime) Destroy();
  const engine::Collider2D* c = bulletCollider.Get();
  if ((c && c->IsTouchingLayers(bulletGround)) || hitnum <= 0) Spend();
}

void SimpleBullet::Spend() {
  stopped = true;
  Destroy();
  PlayNamedEffect(particle_name, EndEffectLifetime());
}

// Turns the object by `direction`, not by the movement, so a slowed bullet faces the same way: (0,
// 1) gives 90 degrees. A zero direction gives atan2(0, 0) = 0, facing right.
void SimpleBullet::MoveAndTurn(engine::Vec2 movement) {
  const engine::Vec3 p = transform()->position();
  transform()->SetPosition({p.x + movement.x, p.y + movement.y, p.z});
  transform()->SetRotation(engine::Quat::AngleZ(std::atan2(direction.y, direction.x) * engine::kRad2Deg));
}

// ---------------------------------------------------------------- NormalBullet

void NormalBullet::Update() {
  const float dt = engine::Time::deltaTime();
  if (!stopped) {
    engine::Vec2 movement = direction * (speed * dt);
    if (counttime < 0) movement = movement * kSlowFactor;
    bool moves = true;
    if (counttime >= 0) {
      // Swept from the place before the move, so a target lying between two frames' positions is
      // not jumped over. A bullet spent here stays at the start of the move; one ended by normal()
      // still makes it.
      SweepForTargets(transform()->position().xy(), movement);
      if (stopped) moves = false;
      else normal();
    }
    if (moves) MoveAndTurn(movement);
  }
  counttime += dt;
}

// The absolute values keep a mirrored object's radius positive: radius 0.5 under scale (-2, 1)
// gives 1. A missing collider also takes the fixed radius, as the cast of null yields null.
float NormalBullet::SweepRadius() const {
  const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(bulletCollider.Get());
  if (!circle) return kNonCircleRadius;
  const engine::Vec3 s = transform()->lossyScale();
  return circle->radius() * std::max(std::fabs(s.x), std::fabs(s.y));
}

void NormalBullet::SweepForTargets(engine::Vec2 start, engine::Vec2 movement) {
  const float length = movement.Length();
  // Also guards the division by `length` below: with zero direction, zero speed or a frame of zero
  // time nothing is swept.
  if (length <= 0 || hitnum <= 0) return;
  if (sweep_.capacity() == 0) sweep_.reserve(hit_helpers::kTypicalTargets);  // once, at the first sweep
  // Only what carries the prey's tag and a body can be struck: the rest of the swarm the sweep
  // crosses is never tested exactly.
  const auto prey = [this](const engine::Collider2D* c) {
    engine::GameObject* o = c->gameObject();
    return o->CompareTag(enemytag) && o->GetComponentInParent<Mainbehavier>() != nullptr;
  };
  engine::Physics2D::CircleCastAll(start, SweepRadius(), movement / length, length, engine::kDefaultRaycastLayers,
                                   sweep_, prey);
  // A rejected collider, such as a second one of a body already struck, does not end the loop; a
  // spent budget does.
  for (const engine::RaycastHit2D& h : sweep_)
    if (TryHitTarget(h.collider) && hitnum <= 0) break;
}

// Shared by the sweep and the trigger callback, so both draw on one budget and one hit list. The
// tag must sit on the collider's own object, while the body may be on a parent.
bool NormalBullet::TryHitTarget(engine::Collider2D* collision) {
  if (!enabled() || !collision || !collision->gameObject()->CompareTag(enemytag) || hitnum <= 0) return false;
  Mainbehavier* target = collision->gameObject()->GetComponentInParent<Mainbehavier>();
  if (!target) return false;
  if (AlreadyHit(target->gameObject())) return false;
  Remember(target->gameObject());
  attackTarget(target);
  CameraEffect(cameraeffect);
  --hitnum;
  // Spent at once rather than at the next end check, so Update sees `stopped` right after the
  // sweep.
  if (hitnum <= 0) Spend();
  return true;
}

void NormalBullet::OnTriggerStay2D(engine::Collider2D* other) { TryHitTarget(other); }

// ---------------------------------------------------------------- HomingBullet

void HomingBullet::SetTargetPosition(engine::Vec2 pos) {
  // Without a target Steer leaves the direction alone, so the bullet flies straight towards the
  // point and on past it.
  target = nullptr;
  const engine::Vec2 to = pos - transform()->position().xy();
  if (to.SqrLength() > kNearTarget * kNearTarget) direction = to.Normalized();
}

void HomingBullet::Update() {
  const float dt = engine::Time::deltaTime();
  if (!stopped) {
    Steer(dt);
    const engine::Vec2 movement = direction * (speed * dt);
    if (counttime < 0) {
      MoveAndTurn(movement * kSlowFactor);
    } else {
      MoveAndTurn(movement);
      normal();
    }
  }
  counttime += dt;
}

void HomingBullet::Steer(float dt) {
  engine::Transform* t = target.Get();
  if (!t) {
    target = nullptr;
    return;
  }
  const engine::Vec2 to = t->position().xy() - transform()->position().xy();
  if (to.Length() <= kNearTarget) return;
  // With direction (1, 0), the target straight up, turnSpeed 5 and dt 0.02, the step is 0.1 and
  // the result about (0.93, 0.07), of length 0.93.
  direction = engine::mathf::MoveTowards(direction, to.Normalized(), turnSpeed * dt);
}

void HomingBullet::OnTriggerStay2D(engine::Collider2D* other) {
  if (!enabled() || !other || !other->gameObject()->CompareTag(enemytag) || hitnum <= 0) return;
  engine::GameObject* o = other->gameObject();
  if (AlreadyHit(o)) return;
  Remember(o);
  attackTarget(BodyOrParentBody(o));
  CameraEffect(cameraeffect);
  // Unlike the straight bullet, this one is not spent here: normal() finds the empty budget in a
  // later Update, once the clock is at least 0.
  --hitnum;
}
