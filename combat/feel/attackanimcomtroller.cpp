/*
 * Hands the sprite on show to the Light2D that Start looked up; the cookie then stays as it is
 * until the next trigger.
 */
#include "combat/feel/attackanimcomtroller.h"

#include "engine/render/light2d.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(Attackanimcomtroller);

void Attackanimcomtroller::Reflect(engine::TypeBuilder<Attackanimcomtroller>& t) {
  t.Field("s", &Attackanimcomtroller::s);
  t.Method("trigger", &Attackanimcomtroller::trigger);
}

void Attackanimcomtroller::Start() { _light2D = GetComponent<engine::Light2D>(); }

void Attackanimcomtroller::trigger() {
  if (!_light2D) return;
  // The renderer on this object is the one whose frame the light follows.
  auto* own = GetComponent<engine::SpriteRenderer>();
  if (!own || !own->sprite()) return;
  // A set `s` takes precedence; otherwise the sprite comes from the renderer on this object, whose
  // own sprite must exist in either case.
  engine::SpriteRenderer* from = s ? s.Get() : own;
  UpdateCookieSprite(from->spriteShared());
}

void Attackanimcomtroller::UpdateCookieSprite(std::shared_ptr<engine::Sprite> sprite) {
  if (engine::Light2D* light = _light2D.Get()) light->SetLightCookieSprite(std::move(sprite));
}
