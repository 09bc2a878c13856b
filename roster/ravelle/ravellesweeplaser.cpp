/*
 * Moves a beam's tip along a straight path and turns each frame's step into damage, a redrawn
 * two-point line and a reveal of the linked rift. Configure must run before Update, which does
 * nothing without an owner and origin. Update eases the elapsed time through Progress and hands
 * the same value to the tip and the rift, so the crack keeps up with the beam. The beam only
 * reveals the rift and never blows it up.
 */
#include "roster/ravelle/ravellesweeplaser.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/kit/controlable.h"
#include "roster/ravelle/endskillstrike.h"
#include "roster/ravelle/ravellerift.h"

VEL_REGISTER_COMPONENT(RavelleSweepLaser);

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDestroyAfter = 0.06f;
constexpr float kSameSpot = 0.0001f;  // squared distance under which the tip has not moved
constexpr int kSortingAboveOwner = 40;
constexpr float kWidthExponent = 0.65f;

}  // namespace

void RavelleSweepLaser::Reflect(engine::TypeBuilder<RavelleSweepLaser>& t) {
  using L = RavelleSweepLaser;
  t.Field("maxWidth", &L::maxWidth)
      .Field("slowStartAcceleration", &L::slowStartAcceleration)
      .Field("sweepDuration", &L::sweepDuration)
      .Field("damageMultiplier", &L::damageMultiplier)
      .Field("elapsed", &L::elapsed)
      .Field("finished", &L::finished)
      .Field("useSlowStart", &L::useSlowStart);
}

// The owner is stored before InitializeLine, which reads its sprite's sorting, and previousTip
// starts at the path's start so that the first damage step begins there. The floor on the duration
// keeps Update from dividing by zero.
void RavelleSweepLaser::Configure(Controlable* source, engine::Transform* beamOrigin, engine::Vec2 endpointStart,
                                  engine::Vec2 endpointEnd, RavelleRift* linkedRift, float duration,
                                  float linkedDamageMultiplier, bool slowStart) {
  owner = source;
  origin = beamOrigin;
  rift = linkedRift;
  pathStart = endpointStart;
  pathEnd = endpointEnd;
  damageMultiplier = linkedDamageMultiplier;
  useSlowStart = slowStart;
  previousTip = endpointStart;
  sweepDuration = std::max(duration, 0.01f);
  InitializeLine();
  UpdateVisual(endpointStart);
}

// Slow start raises u to a power, otherwise the tip starts fast and eases out: at u 0.5 the
// default power of 3 gives 0.125, the other curve 0.75. Both reach exactly 1 at u 1.
float RavelleSweepLaser::Progress(float u) const {
  u = std::clamp(u, 0.0f, 1.0f);
  if (useSlowStart) return std::pow(u, std::max(slowStartAcceleration, 1.0f));
  return 1 - (1 - u) * (1 - u);
}

// Thin at the muzzle, full at the tip; the width itself follows the sweep (widthMultiplier).
void RavelleSweepLaser::InitializeLine() {
  auto* l = GetComponent<engine::LineRenderer>();
  if (!l) l = gameObject()->AddComponent<engine::LineRenderer>();
  line = l;
  if (auto shader = engine::Shader::Find("Sprites/Default")) {
    runtimeMaterial = std::make_shared<engine::Material>(shader, "RavelleSweepLaser");
    l->SetMaterial(runtimeMaterial);
  }
  l->useWorldSpace = true;
  l->SetPositionCount(2);
  widthMultiplier = 0;
  l->startWidth = l->endWidth = 0;
  l->startColor = {1, 0.25f, 0.05f, 1};
  l->endColor = {1, 0.9f, 0.35f, 0.95f};
  const Controlable* body = owner.Get();
  const auto* sprite = body ? body->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (sprite) {
    l->sortingLayerName = sprite->sortingLayerName;
    l->sortingOrder = sprite->sortingOrder + kSortingAboveOwner;
  } else {
    l->sortingOrder = kSortingAboveOwner;
  }
}

void RavelleSweepLaser::UpdateVisual(engine::Vec2 tip) {
  engine::LineRenderer* l = line.Get();
  if (!l) return;
  const engine::Transform* from = origin.Get();
  l->SetPosition(0, from ? from->position() : transform()->position());
  l->SetPosition(1, {tip.x, tip.y, 0});
}

void RavelleSweepLaser::Update() {
  if (finished || !owner || !origin) return;
  elapsed += engine::Time::deltaTime();
  const float u = std::clamp(elapsed / sweepDuration, 0.0f, 1.0f);
  const float progress = Progress(u);
  const engine::Vec2 tip = pathStart + (pathEnd - pathStart) * std::clamp(progress, 0.0f, 1.0f);
  // Must run before previousTip is overwritten, or the step would have no length.
  DamageAlongSweep(previousTip, tip);
  previousTip = tip;
  UpdateVisual(tip);
  // Follows raw time, not eased progress, so the peak is at half the duration. At u 0.1 the sine
  // is 0.309 and the width about 0.47 of maxWidth. The inner floor matters at u 1, where rounding
  // can make the sine slightly negative and pow would return NaN.
  widthMultiplier = std::pow(std::max(std::sin(u * kPi), 0.0f), kWidthExponent) * std::max(maxWidth, 0.0f);
  if (engine::LineRenderer* l = line.Get()) {
    l->startWidth = kMuzzleWidth * widthMultiplier;
    l->endWidth = widthMultiplier;
  }
  if (RavelleRift* r = rift.Get()) r->Reveal(progress);
  if (u >= 1) {
    // Stops further updates during the short delay before the object is destroyed.
    finished = true;
    engine::Destroy(gameObject(), kDestroyAfter);
  }
}

// Sweeps a circle from the last tip to the new one, so a fast beam does not skip opponents between
// frames. A step of 0.01 units or less has no usable direction and gets a plain overlap test
// instead.
void RavelleSweepLaser::DamageAlongSweep(engine::Vec2 from, engine::Vec2 to) {
  const engine::Vec2 d = to - from;
  if (d.x * d.x + d.y * d.y <= kSameSpot) {
    for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(to, kHitRadius)) TryDamage(c);
    return;
  }
  const float distance = d.Length();
  for (const engine::RaycastHit2D& hit : engine::Physics2D::CircleCastAll(from, kHitRadius, d / distance, distance))
    TryDamage(hit.collider);
}

void RavelleSweepLaser::TryDamage(engine::Collider2D* hit) {
  Controlable* body = owner.Get();
  if (!hit || !body || hit->gameObject()->tag() != body->Enemy) return;
  Mainbehavier* target = hit->gameObject()->GetComponentInParent<Mainbehavier>();
  // The set lasts as long as the beam, so an opponent touched on several frames or through several
  // colliders is struck once.
  if (!target || !hitTargets.insert(static_cast<uint64_t>(target->GetInstanceID())).second) return;
  EndSkillStrike(*body, *target, gameObject(), damageMultiplier, 2, 1, Mainbehavier::hitmode::q轻击);
}

void RavelleSweepLaser::OnDestroy() { runtimeMaterial.reset(); }
