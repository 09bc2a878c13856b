// Pointer events: what the event system tells UI components about the mouse and each touch.
//
// Positions are screen points with the origin at the bottom-left and y up (the space of Camera's
// screen points and of RectTransformUtility), whatever the input module's y-down convention.
// Pointer ids: the mouse's left, right and middle buttons are -1, -2 and -3 (they share one
// position); a touch has its finger id.
//
// A component receives an event kind by deriving from its handler interface. Delivery (see
// event_system.h) goes to every active and enabled component on the receiving object that has the
// interface; the receiving object is found by walking up from the object hit.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class GameObject;
class Graphic;
class GraphicRaycaster;

enum class PointerButton { Left, Right, Middle };

// One graphic under a pointer.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<GraphicRaycaster> module;
  float distance = 0;  // from the event camera along the ray (0 on screen canvases)
  Vec2 screenPosition;
  Vec3 worldPosition;
  int depth = 0;  // hierarchy order inside its root canvas: larger is drawn later (on top)
  bool screenSpace = true;
  int sortingLayer = 0;
  int sortingOrder = 0;
  int64_t rootCanvasId = 0;  // creation order of the root canvas
  [[nodiscard]] bool isValid() const { return static_cast<bool>(gameObject); }
};

// True when `a` is on top of `b`: screen canvases above world ones, then higher sorting layer,
// higher sorting order, then (different world canvases) nearer first, later-created root canvas,
// then later in the hierarchy.
[[nodiscard]] bool RaycastResultOnTop(const RaycastResult& a, const RaycastResult& b);

class PointerEventData {
 public:
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vec2 position;
  Vec2 delta;  // since the previous event of this pointer
  Vec2 pressPosition;
  Vec2 scrollDelta;

  Ref<GameObject> pointerEnter;     // the object hovered (the hit graphic's object)
  Ref<GameObject> pointerPress;     // the object that took the press (receives up and click)
  Ref<GameObject> rawPointerPress;  // the object hit at the press
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;           // the object that takes drag events
  std::vector<Ref<GameObject>> hovered;  // every object that got an enter and no exit yet

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<Camera> pressEventCamera;  // the pressed canvas's event camera (empty on screen canvases)
  Ref<Camera> enterEventCamera;

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;  // unscaled time of the last press

  [[nodiscard]] bool used() const { return used_; }
  void Use() { used_ = true; }
  void ResetUsed() { used_ = false; }
  [[nodiscard]] bool IsPointerMoving() const { return delta.SqrLength() > 0; }

  // Engine use: what the UI looked like at this pointer's last raycast (EventSystem::HitSignature).
  uint64_t raycastSignature = 0;

 private:
  bool used_ = false;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Called at the press on the object that will take the drag, before any drag starts.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Called on the object under the pointer when a drag ends over it.
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(PointerEventData* e) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(PointerEventData* e) = 0;
};

}  // namespace engine
