// A skirt of point transforms given in the scene, moved by Verlet integration: each free point
// keeps its last step's motion (damped), falls with `gravity`, and is pushed back along x against
// the root's own motion, so a hem trails behind a body that sets off or turns. One pass of
// distance constraints then pulls each link towards `segmentLength`. Locked points (the waist) are
// held by their transforms and never moved.
//
// The free points may hang under the body (a template keeps them with their hero, so they go
// when it is switched out or destroyed) but the body does not carry them: each frame they start
// where the last frame's simulation left them. A carried point would count the body's motion twice
// and fly ahead of it. A root that jumps further than a step could take (a respawn, a hero switched
// in) takes its hem along and lets it settle from there.
//
// Lifecycle: Start (and every re-enable) records every point's position as its previous one. A
// frame of no scaled time (the game paused) moves nothing; two points at one place leave their
// link alone: both would divide by zero and spoil the points for good.
#pragma once

#include <vector>

#include "engine/core/scene.h"

class SkirtVerlet : public engine::Component {
  VEL_COMPONENT(SkirtVerlet, engine::Component)

 public:
  struct VerletPoint {
    engine::Ref<engine::Transform> transform;
    engine::Vec3 prevPos;
    bool locked = false;
    static void Reflect(engine::RecordBuilder<VerletPoint>& b);
  };

  std::vector<VerletPoint> points;
  float stiffness = 0.2f;
  float gravity = -10;
  float damping = 0.99f;
  float segmentLength = 0.2f;
  engine::Vec3 lastRootPos;

  void Simulate();
  void ApplyConstraints();

  void OnEnable() override;
  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<SkirtVerlet>& t);

 private:
  void Seat();
  void Release();  // puts the free points back where the simulation left them
  void Remember();
  std::vector<engine::Vec3> placed_;
};
