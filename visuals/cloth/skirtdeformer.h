// Feeds a skirt shader the world positions of four control transforms ("_P0".."_P3", as x, y, z,
// 0) in its sprite's own material each frame; the shader bends the sprite between them. A missing
// control leaves its value as it was.
#pragma once

#include <memory>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

class SkirtDeformer : public engine::Component {
  VEL_COMPONENT(SkirtDeformer, engine::Component)

 public:
  engine::Ref<engine::Transform> p0, p1, p2, p3;
  engine::Ref<engine::SpriteRenderer> sr;
  std::shared_ptr<engine::Material> mat;

  void Awake() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<SkirtDeformer>& t);
};
