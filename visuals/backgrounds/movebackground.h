// A background that drifts along x at `speed` units per second of scaled time and jumps back to
// `PontoOriginal` once it is at or left of `PontoDeDestino`: with a negative speed and the
// destination left of the start, an endless leftward drift (clouds). The jump is tested from above
// only, so a layer drifting right never jumps back.
//
// The x is the layer's own, in its parent's space (the world's for a layer at the top): a drift
// placed inside a parallax layer keeps drifting over the same stretch of it however far the
// camera has taken that layer.
#pragma once

#include "engine/core/scene.h"

class MoveBackground : public engine::Component {
  VEL_COMPONENT(MoveBackground, engine::Component)

 public:
  float speed = 0;
  float PontoDeDestino = 0;
  float PontoOriginal = 0;
  float x = 0;  // the layer's local x this frame

  void Update() override;
  static void Reflect(engine::TypeBuilder<MoveBackground>& t);
};
