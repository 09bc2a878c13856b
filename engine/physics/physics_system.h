// The engine system named "physics": steps the active scene's physics world in every fixed step
// (after FixedUpdate and the fixed-step routines), then raises the contact callbacks, and tears the
// per-scene worlds down when their scenes unload. Physics components register it on first Awake.
#pragma once

#include "engine/core/world.h"

namespace engine {

class PhysicsSystem final : public EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "physics"; }
  void FixedStep() override;
  // After the frame step: bodies that interpolate show their pose between steps.
  void Animate() override;
  void SceneUnloading(Scene* scene) override;
  void Reset() override;

  // Fixed steps run so far (tests and benchmarks check the step count).
  [[nodiscard]] int64_t stepCount() const { return stepCount_; }

 private:
  int64_t stepCount_ = 0;
};

// Registers the physics system with the World if it is not there yet.
PhysicsSystem* EnsurePhysicsSystem();

}  // namespace engine
