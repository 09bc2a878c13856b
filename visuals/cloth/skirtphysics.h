// A skirt of spring-driven segments: at start it hangs `segmentCount` copies of its own sprite
// under itself (fading from alpha 0.6 to 0.3, narrowing from width 1 to `trailWidth`) and hides its
// own sprite; each frame every segment springs towards a point below the one above it, damped,
// pulled down harder the lower it hangs, swaying sideways, and optionally snapped to the pixel grid.
//
// Lifecycle: the segments are children made in Start and kept in `segments` (handles: a segment
// destroyed by someone else is skipped). Runs on scaled time, so a paused game freezes the skirt.
#pragma once

#include <vector>

#include "engine/core/scene.h"

class SkirtPhysics : public engine::Component {
  VEL_COMPONENT(SkirtPhysics, engine::Component)

 public:
  struct SkirtSegment {
    engine::Ref<engine::Transform> transform;
    engine::Vec3 velocity;
    engine::Vec3 targetPosition;  // where the segment was made
    float width = 1;              // its x scale when made
  };

  int segmentCount = 8;
  float segmentSpacing = 0.1f;
  float trailWidth = 0.8f;
  float gravity = 9.8f;
  float stiffness = 100;
  float damping = 5;
  float pixelSize = 0.0625f;
  bool snapToPixelGrid = true;

  std::vector<SkirtSegment> segments;

  void InitializeSkirt();
  void UpdatePhysics();
  // x and y onto the nearest multiples of `pixelSize` (halves to the even multiple); z kept.
  [[nodiscard]] engine::Vec3 SnapToPixelGrid(engine::Vec3 p) const;

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<SkirtPhysics>& t);
};
