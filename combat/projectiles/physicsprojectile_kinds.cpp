// The kinds of 射弹移动轨迹, tested in this order each physics step: the arrow rain and the
// standing area end the step; every other kind reaches the common flight or the meteor.
#include <cmath>

#include "combat/projectiles/physicsprojectile.h"
#include "engine/core/random.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/trail_renderer.h"

namespace {
constexpr float kLongLifetime = 20;       // the budget-kinds' own check (the flight ends first)
constexpr float kArrowGravityScale = 5;
constexpr int kChargeHoldSteps = 15;
constexpr float kChargeTopSpeed = 70;
constexpr float kChargeAcceleration = 5;  // speed per second
constexpr float kChargeGrowth = 0.2f;     // of the way to full size, per step
constexpr float kStandingBudget = 10;
constexpr float kRainReach = 100;
constexpr float kRainFirstArrow = 0.08f;
constexpr float kRainArrowSpeed = 50;
constexpr int kMeteorBudget = 200;
constexpr float kMeteorRadius = 30;
constexpr float kMeteorPulse = 0.1f;
}  // namespace

void 射弹移动轨迹::RunKind() {
  if (tags == "PeloriaArrow") {
    ArrowRain();
    return;
  }
  if (tags == "Arrow") {
    SetGravityScale(kArrowGravityScale);
    if (counttime > kLongLifetime || hitnum <= 0) Destroy();
    normal();
  } else if (tags == "MagicBullet") {
    SetGravityScale(0);
    SweepWithRecord();
    if (counttime > kLongLifetime || hitnum <= 0) Destroy();
    normal();
  } else if (tags == "持续攻击") {
    hitnum = static_cast<int>(kStandingBudget);
    counttime += Step();
    SweepWithRecord();
    if (counttime > Attackcd) {
      ClearHits();
      counttime = 0;
    }
  } else if (tags == " ") {
    SweepWithRecord();
    if (counttime > kFlightLifetime) Destroy();
    normal();
  } else if (tags == "ChargeWindBullet") {
    ChargeWind();
  } else if (tags == "大陨石") {
    Meteor();
  } else {
    normal();
  }
}

// One nearest-first sweep with the record's own damage and knockback.
void 射弹移动轨迹::SweepWithRecord() { startattacking(data.selfdamage, data.selfstrength, CurrentElement); }

void 射弹移动轨迹::ChargeWind() {
  SetGravityScale(0);
  if (frame <= kChargeHoldSteps) return;
  if (speed <= kChargeTopSpeed) {
    counttime = 0;  // the lifetime counts only at full speed; the velocity is set anew each step
    speed += kChargeAcceleration * Step();
    const engine::Vec3 s = transform()->localScale();
    transform()->SetLocalScale({s.x + (1 - s.x) * kChargeGrowth, s.y + (1 - s.y) * kChargeGrowth, 0});
  }
  if (counttime > kLongLifetime || hitnum <= 0) Destroy();
  normal();
}

// ---------------------------------------------------------------- the arrow rain

void 射弹移动轨迹::ArrowRain() {
  if (counttime == 0) {
    CollectTagged(enemytag, candidates_);
    target = ReturnNearestFacingTarget(candidates_, kRainReach);
    if (engine::GameObject* t = target.Get()) transform()->SetPosition(t->transform()->position());
    const engine::Vec3 p = transform()->position();
    transform()->SetPosition({p.x - 2 * direction.x, p.y + 7, p.z});
    frame = 0;
    if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->SetEnabled(false);
  }
  if (counttime >= kRainFirstArrow && static_cast<int>(frame) % 2 == 0) DropRainArrow();
  if (counttime >= kRainLifetime) Destroy();
  counttime += Step();
}

// The rain owns its arrows and carries no hero body: their hits are not reported to the hero.
void 射弹移动轨迹::DropRainArrow() {
  if (clone.empty() || !clone[0]) return;
  engine::InstantiateParams p;
  p.position = transform()->position();
  engine::GameObject* o = engine::Instantiate(clone[0], p);
  auto* arrow = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!arrow) return;
  arrow->setattribute(data.selfdamage, enemytag, gameObject()->name(), gameObject());
  arrow->setstatus("Arrow", kRainArrowSpeed, data.selfstrength, direction.x, CurrentElement);
  const float a = 270 + 10 * direction.x, b = 270 + 30 * direction.x;
  arrow->angle = engine::Random::Range(std::min(a, b), std::max(a, b));
  arrow->color = Mainbehavier::getcolorcode(CurrentElement);
  const engine::Vec3 at = o->transform()->position();
  o->transform()->SetPosition({at.x + engine::Random::Range(-2.0f, 2.0f), at.y, at.z});
}

// ---------------------------------------------------------------- the big meteor

void 射弹移动轨迹::Meteor() {
  if (!isactive) return;
  if (counttime == 0)
    if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity(Heading() * speed);
  counttime += Step();
  if (counttime > kFlightLifetime) Destroy();
  if (!TouchesGround()) return;
  hitnum = kMeteorBudget;
  if (auto* circle = GetComponent<engine::CircleCollider2D>()) circle->SetRadius(kMeteorRadius);
  StartRoutine(enumerator());
}

// Waits in game time. Switching the simulation off first ends the ground contact, so the landing
// starts this routine once.
engine::Routine 射弹移动轨迹::enumerator() {
  if (engine::Rigidbody2D* body = rb.Get()) body->SetSimulated(false);
  timer = 0;
  startparticle();
  while (timer < kMeteorPulseTime) {
    ClearHits();
    setattribute(damage, strength, CurrentElement);
    AOEattack();
    camerashake(10);
    timer += kMeteorPulse;
    co_await engine::WaitSeconds(kMeteorPulse);
  }
  Destroy();
}
