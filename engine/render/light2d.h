// A 2D light: a glow drawn over the scene in the light's colour, shaped by its cookie sprite (the
// sprite's alpha is the light's shape; without a cookie it draws nothing). It is a renderer of its
// own, sorted like any other, so an effect can put its light just above or below its sprite.
// Intensity scales the colour's alpha (clamped to 1); `size` spreads the glow beyond the cookie.
//
// The cookie is public: effects that animate set it every frame from their sprite renderer.
#pragma once

#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class Light2D : public Renderer {
  VEL_COMPONENT(Light2D, Renderer)

 public:
  Color color = Color::White();
  float intensity = 1;
  float size = 1;  // the cookie's size as a multiple of its sprite, about the sprite's pivot

  [[nodiscard]] const Sprite* lightCookieSprite() const { return cookie_.Get(); }
  // nullptr clears the cookie (the light then draws nothing).
  void SetLightCookieSprite(std::shared_ptr<Sprite> s);
  void SetLightCookieSprite(const AssetRef<Sprite>& s) { cookie_ = s; }

  [[nodiscard]] bool HasContent() const override { return cookie_.Get() != nullptr && intensity > 0; }
  bool BuildQuad(RenderQuad& out) override;

  static void Reflect(TypeBuilder<Light2D>& t);

 private:
  AssetRef<Sprite> cookie_;
};

}  // namespace engine
