/*
 * Works out what the groups and masks around a UI object mean for it. The three group queries
 * share one upward walk, each folding a different field of the enabled groups it meets. The mask
 * code reads the RectTransform on its own object, once as world-axis bounds for clipping and once
 * in local space for point tests.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/gameobject.h"

namespace engine {

VEL_REGISTER_COMPONENT(CanvasGroup);
VEL_REGISTER_COMPONENT(RectMask2D);
VEL_REGISTER_COMPONENT(Mask);

void Mask::Reflect(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }

bool Mask::HidesOwnGraphic(const GameObject* obj) {
  const Mask* m = obj ? obj->GetComponent<Mask>() : nullptr;
  return m && m->enabled() && !m->showMaskGraphic;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {

// Calls visit(group) for each enabled group from `obj` upwards, stopping after one that ignores
// its parents' groups.
template <class Visit>
void ForEachGroup(const GameObject* obj, Visit visit) {
  // A null object gives no visits, so the queries return their starting values, 1 or true.
  // WalkCanvas relies on this when the root canvas has no parent.
  for (const GameObject* o = obj; o; o = o->parent()) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    visit(*g);
    if (g->ignoreParentGroups) return;
  }
}

}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* obj) {
  float a = 1;
  // A group of 0.5 below one of 0.8 gives 0.4, or 0.5 if the lower one ignores its parents.
  ForEachGroup(obj, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* obj) {
  bool ok = true;
  ForEachGroup(obj, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* obj) {
  bool ok = true;
  ForEachGroup(obj, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

Rect RectMask2D::WorldClipRect() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return {};
  const auto c = rt->GetWorldCorners();
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (const Vec3& v : c) {
    x0 = std::min(x0, v.x);
    y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x);
    y1 = std::max(y1, v.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

bool RectMask2D::ContainsWorldPoint(Vec3 world) const {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return true;
  // Testing in the rect's own space stays exact when the mask is rotated, where the bounds from
  // WorldClipRect would also take in points outside its corners.
  return rt->rect().Contains(rt->transform()->InverseTransformPoint(world).xy());
}

}  // namespace engine
