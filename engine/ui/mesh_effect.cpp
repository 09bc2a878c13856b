/*
 * Grows a graphic's quad list in place: ApplyAll passes one vector through the enabled effects in
 * turn, so a later effect also copies what earlier ones added. Shadow and Outline each build a new
 * list, copies first and the incoming quads last, then move it over the old one.
 */
#include "engine/ui/mesh_effect.h"

#include <array>

#include "engine/core/gameobject.h"

namespace engine {

VEL_REGISTER_COMPONENT(BaseMeshEffect);
VEL_REGISTER_COMPONENT(Shadow);
VEL_REGISTER_COMPONENT(Outline);

void BaseMeshEffect::ApplyAll(const GameObject* obj, std::vector<UIQuad>& quads) {
  if (!obj || quads.empty()) return;
  for (const std::unique_ptr<Component>& c : obj->components())
    if (auto* effect = dynamic_cast<const BaseMeshEffect*>(c.get()); effect && effect->enabled())
      effect->ModifyMesh(quads);
}

void Shadow::Reflect(TypeBuilder<Shadow>& t) {
  t.Field("effectColor", &Shadow::effectColor)
      .Field("effectDistance", &Shadow::effectDistance)
      .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

void Shadow::AddCopies(const std::vector<UIQuad>& source, std::vector<UIQuad>& out, Vec2 offset) const {
  for (const UIQuad& q : source) {
    UIQuad copy = q;
    for (Vec3& corner : copy.corners) corner = {corner.x + offset.x, corner.y + offset.y, corner.z};
    copy.color = effectColor;
    // An effect alpha of 0.5 over a quad at 0.4 gives 0.2.
    if (useGraphicAlpha) copy.color.a *= q.color.a;
    out.push_back(copy);
  }
}

void Shadow::ModifyMesh(std::vector<UIQuad>& quads) const {
  // A separate list, since appending to `quads` while AddCopies iterates it could reallocate and
  // invalidate the loop.
  std::vector<UIQuad> out;
  out.reserve(quads.size() * 2);
  AddCopies(quads, out, effectDistance);
  out.insert(out.end(), quads.begin(), quads.end());  // the graphic draws over its shadow
  quads = std::move(out);
}

void Outline::ModifyMesh(std::vector<UIQuad>& quads) const {
  const float x = effectDistance.x, y = effectDistance.y;
  const std::array<Vec2, 8> offsets{Vec2{x, 0}, Vec2{-x, 0}, Vec2{0, y},  Vec2{0, -y},
                                    Vec2{x, y}, Vec2{-x, y}, Vec2{x, -y}, Vec2{-x, -y}};
  std::vector<UIQuad> out;
  // Eight copies plus the source: 10 quads become 90, or 180 when a Shadow ran first.
  out.reserve(quads.size() * (offsets.size() + 1));
  for (Vec2 offset : offsets) AddCopies(quads, out, offset);
  out.insert(out.end(), quads.begin(), quads.end());
  quads = std::move(out);
}

}  // namespace engine
