/*
 * Turns touches and mouse state into handler calls on UI objects. Process first updates a
 * pointer's position and raycast, then passes the same PointerEventData through hover, press, drag
 * and release, and each step relies on fields the earlier ones left there. Handlers can change or
 * destroy objects, so targets are held as references and read again where a call may have
 * intervened. A still pointer keeps its last raycast while a hash of layout, hierarchy and
 * transform versions is unchanged. All pointers share one selection.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Measured from press to press on unscaled time, so game time scaling does not affect it.
constexpr float kDoubleClickTime = 0.3f;

// Input reports y down from the top; the UI works y up from the bottom.
Vec2 ToScreenPoint(Vec2 inputPosition) { return {inputPosition.x, float(Screen::height()) - inputPosition.y}; }

Camera* EventCameraOf(const RaycastResult& r) {
  const Graphic* g = r.graphic.Get();
  const Canvas* c = g ? g->canvas() : nullptr;
  return c ? c->eventCamera() : nullptr;
}

// Climbs from a, so the first match is the nearest shared ancestor. Null means there is none, and
// the loops in HandleEnterExit then run to the top of the hierarchy.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = x->parent())
    if (b && b->IsChildOf(x)) return x;
  return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() { return &EnsureUISystem().eventSystem(); }

// Forgets pointers and selection without calling exit, up or deselect handlers. With mouseSeen_
// false, the next mouse update counts as the first and has a zero delta.
void EventSystem::Reset() {
  mouse_.clear();
  touches_.clear();
  selected_.Reset();
  selecting_ = false;
  mouseSeen_ = false;
}

// ------------------------------------------------------------------ queries

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
  results.clear();
  const auto& raycasters = GraphicRaycaster::Active();
  for (size_t i = 0; i < raycasters.size(); ++i) raycasters[i]->Raycast(e, results);
  // The sort is stable, so hits that RaycastResultOnTop ranks as equal stay in the order they were
  // collected.
  std::stable_sort(results.begin(), results.end(), RaycastResultOnTop);
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  if (auto it = mouse_.find(pointerId); it != mouse_.end()) return it->second.get();
  if (auto it = touches_.find(pointerId); it != touches_.end()) return &it->second.data;
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = GetPointerData(pointerId);
  return d && d->pointerCurrentRaycast.isValid();
}

GameObject* EventSystem::currentSelectedGameObject() const { return selected_.Get(); }

void EventSystem::SetSelectedGameObject(GameObject* obj, PointerEventData* e) {
  if (selecting_) return;  // a deselect handler selecting again would loop
  if (selected_.Get() == obj) return;
  selecting_ = true;
  ExecuteEvents::Execute<IDeselectHandler>(selected_.Get(), [&](IDeselectHandler& h) { h.OnDeselect(e); });
  // Changed between the two calls, so a deselect handler still reads the old object as selected
  // and a select handler reads the new one.
  selected_ = obj;
  ExecuteEvents::Execute<ISelectHandler>(obj, [&](ISelectHandler& h) { h.OnSelect(e); });
  selecting_ = false;
}

// ------------------------------------------------------------------ frame

void EventSystem::Process() {
  // Touches that ended last frame are gone now.
  std::erase_if(touches_, [](const auto& kv) { return kv.second.ended; });
  ProcessTouches();
  if (!Input::IsMobilePlatform()) ProcessMouse();
}

void EventSystem::UpdatePointer(PointerEventData& e, Vec2 position, bool resetDelta) {
  // Must come before the position is overwritten, since it needs the old one. A new pointer has no
  // old position, so it gets zero instead of a jump.
  e.delta = resetDelta ? Vec2{} : position - e.position;
  e.position = position;
  e.ResetUsed();
  RaycastAll(e, scratch_);
  e.pointerCurrentRaycast = scratch_.empty() ? RaycastResult{} : scratch_.front();
  e.raycastSignature = HitSignature();
}

uint64_t EventSystem::HitSignature() {
  // Each version is folded into one running hash, so a change in layout, structure or watched
  // enabling gives a different signature and forces a new raycast.
  uint64_t h = RectTransform::layoutVersion();
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
  mix(World::Get().watchedEnableVersion());
  mix(GameObject::structureVersion());
  for (const GraphicRaycaster* r : GraphicRaycaster::Active()) {
    const Canvas* c = r->canvas();
    // World canvases also add their own and their camera's transform versions, because moving
    // either changes what lies under a still pointer.
    if (!c || c->isScreenSpace()) continue;
    mix(c->transform()->version());
    // The flipped top bit tells a camera from a canvas: with both at version 7, the two mixed
    // values still differ.
    if (const Camera* cam = c->eventCamera()) mix(cam->transform()->version() ^ (uint64_t{1} << 63));
  }
  return h;
}

bool EventSystem::RaycastStillGood(const PointerEventData& e, Vec2 position) const {
  // Signature 0 is treated as no raycast to reuse. The hash is worked out last, and only when the
  // position has not changed.
  return e.raycastSignature != 0 && position == e.position && HitSignature() == e.raycastSignature;
}

void EventSystem::ProcessTouches() {
  for (const Touch& t : Input::touchEvents()) {
    const Vec2 pos = ToScreenPoint(t.position);
    if (t.phase == TouchPhase::Began) {
      TouchState& s = touches_[t.fingerId];
      // Starts from a clean state, because the finger's old entry may still be there, for example
      // when its end and a new begin arrive in the same frame.
      s = TouchState{};
      s.data.pointerId = t.fingerId;
      s.data.button = PointerButton::Left;
      s.data.position = pos;
      UpdatePointer(s.data, pos, true);
      Press(s.data);
      continue;
    }
    auto it = touches_.find(t.fingerId);
    // Events for a finger with no entry, such as one still held after Reset, or for one that has
    // already ended, are dropped.
    if (it == touches_.end() || it->second.ended) continue;
    PointerEventData& e = it->second.data;
    const bool held = t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
    // A still finger skips the raycast, but its delta and used state must be cleared here, as
    // UpdatePointer would have done. An ending touch takes a fresh raycast.
    if (held && RaycastStillGood(e, pos)) {
      e.delta = {};
      e.ResetUsed();
    } else {
      UpdatePointer(e, pos, false);
    }
    if (held) {
      HandleEnterExit(e, e.pointerCurrentRaycast.gameObject.Get());
      ProcessDrag(e);
      continue;
    }
    // Any last movement goes out as a drag before the release. The exit comes last, so up, click
    // and drop handlers run while the object still counts as hovered.
    ProcessDrag(e);
    Release(e, t.phase == TouchPhase::Canceled);
    HandleEnterExit(e, nullptr);
    // Marked and not erased, so GetPointerData can still find this touch until the next Process
    // drops it.
    it->second.ended = true;
  }
}

PointerEventData& EventSystem::MouseData(int id) {
  auto& slot = mouse_[id];
  // Each entry has its own allocation, so the reference to the left button's data in ProcessMouse
  // stays valid while the other ids are added.
  if (!slot) {
    slot = std::make_unique<PointerEventData>();
    slot->pointerId = id;
    slot->button = id == kMouseLeftId    ? PointerButton::Left
                   : id == kMouseRightId ? PointerButton::Right
                                         : PointerButton::Middle;
  }
  return *slot;
}

void EventSystem::ProcessMouse() {
  const Vec2 pos = ToScreenPoint(Input::mousePosition());
  const bool first = !mouseSeen_;
  mouseSeen_ = true;
  PointerEventData& left = MouseData(kMouseLeftId);
  if (first) left.position = pos;
  bool pressedOrReleased = false;
  for (int b = 0; b < 3; ++b) pressedOrReleased = pressedOrReleased || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b);
  const Vec2 wheel = Input::mouseScrollDelta();
  const bool scrolled = wheel.x != 0 || wheel.y != 0;
  // A button change or wheel turn forces a new raycast even when the old one would still hold, so
  // presses, releases and scrolls act on a current hit.
  if (!first && !pressedOrReleased && !scrolled && RaycastStillGood(left, pos)) {
    left.delta = {};
    left.ResetUsed();
  } else {
    UpdatePointer(left, pos, first);
  }
  // The other buttons share the left button's position and raycast.
  constexpr int kIds[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
  for (int b = 1; b < 3; ++b) {
    PointerEventData& d = MouseData(kIds[b]);
    d.position = left.position;
    d.delta = left.delta;
    d.pointerCurrentRaycast = left.pointerCurrentRaycast;
    d.ResetUsed();
  }
  // Only the left button's data tracks hover, so one mouse move does not send the same enter or
  // exit three times.
  HandleEnterExit(left, left.pointerCurrentRaycast.gameObject.Get());
  // Presses run for all buttons before drags, and drags before releases, so a button pressed and
  // released within one frame still gives a full click.
  for (int b = 0; b < 3; ++b)
    if (Input::GetMouseButtonDown(b)) Press(MouseData(kIds[b]));
  for (int b = 0; b < 3; ++b) ProcessDrag(MouseData(kIds[b]));
  for (int b = 0; b < 3; ++b)
    if (Input::GetMouseButtonUp(b)) Release(MouseData(kIds[b]), false);

  if (scrolled) {
    left.scrollDelta = wheel;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(left); });
  } else {
    left.scrollDelta = {};
  }
}

// ------------------------------------------------------------------ press, drag, release

void EventSystem::DeselectIfSelectionChanged(GameObject* hit, PointerEventData& e) {
  // Compares the object that would handle selection at the hit, not the hit itself. If it differs
  // from the selected one the selection is cleared; selecting the new object is left to others.
  GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
  if (selectable != selected_.Get()) SetSelectedGameObject(nullptr, &e);
}

void EventSystem::Press(PointerEventData& e) {
  GameObject* hit = e.pointerCurrentRaycast.gameObject.Get();
  e.eligibleForClick = true;
  e.delta = {};
  e.dragging = false;
  // Set before OnInitializePotentialDrag runs below, so that handler can turn it off for this
  // press. ProcessDrag then starts the drag on the first movement.
  e.useDragThreshold = true;
  e.pressPosition = e.position;
  e.pointerPressRaycast = e.pointerCurrentRaycast;
  e.pressEventCamera = EventCameraOf(e.pointerPressRaycast);
  DeselectIfSelectionChanged(hit, e);
  if (e.pointerId >= 0) HandleEnterExit(e, hit);  // a touch enters where it lands

  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  // When nothing handles the pointer down, the click handler becomes the pressed object, because
  // Release clicks only an object stored as pointerPress.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  const float now = Time::unscaledTime();
  // Presses on one object at 10.0 and 10.2 count 1 and 2, as 0.2 is below the limit. A third at
  // 10.6 counts 1 again, being 0.4 after the second.
  if (pressed && pressed == e.lastPress.Get() && now - e.clickTime < kDoubleClickTime)
    ++e.clickCount;
  else
    e.clickCount = 1;
  e.clickTime = now;
  e.pointerPress = pressed;
  e.rawPointerPress = hit;
  e.lastPress = pressed;

  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  e.pointerDrag = drag;
  if (drag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::ProcessDrag(PointerEventData& e) {
  GameObject* drag = e.pointerDrag.Get();
  if (!drag) return;
  if (!e.dragging) {
    // Measured from the press position, so slow movement adds up over frames. Both sides are
    // squared to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and starts the
    // drag.
    const bool farEnough = (e.pressPosition - e.position).SqrLength() >= float(pixelDragThreshold * pixelDragThreshold);
    if (e.useDragThreshold && !farEnough) return;
    if (!e.useDragThreshold && !e.IsPointerMoving()) return;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    e.dragging = true;
    // From here on Release sends no click, even if the pointer returns to the pressed object.
    e.eligibleForClick = false;
    if (GameObject* press = e.pointerPress.Get(); press && press != drag) {
      // The drag belongs to another object (a list under its items): the item lets go.
      ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      // Cleared so that Release does not send this object a second OnPointerUp.
      e.pointerPress.Reset();
      e.rawPointerPress.Reset();
    }
  } else if (!e.IsPointerMoving()) {
    return;
  }
  // Read again, because the handlers called above may have destroyed the dragged object.
  if (GameObject* d = e.pointerDrag.Get())
    ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(PointerEventData& e, bool canceled) {
  GameObject* hit = e.pointerCurrentRaycast.gameObject.Get();
  GameObject* press = e.pointerPress.Get();
  ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  // A click needs the release to find the same click handler that was pressed, with no drag begun.
  // A canceled touch still gets its OnPointerUp and OnEndDrag, but neither click nor drop.
  if (press && press == clickTarget && e.eligibleForClick && !canceled) {
    ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  } else if (e.dragging && e.pointerDrag && !canceled) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(e); });
  }
  e.eligibleForClick = false;
  e.pointerPress.Reset();
  e.rawPointerPress.Reset();
  // OnEndDrag follows OnDrop, and dragging and pointerDrag are cleared only afterwards, so both
  // handlers can still read them.
  if (GameObject* d = e.pointerDrag.Get(); d && e.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  e.dragging = false;
  e.pointerDrag.Reset();
}

// ------------------------------------------------------------------ hover

void EventSystem::HandleEnterExit(PointerEventData& e, GameObject* newEnter) {
  GameObject* old = e.pointerEnter.Get();
  std::erase_if(e.hovered, [](const Ref<GameObject>& h) { return !h; });
  // The exits run over a copy of the list, so a handler that changes e.hovered cannot upset the
  // loop. With a new object and no old one, the code goes on to the enters below.
  if (!newEnter || !old) {
    // Leaving everything (or the old object is gone): every hovered object gets its exit.
    for (const Ref<GameObject>& h : std::vector<Ref<GameObject>>(e.hovered))
      ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    e.hovered.clear();
    e.pointerEnter.Reset();
    old = nullptr;
    if (!newEnter) return;
  }
  if (old == newEnter) return;
  // Going from Panel/List/Item to Panel/Footer, Item and List get an exit, Footer gets an enter,
  // and Panel hears nothing because the pointer never left it.
  GameObject* common = FindCommonRoot(old, newEnter);
  for (GameObject* t = old; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    std::erase_if(e.hovered, [t](const Ref<GameObject>& h) { return h.Get() == t; });
  }
  // Set after the exits and before the enters, so exit handlers still find the old object in
  // pointerEnter.
  e.pointerEnter = newEnter;
  e.enterEventCamera = EventCameraOf(e.pointerCurrentRaycast);
  // Enter from the new object upwards to (not including) the common ancestor.
  for (GameObject* t = newEnter; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
    // Recorded whether or not the object has an enter handler, since leaving everything sends
    // exits from this list alone.
    e.hovered.push_back(t);
  }
}

}  // namespace engine
