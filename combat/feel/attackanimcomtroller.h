// Keeps the 2D light of an attack effect shaped like the effect's current frame: each `trigger`
// (raised by the effect clip's events) copies the sprite renderer's sprite into the light's cookie,
// so the glow follows the slash as it sweeps.
//
// Lifecycle: `s` comes from scene data (the renderer whose sprite is copied); Start finds the light
// on the same object. Without a light, or while the renderer shows no sprite, a trigger does nothing.
#pragma once

#include <memory>

#include "engine/core/scene.h"

namespace engine {
class Light2D;
class Sprite;
class SpriteRenderer;
}  // namespace engine

class Attackanimcomtroller : public engine::Component {
  VEL_COMPONENT(Attackanimcomtroller, engine::Component)

 public:
  engine::Ref<engine::SpriteRenderer> s;
  engine::Ref<engine::Light2D> _light2D;

  void trigger();
  void UpdateCookieSprite(std::shared_ptr<engine::Sprite> sprite);

  void Start() override;
  static void Reflect(engine::TypeBuilder<Attackanimcomtroller>& t);
};
