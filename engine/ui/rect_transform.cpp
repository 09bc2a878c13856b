#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

VEL_REGISTER_COMPONENT(RectTransform);

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

namespace {

Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vec2 Mul2(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

Vec2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// Elements waiting for the next layout pass, in the order they were marked, and marked elements
// outside every enabled root canvas, which wait for a canvas to be enabled. Both outlive every
// static: templates hold rects.
std::vector<RectTransform*>& DirtyList() {
  static auto& list = *new std::vector<RectTransform*>();
  return list;
}
std::vector<RectTransform*>& ParkedList() {
  static auto& list = *new std::vector<RectTransform*>();
  return list;
}

// The pass lays out the trees of enabled root canvases (inactive elements in them included), as
// the whole-tree layout always did; a rect elsewhere is laid out by its own setters and queries.
bool InEnabledRootCanvas(const GameObject* o) {
  const Canvas* root = nullptr;
  for (; o; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
  return root && root->isActiveAndEnabled();
}

uint64_t gLayoutVersion = 1;

}  // namespace

// ------------------------------------------------------------------ structure

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::drivingCanvas() const {
  if (parentRect()) return nullptr;
  Canvas* c = GetComponent<Canvas>();
  return c && c->isScreenSpace() ? c : nullptr;
}

// ------------------------------------------------------------------ values

Vec2 RectTransform::ComputeSize() const {
  if (const Canvas* c = drivingCanvas()) return ScreenSize() / c->scaleFactor();
  const RectTransform* p = parentRect();
  const Vec2 parentSize = p ? p->rect().size() : Vec2{};
  return Mul2(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
  const Vec2 size = ComputeSize();
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  if (!p) return {};
  const Rect pr = p->rect();
  const Vec2 lo = pr.min() + Mul2(pr.size(), anchorMin_);
  const Vec2 hi = pr.min() + Mul2(pr.size(), anchorMax_);
  return Lerp2(lo, hi, pivot_);
}

// A Transform moved by someone else since our last layout: take its place as the new anchored
// position, relative to the anchor reference it was written against (or, after a re-parent that
// kept the world pose, against the new parent).
void RectTransform::AdoptTransformMove() const {
  if (!laidOut_) return;
  const Vec2 current = transform()->localPosition().xy();
  if (gameObject()->parent() != writtenParent_) {
    if (!(current == writtenLocal_)) anchoredPosition_ = current - AnchorReference();
    laidOut_ = false;
    return;
  }
  if (current == writtenLocal_) return;
  anchoredPosition_ = current - writtenReference_;
  writtenLocal_ = current;
}

Vec2 RectTransform::anchoredPosition() const {
  if (!parentRect()) return transform()->localPosition().xy();
  AdoptTransformMove();
  return anchoredPosition_;
}

// A setter given the value the element already has, while its layout is current, changes
// nothing: bars and counters set the same values every step, and laying out again would walk the
// whole parent chain for each of them. A pending layout (marked, parked, re-parented, never laid
// out) still runs as before.
bool RectTransform::SameAndCurrent(Vec2 current, Vec2 v) const {
  return v == current && laidOut_ && laidOutRect_ && !dirty_ && !parked_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (!parentRect()) {
    const Vec3 p = transform()->localPosition();
    transform()->SetLocalPosition({v.x, v.y, p.z});
    ApplyLayout();
    return;
  }
  AdoptTransformMove();
  if (SameAndCurrent(anchoredPosition_, v)) return;
  anchoredPosition_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchorMin(Vec2 v) {
  AdoptTransformMove();
  if (SameAndCurrent(anchorMin_, v)) return;
  anchorMin_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  AdoptTransformMove();
  if (SameAndCurrent(anchorMax_, v)) return;
  anchorMax_ = v;
  ApplyLayout();
}

void RectTransform::SetPivot(Vec2 v) {
  AdoptTransformMove();
  if (SameAndCurrent(pivot_, v)) return;
  pivot_ = v;
  ApplyLayout();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  AdoptTransformMove();
  if (SameAndCurrent(sizeDelta_, v)) return;
  sizeDelta_ = v;
  ApplyLayout();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul2(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + Mul2(sizeDelta_, Vec2{1, 1} - pivot_); }

// Moving one corner keeps the other: the size changes by the corner's move and the anchored
// position by the pivot's share of it.
void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 move = v - offsetMin();
  anchoredPosition_ = anchoredPosition() + Mul2(move, Vec2{1, 1} - pivot_);
  sizeDelta_ = sizeDelta_ - move;
  if (!parentRect()) {
    SetAnchoredPosition(anchoredPosition_);
    return;
  }
  ApplyLayout();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 move = v - offsetMax();
  anchoredPosition_ = anchoredPosition() + Mul2(move, pivot_);
  sizeDelta_ = sizeDelta_ + move;
  if (!parentRect()) {
    SetAnchoredPosition(anchoredPosition_);
    return;
  }
  ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const RectTransform* p = parentRect();
  const Vec2 parentSize = p ? p->rect().size() : Vec2{};
  Vec2 d = sizeDelta_;
  if (axis == RectAxis::Horizontal)
    d.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    d.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(d);
}

// ------------------------------------------------------------------ layout

// A new element waits for the next pass; Awake lays out an active one at once.
RectTransform::RectTransform() { SetLayoutDirty(); }

RectTransform::~RectTransform() {
  if (dirty_) std::erase(DirtyList(), this);
  if (parked_) std::erase(ParkedList(), this);
  // Elements below lose the rect they were laid out against.
  if (gameObject() && !gameObject()->destroyed()) MarkChildrenDirty();
}

void RectTransform::Awake() { ApplyLayout(); }

void RectTransform::SetLayoutDirty() {
  if (dirty_ || parked_) return;
  dirty_ = true;
  DirtyList().push_back(this);
}

void RectTransform::UnparkBelow(const GameObject* root) {
  std::vector<RectTransform*>& parked = ParkedList();
  size_t kept = 0;
  for (RectTransform* r : parked) {
    if (r->gameObject() && r->gameObject()->IsChildOf(root)) {
      r->parked_ = false;
      r->SetLayoutDirty();
    } else {
      parked[kept++] = r;
    }
  }
  parked.resize(kept);
}

void RectTransform::MarkChildrenDirty() const {
  for (const auto& child : gameObject()->children())
    if (RectTransform* r = child->GetComponent<RectTransform>()) r->SetLayoutDirty();
}

uint64_t RectTransform::layoutVersion() { return gLayoutVersion; }

// What the last layout of an undriven element would have noted, taken while the old parent is
// still in place: the re-parenting then tells a kept world pose from kept local values exactly.
void RectTransform::RememberUndriven() {
  const Vec2 local = transform()->localPosition().xy();
  anchoredPosition_ = local;
  laidOut_ = true;
  writtenLocal_ = local;
  writtenReference_ = {};
  writtenParent_ = gameObject()->parent();
}

void RectTransform::OnBeforeTransformParentChanged() {
  if (parentRect()) AdoptTransformMove();
  else RememberUndriven();
}

void RectTransform::OnTransformParentChanged() {
  if (parked_) {  // it may have moved into an enabled canvas
    std::erase(ParkedList(), this);
    parked_ = false;
  }
  SetLayoutDirty();
}

void RectTransform::LayOutChanged() {
  Canvas::MarkChangedRoots();
  std::vector<RectTransform*>& list = DirtyList();
  // Index loop: a layout whose rect changed marks the elements below, which join the end.
  for (size_t i = 0; i < list.size(); ++i) {
    RectTransform* r = list[i];
    r->dirty_ = false;
    const GameObject* o = r->gameObject();
    if (!o || o->isTemplate() || o->destroyed()) continue;  // templates are never laid out
    if (!InEnabledRootCanvas(o)) {
      r->parked_ = true;
      ParkedList().push_back(r);
      continue;
    }
    r->ApplyLayout();
  }
  list.clear();
}

void RectTransform::ApplyCanvasRoot(const Canvas& canvas) {
  const float s = canvas.scaleFactor();
  const Vec2 screen = ScreenSize();
  Transform* t = transform();
  const Vec3 position{pivot_.x * screen.x, pivot_.y * screen.y, 0};
  const Vec3 scale{s, s, 1};
  if (!(t->localPosition() == position)) {
    t->SetLocalPosition(position);
    ++gLayoutVersion;
  }
  if (!(t->localScale() == scale)) {
    t->SetLocalScale(scale);
    ++gLayoutVersion;
  }
  if (!(t->localRotation() == Quat{})) {
    t->SetLocalRotation(Quat{});
    ++gLayoutVersion;
  }
}

void RectTransform::ApplyLayout() {
  PlaceTransform();
  // Children are laid out against this rect: when it changed, they are due again.
  const Rect r = rect();
  if (laidOutRect_ && r.size() == laidOutSize_ && pivot_ == laidOutPivot_) return;
  laidOutRect_ = true;
  laidOutSize_ = r.size();
  laidOutPivot_ = pivot_;
  ++gLayoutVersion;
  MarkChildrenDirty();
}

void RectTransform::PlaceTransform() {
  if (const Canvas* c = drivingCanvas()) {
    ApplyCanvasRoot(*c);
    return;
  }
  if (!parentRect()) {
    // Not driven: the Transform is the position. Remember it, so that a later re-parent under a
    // rect can tell a kept world pose from kept local values.
    RememberUndriven();
    return;
  }
  AdoptTransformMove();
  const Vec2 reference = AnchorReference();
  const Vec2 local = reference + anchoredPosition_;
  Transform* t = transform();
  const Vec3 current = t->localPosition();
  if (!(current.xy() == local)) {
    t->SetLocalPosition({local.x, local.y, current.z});
    ++gLayoutVersion;
  }
  laidOut_ = true;
  writtenLocal_ = local;
  writtenReference_ = reference;
  writtenParent_ = gameObject()->parent();
}

void RectTransform::ForceUpdateRectTransform() {
  std::vector<RectTransform*> chain;
  for (RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vec3{r.xMin(), r.yMin(), 0}, Vec3{r.xMin(), r.yMax(), 0}, Vec3{r.xMax(), r.yMax(), 0},
          Vec3{r.xMax(), r.yMin(), 0}};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  const_cast<RectTransform*>(this)->ForceUpdateRectTransform();
  std::array<Vec3, 4> c = GetLocalCorners();
  for (Vec3& v : c) v = transform()->TransformPoint(v);
  return c;
}

// ------------------------------------------------------------------ screen conversions

void RectTransformUtility::ScreenPointToRay(const Camera* camera, Vec2 screenPoint, Vec3& origin, Vec3& direction) {
  if (!camera) {
    origin = {screenPoint.x, screenPoint.y, 0};
    direction = {0, 0, 1};
    return;
  }
  origin = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, camera->nearClipPlane});
  const Vec3 far = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, camera->nearClipPlane + 1});
  direction = far - origin;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screenPoint,
                                                              const Camera* camera, Vec3& worldPoint) {
  if (!rect) return false;
  const_cast<RectTransform*>(rect)->ForceUpdateRectTransform();
  Vec3 origin, dir;
  ScreenPointToRay(camera, screenPoint, origin, dir);
  const Transform* t = rect->transform();
  const Vec3 normal = t->rotation().Rotate({0, 0, 1});
  const Vec3 onPlane = t->position();
  const float denom = dir.x * normal.x + dir.y * normal.y + dir.z * normal.z;
  if (std::fabs(denom) < 1e-8f) return false;
  const Vec3 toPlane = onPlane - origin;
  const float dist = (toPlane.x * normal.x + toPlane.y * normal.y + toPlane.z * normal.z) / denom;
  worldPoint = origin + dir * dist;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screenPoint,
                                                              const Camera* camera, Vec2& localPoint) {
  Vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  localPoint = rect->transform()->InverseTransformPoint(world).xy();
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screenPoint,
                                                        const Camera* camera) {
  Vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect->rect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vec3 world) {
  if (!camera) return world.xy();
  return camera->WorldToScreenPoint(world).xy();
}

}  // namespace engine
