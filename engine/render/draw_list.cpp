#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine {

bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
  if (a.distance != b.distance) return a.distance > b.distance;
  return a.creation < b.creation;
}

bool IsDrawable(const Renderer& r) {
  const GameObject* o = r.gameObject();
  return o && o->scene() && !o->destroyed() && !r.destroyed() && r.isActiveAndEnabled() && r.HasContent();
}

void BuildDrawList(const Camera& camera, std::vector<DrawItem>& out, int minSortingLayer, int maxSortingLayer) {
  out.clear();
  const Vec3 eye = camera.transform()->position();
  const Vec3 fwd = camera.forward();
  for (Renderer* r : Renderer::All()) {
    if (!IsDrawable(*r) || !camera.Sees(r->gameObject()->layer())) continue;
    const int layer = r->sortingLayerIndex();
    if (layer < minSortingLayer || layer > maxSortingLayer) continue;
    const Vec3 p = r->transform()->position();
    const Vec3 d = p - eye;
    out.push_back({r, -1, layer, r->sortingOrder, d.x * fwd.x + d.y * fwd.y + d.z * fwd.z, r->GetInstanceID()});
  }
  std::sort(out.begin(), out.end(), DrawsBefore);
}

}  // namespace engine
