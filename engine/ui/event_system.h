// Routes the mouse and every touch to UI components, once per frame.
//
// One event system per run. The UI system (ui_system.h) runs it in each frame's FrameBegin, right
// after the input system has fixed the frame's input and after a layout pass, so pointer handlers
// run before the frame's Start, fixed steps and Update, and Update code already sees this frame's
// presses (IsPointerOverGameObject, button clicks).
//
// A pointer that neither moved nor pressed, released or scrolled keeps the raycast of an earlier
// frame as long as nothing it could hit changed: no layout moved an element, no graphic, canvas,
// canvas group, mask or raycaster was enabled or disabled, no component came or went, nothing was
// re-parented or re-ordered, and no world canvas or its camera moved. (A public field written
// under a still pointer — raycastTarget, a canvas group's blocksRaycasts — shows at the pointer's
// next move or press.)
//
// Each frame: the touch events of the frame in arrival order (a touch that begins and ends within
// one frame gets both its press and its release), then the mouse (skipped on the Mobile platform,
// where the mouse only follows the first touch). For a pointer:
// - Hover: the topmost graphic hit (every active GraphicRaycaster's canvas, see RaycastAll) is the
//   entered object; enter and exit go to each object of the hierarchy between the old and the new
//   hovered object and their common ancestor. A touch enters at its press and exits at its release.
// - Press (left, right or middle mouse button going down; a touch beginning): the selection is
//   cleared unless the press lands on the selected object; pointer-down goes to the nearest
//   IPointerDownHandler up from the hit, which becomes pointerPress (else the nearest click handler
//   does); the nearest IDragHandler becomes pointerDrag and gets initialize-potential-drag.
// - Move: once the pointer has moved pixelDragThreshold screen points from the press (at once
//   when the drag object asked for no threshold), begin-drag goes to pointerDrag; the click is then
//   off, and when the press went to another object that object gets pointer-up and lets go. Every
//   move while dragging sends drag.
// - Release: pointer-up to pointerPress; a click to it when the release hits the same click
//   handler and no drag began (and the touch ended rather than being cancelled); otherwise a drag
//   ending over an IDropHandler drops there; then end-drag to pointerDrag.
// - Wheel: scroll to the nearest IScrollHandler under the mouse.
// Handlers are called inside Process; objects they destroy go at the end of the phase as usual.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/ui/pointer_event.h"

namespace engine {

class EventSystem {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  // The run's event system (registering the UI system when needed).
  static EventSystem* current();

  int pixelDragThreshold = 10;

  // One frame of pointer routing from the input module's state.
  void Process();

  // Whether the pointer's last raycast this frame hit a UI graphic (mouse by default). A touch that
  // ended this frame still answers for where it ended, until the next frame.
  [[nodiscard]] bool IsPointerOverGameObject(int pointerId = kMouseLeftId) const;
  // Every graphic under the event's position on every active raycaster's canvas, topmost first.
  void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const;
  // The pointer's state, or nullptr when the pointer is not known (a touch that is gone).
  [[nodiscard]] const PointerEventData* GetPointerData(int pointerId) const;

  [[nodiscard]] GameObject* currentSelectedGameObject() const;
  // Deselects the old object (IDeselectHandler) and selects the new one (ISelectHandler).
  void SetSelectedGameObject(GameObject* obj, PointerEventData* e = nullptr);

  // Forgets every pointer and the selection (a new run).
  void Reset();

 private:
  struct TouchState {
    PointerEventData data;
    bool ended = false;  // released this frame; forgotten at the next
  };
  PointerEventData& MouseData(int id);
  void ProcessTouches();
  void ProcessMouse();
  void UpdatePointer(PointerEventData& e, Vec2 position, bool resetDelta);
  // The raycast of a pointer that stayed where it was is still good: nothing it could hit changed.
  [[nodiscard]] bool RaycastStillGood(const PointerEventData& e, Vec2 position) const;
  // Changes anything under a still pointer would show in (see the class comment).
  [[nodiscard]] static uint64_t HitSignature();
  void Press(PointerEventData& e);
  void Release(PointerEventData& e, bool canceled);
  void ProcessDrag(PointerEventData& e);
  void HandleEnterExit(PointerEventData& e, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* hit, PointerEventData& e);

  std::map<int, std::unique_ptr<PointerEventData>> mouse_;
  std::map<int, TouchState> touches_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
  bool mouseSeen_ = false;
  std::vector<RaycastResult> scratch_;
};

}  // namespace engine
