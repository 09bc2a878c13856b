// Sets up the particle system on its object when it starts: start speed, size and colour as the
// scene says, and rotation over lifetime switched on with a constant 0 (particles keep their
// start rotation).
#pragma once

#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

class ParticleController : public engine::Component {
  VEL_COMPONENT(ParticleController, engine::Component)

 public:
  float particleSpeed = 5;
  float particleSize = 0.2f;
  engine::Color particleColor{1, 1, 1, 1};
  engine::Ref<engine::ParticleSystem> particleSystem;

  void Start() override;
  static void Reflect(engine::TypeBuilder<ParticleController>& t);
};

// A marker component of absorbing particle effects: no fields, no behaviour.
class Particle吸收 : public engine::Component {
  VEL_COMPONENT(Particle吸收, engine::Component)
};
