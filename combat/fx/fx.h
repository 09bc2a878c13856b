// The behaviour of a spawned effect, chosen by `_type`:
//   coin       flies off on a random heading, steers for 0.1 s, then homes on the hero (the
//              object tagged "Player") and is gone on arrival, from 1 s on;
//   lockUI     a target-lock marker that sits on its target's main body at half its scale and
//              hides itself (it is reused, not destroyed) while its owner is missing or inactive;
//   ShockWave  a screen wave whose material's "_WaveDistanceFromCenter" grows with its age and
//              whose "_Size" (strength) fades after 0.35 s; gone when the strength is spent;
//   WarmUpFX   stays on its owner (a projectile warming up), gone with it;
//   Burst      gone after 0.5 s;
//   Following  a child of its owner: the spawn position is its offset from the owner.
// Ages count scaled frame time, so a hit-stop or a pause holds every effect.
//
// Lifecycle: the effect service sets `Owner` right after spawning, before the effect starts; the
// per-kind set-up runs once at start.
//
// Warning: `Target` (the marked creature) and `target` (the coin's destination) differ only by case.
#pragma once

#include <memory>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

class FX : public engine::Component {
  VEL_COMPONENT(FX, engine::Component)

 public:
  enum class Type { coin = 0, lockUI = 1, ShockWave = 2, WarmUpFX = 3, Burst = 4, Following = 5 };

  engine::Ref<engine::GameObject> Target;
  engine::Ref<engine::GameObject> Owner;
  Type _type = Type::coin;
  float speed = 0;
  float arc = 0;    // radians
  float angle = 0;  // degrees
  float _shockWaveTime = 0;
  float _shockWaveStrength = 0;
  float frame = 0;
  engine::Vec2 velocity;
  engine::Vec2 velocitspeed;
  engine::Ref<engine::Transform> Tposition;
  engine::Ref<engine::GameObject> target;
  std::shared_ptr<engine::Material> _material;
  static inline const int _waveDistanceFromCenter = engine::Shader::PropertyToID("_WaveDistanceFromCenter");
  static inline const int shockWaveStrength = engine::Shader::PropertyToID("_Size");

  void setTarget(engine::GameObject* T);
  void setOwner(engine::GameObject* T) { Owner = T; }
  void setforce(float x, float y) { velocity = {x, y}; }
  void moveto(float speed, float direction);
  void force(float speed);
  void move();

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<FX>& t);

 private:
  void StartCoin();
  void StepCoin(float dt);
  void StepLockUI();
  void StepShockWave(float dt);
};

VEL_ENUM(FX::Type, {"coin", 0}, {"lockUI", 1}, {"ShockWave", 2}, {"WarmUpFX", 3}, {"Burst", 4}, {"Following", 5});
