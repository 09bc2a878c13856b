/*
 * Collects the UI of every active root canvas into batches of quads ready to draw. Build empties
 * the previous batches, settles layout, then walks each root canvas; each visible graphic fills
 * scratch_, mesh effects alter it, and the resulting quads are moved to world space, faded, cut to
 * their masks and appended to the batch of their sorting canvas. Sorting comes last and is stable,
 * so batches that compare equal keep the order in which the walk first reached them.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/mesh_effect.h"

namespace engine {

namespace {

Rect Bounds(const UIQuad& q) {
  float x0 = q.corners[0].x, y0 = q.corners[0].y, x1 = x0, y1 = y0;
  for (const Vec3& c : q.corners) {
    x0 = std::min(x0, c.x);
    y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x);
    y1 = std::max(y1, c.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// The comparisons are exact, so a quad turned by 90 degrees does not pass, while a mirrored one
// does. The two inequalities guarantee a non-zero width and height, which ClipQuad divides by.
bool IsAxisAlignedRect(const UIQuad& q) {
  const auto& c = q.corners;
  return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x && c[0].x != c[1].x &&
         c[0].y != c[3].y;
}

bool Inside(const Rect& outer, const Rect& inner) {
  return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
         inner.yMax() <= outer.yMax();
}

bool Disjoint(const Rect& a, const Rect& b) {
  // Rectangles that only share an edge count as disjoint, so a quad touching a mask from outside
  // is dropped.
  return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
}

// The intersection of every mask's rectangle; false when there is no mask.
bool ClipOf(const std::vector<const RectMask2D*>& masks, Rect& clip) {
  if (masks.empty()) return false;
  clip = masks.front()->WorldClipRect();
  for (size_t i = 1; i < masks.size(); ++i) {
    const Rect m = masks[i]->WorldClipRect();
    const float x0 = std::max(clip.xMin(), m.xMin()), y0 = std::max(clip.yMin(), m.yMin());
    // The upper edges never fall below the lower ones: masks spanning 0..10 and 20..30 in x give
    // 20..20, not 20..10. ClipQuad relies on this, because std::clamp requires ordered limits.
    const float x1 = std::max(x0, std::min(clip.xMax(), m.xMax())), y1 = std::max(y0, std::min(clip.yMax(), m.yMax()));
    clip = Rect::MinMax(x0, y0, x1, y1);
  }
  return true;
}

bool BatchBefore(const UIDrawBatch& a, const UIDrawBatch& b) {
  if (a.screenSpace != b.screenSpace) return !a.screenSpace;  // the world first, the overlay last
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
  return a.sortingOrder < b.sortingOrder;
}

}  // namespace

bool ClipQuad(UIQuad& q, const Rect& clip, bool& axisAligned) {
  const Rect b = Bounds(q);
  // Stays true for any quad that is dropped or lies wholly inside, even a rotated one; false means
  // the caller must keep the rectangle for scissoring.
  axisAligned = true;
  if (Disjoint(b, clip)) return false;
  if (Inside(clip, b)) return true;
  if (!IsAxisAlignedRect(q)) {
    axisAligned = false;
    return true;
  }
  // uv is affine over an axis-aligned quad: along x from corner 0 to 1, along y from 0 to 3.
  const Vec3 o = q.corners[0];
  // The origin and extents are taken before the loop, which overwrites corner 0 first. A quad
  // spanning x 0..100 with u 0..1, cut to 25..75, ends with u 0.25..0.75.
  const float dx = q.corners[1].x - o.x, dy = q.corners[3].y - o.y;
  const Vec2 uv0 = q.uv[0], du = q.uv[1] - q.uv[0], dv = q.uv[3] - q.uv[0];
  for (int i = 0; i < 4; ++i) {
    Vec3& c = q.corners[i];
    c.x = std::clamp(c.x, clip.xMin(), clip.xMax());
    c.y = std::clamp(c.y, clip.yMin(), clip.yMax());
    q.uv[i] = uv0 + du * ((c.x - o.x) / dx) + dv * ((c.y - o.y) / dy);
  }
  return true;
}

UIDrawBatch& UIDrawList::BatchFor(const Canvas& sorting) {
  for (size_t i = 0; i < used_; ++i)
    if (batches_[i].canvas.Get() == &sorting) return batches_[i];
  // Growing the vector can move every batch, so a reference returned earlier must not be kept
  // across another call.
  if (used_ == batches_.size()) batches_.emplace_back();
  UIDrawBatch& b = batches_[used_++];
  b.canvas = const_cast<Canvas*>(&sorting);
  b.screenSpace = sorting.rootCanvas()->isScreenSpace();
  b.sortingLayer = sorting.sortingLayerIndex();
  b.sortingOrder = sorting.sortingOrder;
  b.quads.clear();
  return b;
}

void UIDrawList::BuildCanvas(const Canvas& root) {
  const UIMeshContext context{root.scaleFactor()};
  ui_detail::CanvasWalkState state;
  ui_detail::WalkCanvas(root, state, [&](Graphic& g, const ui_detail::CanvasWalkState& s) {
    if (!g.rectTransform() || Mask::HidesOwnGraphic(g.gameObject())) return;
    scratch_.clear();
    g.PopulateMesh(scratch_, context);
    BaseMeshEffect::ApplyAll(g.gameObject(), scratch_);
    // Leaving before BatchFor means a graphic without quads does not open a batch.
    if (scratch_.empty()) return;
    const Mat4 m = g.transform()->localToWorldMatrix();
    Rect clip;
    const bool masked = ClipOf(s.masks, clip);
    UIDrawBatch& batch = BatchFor(*s.sortingCanvas);
    for (const UIQuad& local : scratch_) {
      UIDrawQuad q;
      static_cast<UIQuad&>(q) = local;
      q.color.a *= s.groupAlpha;
      if (q.color.a <= 0) continue;
      // Corners go to world space before clipping because the mask rectangles are in world space
      // too.
      for (Vec3& c : q.corners) c = m.MultiplyPoint(c);
      if (masked) {
        bool aligned = true;
        if (!ClipQuad(q, clip, aligned)) continue;
        // clipRect is filled in for quads already cut as well; only this flag says whether it
        // still applies.
        q.clipped = !aligned;
        q.clipRect = clip;
      }
      q.graphic = &g;
      batch.quads.push_back(q);
    }
  });
}

void UIDrawList::Build() {
  for (size_t i = 0; i < used_; ++i) batches_[i].quads.clear();
  used_ = 0;
  Canvas::ForceUpdateCanvases();
  const auto& canvases = Canvas::Active();
  for (size_t i = 0; i < canvases.size(); ++i)
    if (canvases[i]->isRootCanvas()) BuildCanvas(*canvases[i]);
  // Slots past used_ are spare storage from earlier builds and must stay out of the sort.
  std::stable_sort(batches_.begin(), batches_.begin() + std::ptrdiff_t(used_), BatchBefore);
}

// The pointers lead into the batches' own storage, so they hold only until the next Build.
std::vector<const UIDrawQuad*> UIDrawList::QuadsOf(const Graphic* g) const {
  std::vector<const UIDrawQuad*> out;
  for (const UIDrawBatch& b : batches())
    for (const UIDrawQuad& q : b.quads)
      if (q.graphic.Get() == g) out.push_back(&q);
  return out;
}

}  // namespace engine
