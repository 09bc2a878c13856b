// The fall of a creature: once its body is dead (its animator stops with the death), this steps the
// sprite through `frames` at `frameRate` and holds the last, while the body dissolves.
//
// Lifecycle: each frame step; nothing without a body and a sprite renderer on the same object.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/sprite.h"

class DeathPose : public engine::Component {
  VEL_COMPONENT(DeathPose, engine::Component)

 public:
  std::vector<engine::AssetRef<engine::Sprite>> frames;
  float frameRate = 10;
  float elapsed = 0;  // seconds since the body fell

  void Update() override;

  static void Reflect(engine::TypeBuilder<DeathPose>& t);
};
