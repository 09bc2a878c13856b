/*
 * Moves a content rect within a view rect in answer to drags, the wheel and leftover velocity.
 * Bounds expresses both rects in the view's local space, and CalculateOffset turns them into the
 * correction that brings the content back to its edges; dragging, wheel and per-frame motion all
 * build on that pair. Their moves end in SetContentAnchoredPosition, which honours the enabled
 * axes and raises onValueChanged. While a drag lasts, LateUpdate measures the velocity that it
 * later uses for gliding once the drag has ended.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace engine {

VEL_REGISTER_COMPONENT(ScrollRect);

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("onValueChanged", &ScrollRect::onValueChanged);
}

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Dragging past an edge moves the content less and less the farther it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  const float s = std::fabs(overStretching);
  // The result approaches viewSize but never reaches it. With a view of 100, an overshoot of 100
  // gives (1 - 1 / 1.55) * 100, about 35.5. The sign follows the input.
  return (1 - 1 / (s * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the result has reached or passed the target from the side it started on. It then
  // lands exactly on the target with zero velocity instead of swinging back.
  if ((target - current > 0) == (out > target)) {  // overshot
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const {
  const RectTransform* view = viewRect();
  const RectTransform* c = content.Get();
  viewBounds = view ? view->rect() : Rect{};
  // Without content both rects are equal, so callers see no scroll range and no offset.
  contentBounds = viewBounds;
  if (!view || !c) return;
  // Starts inverted so that the first corner sets all four limits. Taking the extremes of the
  // corners gives an upright box even for rotated content.
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const Vec3& corner : c->GetWorldCorners()) {
    const Vec3 local = view->transform()->InverseTransformPoint(corner);
    x0 = std::min(x0, local.x);
    y0 = std::min(y0, local.y);
    x1 = std::max(x1, local.x);
    y1 = std::max(y1, local.y);
  }
  contentBounds = Rect::MinMax(x0, y0, x1, y1);
  // Content smaller than the view counts as filling it around its pivot, so it rests inside.
  const Vec2 pivot = c->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // With a view 100 high, content 60 high and pivot.y 1, the excess is 40: the bottom drops by
    // 40 and the top stays, so short content rests against the top. A pivot of 0.5 would split the
    // excess evenly.
    const float excess = At(viewBounds.size(), axis) - At(contentBounds.size(), axis);
    if (excess <= 0) continue;
    if (axis == 0) {
      contentBounds.x -= excess * pivot.x;
      contentBounds.width += excess;
    } else {
      contentBounds.y -= excess * pivot.y;
      contentBounds.height += excess;
    }
  }
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == ScrollMovementType::Unrestricted) return offset;
  Rect cb, vb;
  Bounds(cb, vb);
  const bool axes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis]) continue;
    // With content 0..300 and view 0..100, a delta of 20 puts the low edge at 20 and gives -20; a
    // delta of -250 puts the high edge at 50 and gives 50. Bounds has already widened small
    // content to the view's size, so a gap at one edge means none at the other.
    const float lo = At(cb.min(), axis) + At(delta, axis), hi = At(cb.max(), axis) + At(delta, axis);
    if (lo > At(vb.min(), axis)) At(offset, axis) = At(vb.min(), axis) - lo;
    else if (hi < At(vb.max(), axis)) At(offset, axis) = At(vb.max(), axis) - hi;
  }
  return offset;
}

Vec2 ScrollRect::normalizedPosition() const {
  Rect cb, vb;
  Bounds(cb, vb);
  Vec2 n{};
  for (int axis = 0; axis < 2; ++axis) {
    const float range = At(cb.size(), axis) - At(vb.size(), axis);
    // Content -50..250 in a view 0..100 has a range of 200 and reads (0 + 50) / 200 = 0.25. While
    // the content is pulled past an edge the value falls outside 0..1.
    if (range > 0) At(n, axis) = (At(vb.min(), axis) - At(cb.min(), axis)) / range;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
  RectTransform* c = content.Get();
  if (!c || axis < 0 || axis > 1) return;
  Rect cb, vb;
  Bounds(cb, vb);
  const float range = At(cb.size(), axis) - At(vb.size(), axis);
  if (range <= 0) return;
  // The inverse of normalizedPosition: for view 0..100, range 200 and value 0.25 the content's low
  // edge belongs at -50. The position then shifts by the difference from the present edge. This
  // path does not consult `horizontal` or `vertical`, so a disabled axis can still be set from
  // code.
  const float wantedMin = At(vb.min(), axis) - std::clamp(value, 0.0f, 1.0f) * range;
  Vec2 position = c->anchoredPosition();
  At(position, axis) += wantedMin - At(cb.min(), axis);
  // Cleared before the early return, so a glide stops even if the content is already in place.
  velocity_ = {};
  if (position == c->anchoredPosition()) return;
  c->SetAnchoredPosition(position);
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vec2 current = c->anchoredPosition();
  // A disabled axis keeps its present value whatever the caller computed. The comparison after
  // this means listeners hear only of real changes.
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position == current) return;
  c->SetAnchoredPosition(position);
  onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::LocalPoint(const PointerEventData& e, Vec2& out) const {
  const RectTransform* view = viewRect();
  // Uses the press camera, as OnBeginDrag does, so the start and current points are comparable.
  return view && RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, e.pressEventCamera.Get(), out);
}

// ------------------------------------------------------------------ pointer

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Halts a glide on the press itself, even if no drag follows.
  velocity_ = {};
}

// The drag counts from the press, so the few points before the drag threshold are not lost.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  const RectTransform* view = viewRect();
  // If the press point cannot be mapped, dragging_ stays false and OnDrag ignores the moves that
  // follow.
  if (!view || !RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.pressPosition, e.pressEventCamera.Get(),
                                                                         pointerStartLocal_))
    return;
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerButton::Left || !content) return;
  Vec2 local;
  if (!LocalPoint(e, local)) return;
  // Computed from the drag's start rather than by adding up steps, so rounding and rubber-band
  // shortening do not accumulate.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // The offset needs a delta from where the content is now, because Bounds measures it there and
  // not at the drag's start.
  const Vec2 offset = CalculateOffset(position - content->anchoredPosition());
  // Brings the content exactly to the edge, which is final for Clamped. Elastic then gives back a
  // shortened overshoot: 100 too far in a view of 100 has offset -100, and subtracting
  // RubberDelta's -35.5 leaves it 35.5 past the edge.
  position += offset;
  if (movementType == ScrollMovementType::Elastic) {
    Rect cb, vb;
    Bounds(cb, vb);
    for (int axis = 0; axis < 2; ++axis)
      if (At(offset, axis) != 0) At(position, axis) -= RubberDelta(At(offset, axis), At(vb.size(), axis));
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // velocity_ is kept, so LateUpdate carries on with the speed measured during the drag.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  // The wheel turned up (y > 0) brings in what is above: the content moves down.
  const Vec2 d = e.scrollDelta;
  Vec2 move{d.x, -d.y};
  if (vertical && !horizontal) {
    // With a single enabled axis, the stronger wheel direction drives it, so a sideways wheel can
    // scroll a vertical list.
    if (std::fabs(d.x) > std::fabs(d.y)) move.y = -d.x;
    move.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(d.y) > std::fabs(d.x)) move.x = d.y;
    move.y = 0;
  }
  Vec2 position = content->anchoredPosition() + move * scrollSensitivity;
  // Only Clamped is corrected here. Elastic content may jump past the edge, and LateUpdate springs
  // it back.
  if (movementType == ScrollMovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Forgets the last position, so movement while disabled is not measured as speed in the first
  // frame after enabling.
  hasPrev_ = false;
}

// ------------------------------------------------------------------ motion

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  const Vec2 offset = CalculateOffset({});
  if (!dragging_ && (!(offset == Vec2{}) || !(velocity_ == Vec2{})) && dt > 0) {
    Vec2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // A reference into velocity_, so the spring and the slowdown below update the stored
      // velocity.
      float& v = At(velocity_, axis);
      if (movementType == ScrollMovementType::Elastic && At(offset, axis) != 0) {
        const float from = At(position, axis);
        // The spring takes over from inertia on an axis that is out of bounds and starts with the
        // glide's velocity, so the content runs on a little before turning back.
        At(position, axis) = SmoothDamp(from, from + At(offset, axis), v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, half a
        // second leaves about 0.37 of the velocity, in however many frames.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(position, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == ScrollMovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  const Vec2 now = c->anchoredPosition();
  if (dragging_ && inertia && hasPrev_ && dt > 0) {
    const Vec2 measured = (now - prevPosition_) / dt;
    // Blends the new measurement in to even out jittery input. At 60 frames a second k is about
    // 0.17; from 0.1 s upward it is capped at 1 and the measurement replaces the old value.
    // Holding the pointer still lets the velocity fade, so a release after a pause hardly glides.
    const float k = std::min(dt * 10, 1.0f);
    velocity_ = velocity_ + (measured - velocity_) * k;
  }
  // Recorded in frames without a drag too, so a new drag's first measurement compares with the
  // frame just before.
  prevPosition_ = now;
  hasPrev_ = true;
}

}  // namespace engine
