// A scroll view: a `content` rect moved inside a `viewport` rect (the scroll view's own rect when
// unset) by dragging it with a pointer or turning the wheel over it, horizontally and/or vertically.
//
// - Dragging moves the content by the pointer's way across the viewport (in the viewport's units,
//   whatever the canvas scale), from where it was at the drag's start.
// - Released, it glides on with the velocity it had (inertia), slowing by decelerationRate per
//   second, and stops below 1 unit a second. `velocity` can be read and written; StopMovement stops.
// - movementType: Unrestricted lets the content go anywhere (a looping carousel moves its items
//   itself); Elastic lets it be dragged past the edges, against a rubber band, and springs back
//   within about `elasticity` seconds; Clamped never lets it leave the viewport (content smaller than
//   the viewport stays inside it).
// - onValueChanged(normalized position) after every move.
// Motion runs on unscaled time in LateUpdate, so a list scrolls in a paused menu.
//
// Other components on the same object receive the same drag events (a carousel that snaps after
// a drag sits beside the scroll view).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
  VEL_COMPONENT(ScrollRect, Component)

 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  ScrollMovementType movementType = ScrollMovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // of the velocity left after one second
  float scrollSensitivity = 1;
  UIEvent<Vec2> onValueChanged;

  [[nodiscard]] Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  [[nodiscard]] bool dragging() const { return dragging_; }
  // 0 at the left / bottom edge of the scrollable range, 1 at the right / top (0 when the content
  // does not exceed the viewport on that axis).
  [[nodiscard]] Vec2 normalizedPosition() const;
  // Moves the content so that its position along `axis` (0 horizontal, 1 vertical) reads `value`
  // (0 shows its left / bottom end); nothing when the content does not exceed the viewport there.
  void SetNormalizedPosition(int axis, float value);
  // The viewport in use: `viewport`, else the scroll view's own rect.
  [[nodiscard]] RectTransform* viewRect() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<ScrollRect>& t);

 private:
  // The content's and the viewport's bounds in the viewport's local space.
  void Bounds(Rect& contentBounds, Rect& viewBounds) const;
  // How far the content, moved by `delta`, would have to move back to stay inside (zero when
  // unrestricted or inside).
  [[nodiscard]] Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 position);
  [[nodiscard]] bool LocalPoint(const PointerEventData& e, Vec2& out) const;

  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStartLocal_{};
  Vec2 contentStartPosition_{};
  Vec2 prevPosition_{};
  bool hasPrev_ = false;
};

}  // namespace engine

VEL_ENUM(engine::ScrollMovementType, {"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2});
