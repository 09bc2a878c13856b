/*
 * Flies a projectile by giving its rigid body a velocity and tests for hits in the physics step.
 * The setstatus calls come before Start, which reads the kind and the element to choose trail,
 * gravity, colour and warm-up. FixedUpdate turns a homing projectile and then runs the step of its
 * kind; normal is the common flight, which launches along `angle`, counts the time, attacks and
 * hands over to EndFlight. `isactive` ties these together: Start sets it, and EndFlight clears it.
 */
#include "combat/projectiles/physicsprojectile.h"

#include <cmath>

#include "combat/fx/fxmanager.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "combat/services/game_state.h"

VEL_REGISTER_COMPONENT(射弹移动轨迹);

namespace {
constexpr int kWarmUpEffect = 3;
constexpr float kArrowGravity = 0.02f;
constexpr int kArrowMinimumHits = 2;
}  // namespace

void 射弹移动轨迹::Reflect(engine::TypeBuilder<射弹移动轨迹>& t) {
  t.Field("speed", &射弹移动轨迹::speed)
      .Field("gravity", &射弹移动轨迹::gravity)
      .Field("Attackcd", &射弹移动轨迹::Attackcd)
      .Field("counttime", &射弹移动轨迹::counttime)
      .Field("frame", &射弹移动轨迹::frame)
      .Field("target", &射弹移动轨迹::target)
      .Field("targetposition", &射弹移动轨迹::targetposition)
      .Field("x", &射弹移动轨迹::x)
      .Field("y", &射弹移动轨迹::y)
      .Field("anim", &射弹移动轨迹::anim)
      .Field("isactive", &射弹移动轨迹::isactive)
      .Field("throughwall", &射弹移动轨迹::throughwall)
      .Field("angle", &射弹移动轨迹::angle)
      .Field("color", &射弹移动轨迹::color)
      .Field("CurrentElement", &射弹移动轨迹::CurrentElement)
      .Field("groundImpactFxName", &射弹移动轨迹::groundImpactFxName)
      .Field("homingTarget", &射弹移动轨迹::homingTarget)
      .Field("homingTurnRate", &射弹移动轨迹::homingTurnRate)
      .Field("clone", &射弹移动轨迹::clone)
      .Field("rb", &射弹移动轨迹::rb)
      .Field("timer", &射弹移动轨迹::timer);
  t.Method("Reset", &射弹移动轨迹::Reset);
  t.Method("SetTrail", &射弹移动轨迹::SetTrail);
}

// ---------------------------------------------------------------- set-up

void 射弹移动轨迹::Awake() {
  BulletCode::Awake();
  engine::Rigidbody2D* body = GetComponent<engine::Rigidbody2D>();
  if (!body) body = gameObject()->AddComponent<engine::Rigidbody2D>();
  rb = body;
  body->SetGravityScale(0);
}

// Runs once the spawner has chosen the kind and the element (see the header).
void 射弹移动轨迹::Start() {
  engine::GameObject* controller = engine::FindWithTag("GameController");
  // The third entry becomes the ground mask; with fewer than three, the mask set earlier stays.
  if (GameState* gm = controller ? controller->GetComponent<GameState>() : nullptr)
    if (gm->colliders.size() > 2) bulletGround = gm->colliders[2];
  if (!bulletCollider) bulletCollider = GetComponent<engine::Collider2D>();
  anim = GetComponent<engine::Animator>();
  color = Mainbehavier::getcolorcode(CurrentElement);
  isactive = true;
  counttime = 0;
  if (tags == "Arrow") {
    SetTrail();
    gravity = kArrowGravity;
    // A hit budget of 0 becomes 2 for arrows; any other value stands.
    if (hitnum == 0) hitnum = kArrowMinimumHits;
  }
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->material()->SetColor("_Color", color);
  if (tags == "ChargeWindBullet") {
    if (FXManager* fx = FXManager::instance.Get()) fx->PlayFX(kWarmUpEffect, transform()->position(), gameObject());
    transform()->SetLocalScale({0, 0, 0});
  }
}

// ---------------------------------------------------------------- arming and aiming

void 射弹移动轨迹::setstatus(const std::string& t, float s, float strenght2, float direction2, Element el) {
  // The element goes into both CurrentElement and the hit record, so that the two agree.
  // `direction2` is the x part of the direction; y is 0.
  tags = t;
  speed = s;
  strength = strenght2;
  direction = {direction2, 0};
  CurrentElement = el;
  data.selfelement = el;
}

void 射弹移动轨迹::setstatus(const std::string& t, float s, float direction2) {
  tags = t;
  speed = s;
  direction = {direction2, 0};
}

void 射弹移动轨迹::setstatus(const std::string& t, float s, float direction2, Element el) {
  setstatus(t, s, direction2);
  CurrentElement = el;
  data.selfelement = el;
}

// Of these overloads, only this one sets the hit budget. An arrow given 0 still gets 2 in Start.
void 射弹移动轨迹::setstatus(const std::string& t, float s, float strenght2, float direction2, Element el, int hn) {
  setstatus(t, s, strenght2, direction2, el);
  hitnum = hn;
}

void 射弹移动轨迹::FaceAtAngle(float _angle) { transform()->SetRotation(engine::Quat::AngleZ(_angle)); }

// Only computes `angle`, aiming at the raised pivot; FaceAtAngle does the visible turn. A target 3
// to the right and 3 up, lift included, gives 45 degrees. A null target leaves the angle
// unchanged.
void 射弹移动轨迹::facetotarget(engine::GameObject* target1) {
  if (!target1) return;
  const engine::Vec3 here = transform()->position();
  const engine::Vec3 there = target1->transform()->position();
  const Mainbehavier* body = target1->GetComponent<Mainbehavier>();
  const float lift = body ? body->pivotadjust : 0;
  angle = std::atan2(there.y + lift - here.y, there.x - here.x) * engine::kRad2Deg;
}

// A null target or a rate of 0 turns homing off, and a negative rate becomes 0. The rate is in
// degrees per second.
void 射弹移动轨迹::SetHomingTarget(engine::Transform* newTarget, float turnRate) {
  homingTarget = newTarget;
  homingTurnRate = std::max(0.0f, turnRate);
}

// With counttime back at 0, the next normal step sets the launch velocity again, provided the
// projectile is still active.
void 射弹移动轨迹::Reset() {
  hitnum = 3;
  counttime = 0;
  ClearHits();
}

void 射弹移动轨迹::SetTrail() {
  auto* trail = GetComponent<engine::TrailRenderer>();
  if (!trail) trail = gameObject()->AddComponent<engine::TrailRenderer>();
  trail->SetEnabled(true);
}

void 射弹移动轨迹::startparticle() {
  if (engine::ParticleSystem* p = particle.Get()) {
    p->startColor = color;
    p->randomStartColor = false;
    p->material()->SetColor("_Color", Mainbehavier::getcolorcode(CurrentElement));
  }
  BulletCode::startparticle();
}

// ---------------------------------------------------------------- the physics step

void 射弹移动轨迹::FixedUpdate() {
  frame += 1;
  // Homing comes first so that a launch in this step already uses the new angle.
  UpdateHoming();
  RunKind();
}

float 射弹移动轨迹::Step() { return engine::Time::fixedDeltaTime(); }

engine::Vec2 射弹移动轨迹::Heading() const {
  const float a = angle * (engine::kPi / 180.0f);
  return {std::cos(a), std::sin(a)};
}

void 射弹移动轨迹::SetGravityScale(float s) {
  if (engine::Rigidbody2D* body = rb.Get()) body->SetGravityScale(s);
}

void 射弹移动轨迹::UpdateHoming() {
  engine::Transform* t = homingTarget.Get();
  if (!t || homingTurnRate <= 0) return;
  const engine::Vec2 to = t->position().xy() - transform()->position().xy();
  if (to.Length() <= 0.00001f) return;
  const engine::Vec2 wanted = to.Normalized();
  const engine::Vec2 heading = Heading();
  const float current = std::atan2(heading.y, heading.x);
  // The difference is then wrapped to the shorter way round: from 170 to -170 degrees it is -340,
  // which becomes +20.
  float turn = std::atan2(wanted.y, wanted.x) - current;
  while (turn > engine::kPi) turn -= 2 * engine::kPi;
  while (turn < -engine::kPi) turn += 2 * engine::kPi;
  // At 180 degrees per second and a step of 0.02 s, one step turns at most 3.6 degrees; a smaller
  // remainder is taken as it is, without overshoot.
  const float most = homingTurnRate * Step() * (engine::kPi / 180.0f);
  const float next = current + std::clamp(turn, -most, most);
  angle = next * engine::kRad2Deg;
  FaceAtAngle(angle);
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity(engine::Vec2{std::cos(next), std::sin(next)} * speed);
}

// ---------------------------------------------------------------- the common flight

void 射弹移动轨迹::normal() {
  if (!isactive) return;
  // The velocity is set only while the clock stands at 0, so gravity and homing can bend the path
  // later. The clock must advance after this test, or the launch would never happen.
  if (counttime == 0)
    if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity(Heading() * speed);
  counttime += Step();
  if (counttime > kFlightLifetime) Destroy();  // at the end of this step; the step goes on
  const bool hit = startattacking(damage, strength, CurrentElement);
  if (throughwall) {
    if (!hit) return;
  } else {
    // Tested even when the attack has hit, so that a hit and a landing in the same step still show
    // the ground effect.
    const bool landed = TouchesGround();
    if (!hit && !landed) return;
    if (landed) PlayNamedEffect(groundImpactFxName, 3);
  }
  EndFlight();
}

// The first sweep that hits or the ground ends the flight.
void 射弹移动轨迹::EndFlight() {
  if (tags == "震地") camerashake(3);
  engine::Animator* a = anim.Get();
  if (a) a->SetTrigger("Destroy");
  // With simulation off, physics no longer moves the body; clearing `isactive` makes later normal
  // steps return at once, so the flight ends only once.
  if (engine::Rigidbody2D* body = rb.Get()) body->SetSimulated(false);
  isactive = false;
  if (tags == "windrain") {
    camerashake(1);
    // Its animation ends it; without one it still goes when its flight time is up.
    if (!a) engine::Destroy(gameObject(), std::max(0.0f, kFlightLifetime - counttime));
    return;
  }
  // With an animator the object stays, so that the animation triggered above can play.
  if (!a) Destroy();
}

bool 射弹移动轨迹::TouchesGround() const {
  const engine::Collider2D* c = bulletCollider.Get();
  return c && c->IsTouchingLayers(bulletGround);
}
