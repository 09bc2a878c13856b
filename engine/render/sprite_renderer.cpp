/*
 * Turns a sprite, its flips and its tint into one textured quad in local units, and measures that
 * quad in world space. BuildQuad and WorldBounds both go through SpriteQuad, so the drawn quad and
 * the measured box mirror about the pivot in the same way.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/render/texture.h"

namespace engine {

VEL_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite_)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> s) {
  if (!s) {
    sprite_ = AssetRef<Sprite>();
    return;
  }
  const std::string& n = s->name;
  sprite_.Assign(s, n);
}

RenderQuad SpriteQuad(const Sprite& s, bool flipX, bool flipY, Color color) {
  RenderQuad q;
  q.texture = s.texture.get();
  q.local = s.LocalBounds();
  q.uv = s.UvRect();
  q.color = color;
  if (flipX) {
    // The edges swap places as they are negated, which keeps min below max: x from -0.25 to 0.75
    // becomes -0.75 to 0.25. Swapping u then mirrors the picture inside the moved rectangle.
    q.local = {-q.local.z, q.local.y, -q.local.x, q.local.w};
    std::swap(q.uv.x, q.uv.z);
  }
  if (flipY) {
    q.local = {q.local.x, -q.local.w, q.local.z, -q.local.y};
    std::swap(q.uv.y, q.uv.w);
  }
  return q;
}

bool SpriteRenderer::BuildQuad(RenderQuad& out) {
  const Sprite* s = sprite();
  if (!s || !s->texture) return false;
  out = SpriteQuad(*s, flipX, flipY, color);
  return true;
}

Vec4 SpriteRenderer::WorldBounds() const {
  const Vec3 p = transform()->position();
  const Sprite* s = sprite();
  if (!s) return {p.x, p.y, p.x, p.y};
  const Vec4 l = SpriteQuad(*s, flipX, flipY, color).local;
  const Mat4 m = transform()->localToWorldMatrix();
  Vec4 b{1e30f, 1e30f, -1e30f, -1e30f};
  // Under rotation any corner can become an extreme, so two opposite ones would not be enough.
  for (Vec3 c : {Vec3{l.x, l.y}, Vec3{l.z, l.y}, Vec3{l.x, l.w}, Vec3{l.z, l.w}}) {
    const Vec3 w = m.MultiplyPoint(c);
    b = {std::min(b.x, w.x), std::min(b.y, w.y), std::max(b.z, w.x), std::max(b.w, w.y)};
  }
  return b;
}

}  // namespace engine
