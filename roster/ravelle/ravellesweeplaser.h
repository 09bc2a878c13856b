// One beam of Ravelle启行's end skill: from the hero's muzzle to a tip that sweeps along a path,
// hitting each opponent the tip passes once, and revealing its rift behind the tip. The sweep runs
// on scaled time (slow motion slows it); the beam destroys itself 0.06 s after the sweep ends.
// It swells from nothing to `maxWidth` at mid-sweep and back, thin at the muzzle and full at the tip.
//
// A beam whose owner or origin is gone does nothing more. The rift is a weak reference: a rift that
// destroyed itself meanwhile is no longer revealed.
#pragma once

#include <memory>
#include <set>

#include "engine/core/scene.h"

namespace engine {
class LineRenderer;
class Material;
class Collider2D;
}  // namespace engine

class Controlable;
class RavelleRift;

class RavelleSweepLaser : public engine::Component {
  VEL_COMPONENT(RavelleSweepLaser, engine::Component)

 public:
  static constexpr float kHitRadius = 0.45f;
  static constexpr float kMuzzleWidth = 0.08f;  // the width at the muzzle, as a share of the tip's

  float maxWidth = 0.5f;
  float slowStartAcceleration = 3;
  engine::Ref<Controlable> owner;
  engine::Ref<engine::Transform> origin;
  engine::Ref<RavelleRift> rift;
  engine::Ref<engine::LineRenderer> line;
  std::shared_ptr<engine::Material> runtimeMaterial;
  engine::Vec2 pathStart, pathEnd, previousTip;
  float sweepDuration = 0.01f;
  float damageMultiplier = 0;
  float elapsed = 0;
  bool finished = false;
  bool useSlowStart = false;
  std::set<uint64_t> hitTargets;
  float widthMultiplier = 0;

  void Configure(Controlable* source, engine::Transform* beamOrigin, engine::Vec2 endpointStart, engine::Vec2 endpointEnd,
                 RavelleRift* linkedRift, float duration, float linkedDamageMultiplier, bool slowStart);
  // The share of the path the tip has covered at share `u` of the sweep time.
  [[nodiscard]] float Progress(float u) const;

  void Update() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<RavelleSweepLaser>& t);

 private:
  void InitializeLine();
  void UpdateVisual(engine::Vec2 tip);
  void DamageAlongSweep(engine::Vec2 from, engine::Vec2 to);
  void TryDamage(engine::Collider2D* hit);
};
