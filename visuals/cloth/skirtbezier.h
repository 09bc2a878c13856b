// A cloth line (a cape's edge, a skirt's hem) drawn by the own line renderer along a chain of
// Bézier curves through control transforms, from the waist down. A control that has got further
// than `maxSegmentLength` from the one before it is pulled back first, and a wave that grows from
// nothing at the waist to full strength at the hem runs across the line.
//
// Lifecycle: Start takes the own line renderer; every frame after animation (so the controls are
// where this frame's pose put them) it rewrites the line's `resolution` points. The controls'
// local positions are used, so the line renderer draws in local space. Fewer than two controls
// draw nothing new.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"

class SkirtBezier : public engine::Component {
  VEL_COMPONENT(SkirtBezier, engine::Component)

 public:
  std::vector<engine::Ref<engine::Transform>> segments;  // the controls, from the waist
  int resolution = 20;
  float maxSegmentLength = 0.5f;
  engine::Vec3 windDirection{1, 0, 0};
  float windStrength = 0.5f;
  float windFrequency = 2;
  bool enableWind = true;
  engine::Ref<engine::LineRenderer> lineRenderer;

  // The point at t in [0, 1] along the chain: a line for two controls, one quadratic curve for
  // three, cubic pieces of four controls each (the last one padded with the last control) beyond.
  [[nodiscard]] engine::Vec3 GetPointOnMultiSegmentBezier(float t) const;
  [[nodiscard]] static engine::Vec3 CalculateQuadraticBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);
  [[nodiscard]] static engine::Vec3 CalculateCubicBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2,
                                                              engine::Vec3 p3);
  // The wave's offset at t: across the wind (along x for a vertical wind, else along y).
  [[nodiscard]] engine::Vec3 ApplyWindEffect(float t, engine::Vec3 position) const;

  void Start() override;
  void LateUpdate() override;
  static void Reflect(engine::TypeBuilder<SkirtBezier>& t);

 private:
  void LimitSegmentLengths();
  mutable std::vector<engine::Vec3> controls_;  // this frame's local positions, reused
};
