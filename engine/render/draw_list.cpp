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

namespace {

// A margin in device coordinates (a 30th of a pixel on a 1280-pixel view): the GPU places the
// corners with its own rounding, so areas closer than this count as touching.
constexpr float kApart = 1.5e-4f;

bool Apart(const DrawRun& a, const DrawRun& b) {
  return a.x1 + kApart < b.x0 || b.x1 + kApart < a.x0 || a.y1 + kApart < b.y0 || b.y1 + kApart < a.y0;
}

}  // namespace

void OrderForBatching(const std::vector<DrawRun>& runs, std::vector<int>& order, int window) {
  order.clear();
  order.reserve(runs.size());
  static thread_local std::vector<char> drawn;  // kept: the camera pass runs this every frame
  drawn.assign(runs.size(), 0);
  // The runs passed over since the current key's last run, which a later run must not touch.
  static thread_local std::vector<const DrawRun*> passed;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (drawn[i]) continue;
    drawn[i] = 1;
    order.push_back(int(i));
    const DrawRun& first = runs[i];
    if (!first.movable) continue;
    passed.clear();
    const size_t end = std::min(runs.size(), i + 1 + size_t(std::max(window, 0)));
    for (size_t j = i + 1; j < end; ++j) {
      if (drawn[j]) continue;
      const DrawRun& r = runs[j];
      if (!r.movable) break;  // may touch anything: nothing behind it can be drawn before it
      const bool clear = std::all_of(passed.begin(), passed.end(), [&r](const DrawRun* p) { return Apart(*p, r); });
      if (r.key == first.key && clear) {
        drawn[j] = 1;
        order.push_back(int(j));
      } else {
        passed.push_back(&r);
      }
    }
  }
}

}  // namespace engine
