// Selvaran剑气特效, the sword-qi stream of the flying-sword hero's effects: sword-shaped particles born
// along a short line, all flying one way at one speed for a fixed distance, each with a fading
// trail, the whole stream fading in and out once over `visibilityDuration`. It configures the
// particle system beside it entirely from its own few fields (direction, rate, line length,
// distance, speed, size, trail), so an effect is tuned by these numbers alone.
//
// Lifecycle: when enabled it applies its settings, restarts the stream (prewarmed, so it starts
// full) and starts a fade pass at opacity 0; each frame it turns the flight direction by
// `rotationSpeed` and follows the opacity curve; at the end of the pass the stream goes on flying,
// drawn fully transparent. Disabled, the pass stops at opacity 0. The effect's spawner decides when
// the object goes.
//
// The opacity reaches every particle already born (the system's tint), the ones born from now on
// (the start colour) and the trails (the system's trail colour). Each stream has its own trail
// colour, so two streams never fight over one shared material's opacity.
//
// The trails are drawn in the particle system's own batch, textured by `trailSprite`.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/sprite.h"

namespace engine {
class ParticleSystem;
}

class Selvaran剑气特效 : public engine::Component {
  VEL_COMPONENT(Selvaran剑气特效, engine::Component)

 public:
  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<engine::ParticleSystem> ps;
  engine::AssetRef<engine::Sprite> trailSprite;
  float travelAngle = 0;           // degrees, 0 = +x, counter-clockwise
  float swordRotationOffset = 90;  // turns the sword picture along its flight
  float swordsPerSecond = 18;
  float spawnLineLength = 2;
  float travelDistance = 12;
  float speed = 18;
  float rotationSpeed = 0;  // degrees per second the flight direction turns
  engine::Vec2 sizeRange{0.18f, 0.28f};
  float visibilityDuration = 1.2f;
  // Opacity over one pass: keys (time 0..1, value) joined by flat-tangent (smooth) segments.
  std::vector<engine::Vec2> visibilityCurve{{0, 0}, {0.2f, 1}, {0.72f, 1}, {1, 0}};
  float trailLifetime = 0.12f;
  float trailWidth = 0.3f;
  float trailMinVertexDistance = 0.05f;
  bool isApplying = false;
  bool restartStreamNextUpdate = false;
  bool visibilityPlaying = false;
  float visibilityTime = 0;

  void ApplySettings();
  void RestartAndPlay();
  void SetVisibility(float alpha);
  [[nodiscard]] float GetCurrentTravelAngle() const;
  [[nodiscard]] float SwordFacingAngle() const { return swordRotationOffset + GetCurrentTravelAngle(); }
  [[nodiscard]] float FlightTime() const { return travelDistance / speed; }
  // The opacity curve at `u`; before the first key its value, after the last key its value.
  [[nodiscard]] static float EvaluateCurve(const std::vector<engine::Vec2>& keys, float u);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<Selvaran剑气特效>& t);

 private:
  void CacheComponents();
  void ClampSettings();
  void ConfigureMainAndEmitter();
  void ConfigureMovement();
  void ConfigureTrails();
  void SyncFlightDirection();
};
