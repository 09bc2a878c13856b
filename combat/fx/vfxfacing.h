// Turns a visual effect to the side its owner faces: each frame its "Direction" is the base
// direction's x, negated while the watched transform is mirrored (negative local x scale).
#pragma once

#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

class VFX自动调整朝向 : public engine::Component {
  VEL_COMPONENT(VFX自动调整朝向, engine::Component)

 public:
  engine::Ref<engine::VisualEffect> vfx;
  engine::Ref<engine::Transform> t;
  engine::Vec3 baseDirection{1, 0, 0};
  float facing = 1;

  void Awake() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<VFX自动调整朝向>& t);
};
