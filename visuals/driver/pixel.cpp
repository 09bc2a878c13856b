/*
 * Writes texture size, signed angle and pivot into a sprite's material, reading the current sprite
 * anew each frame so that a sprite changed by an animation gets through.
 */
#include "visuals/driver/pixel.h"

VEL_REGISTER_COMPONENT(pixel);

void pixel::Reflect(engine::TypeBuilder<pixel>& t) { t.Field("textureSize", &pixel::textureSize); }

void pixel::Awake() {
  engine::SpriteRenderer* r = GetComponent<engine::SpriteRenderer>();
  _sprite = r;
  if (r) material = r->material();
}

float pixel::GetTotalRotationZ() const {
  float product = 1;
  for (const engine::GameObject* o = gameObject(); o; o = o->parent()) product *= o->transform()->localScale().x;
  // Just the sign of the product counts: two mirrored levels cancel out, and a zero scale reads as
  // mirrored.
  return product > 0 ? -1.0f : 1.0f;
}

void pixel::Update() {
  engine::SpriteRenderer* r = _sprite.Get();
  if (!gameObject()->activeSelf() || !r || !r->sprite()) return;
  _s = r->spriteShared();
  texture = _s->texture;
  // The texture is tested before its size is read, and `material` stays null when Awake found no
  // renderer.
  if (!texture || !material) return;
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  textureSize = {w, h};
  material->SetVector("_Unit", {w, h, 0, 0});
  material->SetFloat("_Angle", GetTotalRotationZ() * transform()->eulerAngles().z);
  // In the uvs the sprite is drawn with, so the shader can measure texels from the pivot.
  const engine::Vec2 pivot = _s->PivotUv();
  material->SetVector("_Pivot", {pivot.x, pivot.y, 0, 0});
}
