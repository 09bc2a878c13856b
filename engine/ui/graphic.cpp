/*
 * Supplies what graphics share: finding the element's rect and canvas, combining its colour with
 * tint and renderer alpha, a hit test on the rect, and a helper that appends a rect as one quad.
 */
#include "engine/ui/graphic.h"

#include "engine/core/gameobject.h"
#include "engine/ui/canvas.h"

namespace engine {

VEL_REGISTER_COMPONENT(Graphic);

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

Color Graphic::drawColor() const {
  Color c = MultiplyColors(color, tint_);
  c.a *= rendererAlpha_;
  return c;
}

bool Graphic::HitsLocalPoint(Vec2 local) const {
  const RectTransform* rt = rectTransform();
  return rt && rt->rect().Contains(local);
}

void AddRectQuad(std::vector<UIQuad>& out, const Texture* texture, Rect r, Vec4 uv, Color color) {
  UIQuad q;
  q.texture = texture;
  q.corners = {Vec3{r.xMin(), r.yMin(), 0}, Vec3{r.xMax(), r.yMin(), 0}, Vec3{r.xMax(), r.yMax(), 0},
               Vec3{r.xMin(), r.yMax(), 0}};
  // uv holds (u0, v0, u1, v1), so its corners must follow the order of the positions above:
  // bottom-left takes x and y, top-right z and w.
  q.uv = {Vec2{uv.x, uv.y}, Vec2{uv.z, uv.y}, Vec2{uv.z, uv.w}, Vec2{uv.x, uv.w}};
  q.color = color;
  out.push_back(q);
}

}  // namespace engine
