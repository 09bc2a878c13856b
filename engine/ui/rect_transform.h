// The rectangle of a UI element, laid out against its parent's rectangle.
//
// A RectTransform sits beside the object's Transform (which stays the first component and keeps
// rotation, scale and z). Its anchors pick two points of the parent's rectangle; the element's size
// is the span between them plus sizeDelta, and its pivot sits at the anchor reference point plus
// anchoredPosition. Canvas space is y up with the origin at the parent's pivot, like world space.
//
// Lifecycle and sources of truth:
// - anchoredPosition, sizeDelta, anchors and pivot are the element's own values (they load from
//   content and clone with templates). rect() is always computed from them and the parents', so it
//   is correct at any moment.
// - The layout pass (Canvas::ForceUpdateCanvases, run by the UI system at the start of each frame
//   and again after LateUpdate) writes the Transform local position of every element of an enabled
//   root canvas's tree whose layout changed, so that world positions and children follow. An element is laid out again only when
//   something its layout depends on changed: its own values (a setter lays it out at once), its
//   parent's size or pivot (the parent's layout marks its children), its parent (re-parenting), or,
//   for a root screen canvas, the screen size, the scale factor or the render mode. A new element
//   is laid out at the next pass. Nothing changed, nothing is done. The world-corner queries bring
//   their own chain up to date first, so they never read a stale frame.
// - When game code moves the Transform of a laid-out element itself (drag and drop, re-parenting
//   that keeps the world position), the move is adopted: anchoredPosition changes to match.
// - An element with no RectTransform parent is not driven: its Transform is its position and
//   anchoredPosition reads and writes the Transform's local x, y. A root screen-space canvas is
//   driven by its Canvas instead (the whole screen, scaled by the canvas scaler).
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera;
class Canvas;

// An axis-aligned rectangle: the bottom-left corner (x, y) and a size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  [[nodiscard]] static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }
  [[nodiscard]] constexpr float xMin() const { return x; }
  [[nodiscard]] constexpr float yMin() const { return y; }
  [[nodiscard]] constexpr float xMax() const { return x + width; }
  [[nodiscard]] constexpr float yMax() const { return y + height; }
  [[nodiscard]] constexpr Vec2 min() const { return {x, y}; }
  [[nodiscard]] constexpr Vec2 max() const { return {x + width, y + height}; }
  [[nodiscard]] constexpr Vec2 size() const { return {width, height}; }
  [[nodiscard]] constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside.
  [[nodiscard]] constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= xMax() && p.y <= yMax(); }
};

enum class RectAxis { Horizontal, Vertical };

class RectTransform final : public Component {
  VEL_COMPONENT(RectTransform, Component)

 public:
  [[nodiscard]] Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v);
  [[nodiscard]] Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v);
  [[nodiscard]] Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 v);
  [[nodiscard]] Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);
  [[nodiscard]] Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v);
  // Lower-left and upper-right corners relative to their anchors.
  [[nodiscard]] Vec2 offsetMin() const;
  void SetOffsetMin(Vec2 v);
  [[nodiscard]] Vec2 offsetMax() const;
  void SetOffsetMax(Vec2 v);
  // Sets the size along one axis while keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // The rectangle in local space: its origin is the pivot, so x = -pivot.x * width.
  [[nodiscard]] Rect rect() const;
  // Corners in local space and in world space: bottom-left, top-left, top-right, bottom-right.
  [[nodiscard]] std::array<Vec3, 4> GetLocalCorners() const;
  [[nodiscard]] std::array<Vec3, 4> GetWorldCorners() const;

  // The parent's RectTransform, or nullptr when this element is not driven by a parent rect.
  [[nodiscard]] RectTransform* parentRect() const;
  // The root screen-space canvas on this object when it drives the rect, else nullptr.
  [[nodiscard]] Canvas* drivingCanvas() const;

  // Writes the Transform's local position (and, for a screen canvas root, scale) from the rect's
  // values. Idempotent; used by the layout pass. When the rect's size or pivot changed since the
  // last layout, the RectTransforms right below are marked for the next pass.
  void ApplyLayout();
  // Lays out this element's parent chain, then this element: its Transform is then current.
  void ForceUpdateRectTransform();
  // Marks this element for the next layout pass.
  void SetLayoutDirty();

  // The layout pass: every marked element (and those below whose parent's rect changed), each
  // once. Root screen canvases whose screen size, scale factor or render mode changed are marked
  // first. Costs nothing when nothing changed.
  static void LayOutChanged();
  // Marked elements outside every enabled root canvas wait; a canvas that is enabled calls this
  // for its tree.
  static void UnparkBelow(const GameObject* root);
  // Counts layouts that moved, scaled or resized an element: pointer routing compares it.
  [[nodiscard]] static uint64_t layoutVersion();

  RectTransform();
  ~RectTransform() override;
  void Awake() override;
  void OnBeforeTransformParentChanged() override;
  void OnTransformParentChanged() override;

  static void Reflect(TypeBuilder<RectTransform>& t);

 private:
  [[nodiscard]] Vec2 ComputeSize() const;
  [[nodiscard]] Vec2 AnchorReference() const;  // in the parent's local space
  void AdoptTransformMove() const;
  [[nodiscard]] bool SameAndCurrent(Vec2 current, Vec2 v) const;
  void ApplyCanvasRoot(const Canvas& canvas);
  void RememberUndriven();
  void PlaceTransform();
  void MarkChildrenDirty() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  mutable Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};

  // What the last layout wrote, to tell outside moves of the Transform from our own.
  mutable bool laidOut_ = false;
  mutable Vec2 writtenLocal_{};
  mutable Vec2 writtenReference_{};
  mutable const GameObject* writtenParent_ = nullptr;

  // The layout pass's bookkeeping: marked for it, and the size and pivot the children were last
  // laid out against (none yet: the first layout marks them).
  bool dirty_ = false;
  bool parked_ = false;  // marked, but outside every enabled root canvas
  bool laidOutRect_ = false;
  Vec2 laidOutSize_{};
  Vec2 laidOutPivot_{};
};

// Conversions between screen points (bottom-left origin, y up, the screen Camera uses) and UI
// rectangles. `camera` is the event camera of the rect's canvas: nullptr for screen-space canvases.
class RectTransformUtility {
 public:
  // Where the screen point meets the rect's plane, in world space. False when the ray runs parallel
  // to the plane (or a world canvas has no camera to cast from).
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screenPoint, const Camera* camera,
                                                 Vec3& worldPoint);
  // The same point in the rect's local space (pivot origin).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screenPoint, const Camera* camera,
                                                 Vec2& localPoint);
  [[nodiscard]] static bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screenPoint,
                                                         const Camera* camera);
  // A world point as a screen point; with no camera the world is already screen space.
  [[nodiscard]] static Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);
  // A ray through a screen point: from the camera (or straight into an overlay canvas).
  static void ScreenPointToRay(const Camera* camera, Vec2 screenPoint, Vec3& origin, Vec3& direction);
};

}  // namespace engine
