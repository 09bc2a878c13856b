/*
 * Copies the scene's speed, size and colour into the particle system on the same object once, at
 * start, so a later change to these fields does not reach the particles.
 */
#include "combat/fx/particlecontroller.h"

VEL_REGISTER_COMPONENT(ParticleController);
VEL_REGISTER_COMPONENT(Particle吸收);

void ParticleController::Reflect(engine::TypeBuilder<ParticleController>& t) {
  t.Field("particleSpeed", &ParticleController::particleSpeed)
      .Field("particleSize", &ParticleController::particleSize)
      .Field("particleColor", &ParticleController::particleColor);
}

void ParticleController::Start() {
  particleSystem = GetComponent<engine::ParticleSystem>();
  engine::ParticleSystem* ps = particleSystem.Get();
  // An object without a particle system is left as it is.
  if (!ps) return;
  ps->startSpeed = particleSpeed;
  ps->startSize = particleSize;
  ps->startColor = particleColor;
  ps->randomStartColor = false;
  ps->rotationOverLifetimeEnabled = true;
  ps->rotationOverLifetime = 0;
}
