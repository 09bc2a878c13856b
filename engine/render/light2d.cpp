/*
 * Turns a light into an ordinary sprite quad: the cookie supplies the texture and shape, while
 * colour, intensity and size adjust the result.
 */
#include "engine/render/light2d.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"

namespace engine {

VEL_REGISTER_COMPONENT(Light2D);

void Light2D::Reflect(TypeBuilder<Light2D>& t) {
  t.Field("color", &Light2D::color)
      .Field("intensity", &Light2D::intensity)
      .Field("size", &Light2D::size)
      .Field("lightCookieSprite", &Light2D::cookie_);
}

void Light2D::SetLightCookieSprite(std::shared_ptr<Sprite> s) {
  if (!s) {
    cookie_ = AssetRef<Sprite>();
    return;
  }
  // The name is copied first because moving `s` in the same call could leave it null before the
  // name is read.
  std::string n = s->name;
  cookie_ = AssetRef<Sprite>(std::move(s), std::move(n));
}

bool Light2D::BuildQuad(RenderQuad& out) {
  const Sprite* s = cookie_.Get();
  if (!s || !s->texture || intensity <= 0) return false;
  Color c = color;
  // Alpha 0.5 at intensity 3 gives 1.5, held to 1.
  c.a = std::clamp(c.a * intensity, 0.0f, 1.0f);
  out = SpriteQuad(*s, false, false, c);
  out.local = {out.local.x * size, out.local.y * size, out.local.z * size, out.local.w * size};
  return true;
}

}  // namespace engine
