// A platform that heroes stand on, jump up through from below and drop through on request. The
// one-way behaviour is the platform effector's (engine physics): it holds bodies from above for the
// layers of its collider mask. This component adds the drop-through request, which swaps the
// effector's mask to `layerAfter` for 0.4 s of game time so that the hero on it falls through, and
// the sorting rule that draws the platform's sprite in front (order 100) while a hero stands on it
// and behind (order 0) from 0.17 s after the last one left.
//
// The hero bodies find a platform by the tag "OneWay" on contact, write `player` while they stand on
// it (and clear it when they leave), and call `through` in every frame while the drop input is held.
//
// Requests overlap: every `through` starts its own 0.4 s routine, and the mask goes back to `layerI`
// only when the last running request ends, so a hero holding the drop input never meets a frame of
// the holding mask halfway through the platform. Deactivating the platform stops its requests and
// puts the holding mask back.
//
// Warning: hero bodies have a field named `OneWayPlatform`; inside them write `::OneWayPlatform`.
#pragma once

#include "engine/core/scene.h"
#include "heroes/services/platform.h"

namespace engine {
class PlatformEffector2D;
class SpriteRenderer;
}  // namespace engine

// The hero bodies reach it through DropThroughPlatform.
class OneWayPlatform : public engine::Component, public DropThroughPlatform {
  VEL_COMPONENT(OneWayPlatform, engine::Component)

 public:
  static constexpr float kDropTime = 0.4f;      // game seconds a request lets bodies through
  static constexpr float kBehindAfter = 0.17f;  // seconds after the last rider left
  static constexpr int kFrontOrder = 100;
  static constexpr int kBehindOrder = 0;

  // --- fields, in declaration order
  engine::LayerMask layerI;      // the effector's normal collider mask
  engine::LayerMask layerAfter;  // its mask while a hero drops (the layers still held)
  engine::Ref<engine::GameObject> player;    // the hero standing on it; written by the hero bodies
  engine::Ref<engine::GameObject> platform;  // the object whose sprite draws the platform
  float count = 0;  // seconds since the platform was last occupied

  // A drop-through request: the mask is `layerAfter` from now until 0.4 s after the last request.
  void through() override;
  // DropThroughPlatform: `player`.
  [[nodiscard]] engine::GameObject* Rider() const override { return player.Get(); }
  void SetRider(engine::GameObject* hero) override { player = hero; }
  engine::Routine Disable();
  // The holding mask at once (for an animation or scene event).
  void resetcoll();
  // Requests running now (engine and tests).
  [[nodiscard]] int pendingDrops() const { return pendingDrops_; }

  void Update() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<OneWayPlatform>& t);

 private:
  [[nodiscard]] engine::PlatformEffector2D* Effector() const;
  void SetOrder(int order) const;

  int pendingDrops_ = 0;
};
