// An event trigger: entries of (event kind -> listeners), called when the object receives that
// pointer or selection event. It handles every kind, so it takes them all for its object (a
// trigger on a child keeps the parent's handlers from seeing the child's events). Code and
// editors can read each entry's listeners, in order (GetPersistentMethodName).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class EventTriggerType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  Drag,
  Drop,
  Scroll,
  UpdateSelected,
  Select,
  Deselect,
  Move,
  InitializePotentialDrag,
  BeginDrag,
  EndDrag,
  Submit,
  Cancel
};

struct EventTriggerEntry {
  EventTriggerType eventID = EventTriggerType::PointerClick;
  UIEvent<PointerEventData*> callback;
  static void Reflect(RecordBuilder<EventTriggerEntry>& b);
};

class EventTrigger final : public Component,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IDropHandler,
                           public IScrollHandler,
                           public ISelectHandler,
                           public IDeselectHandler {
  VEL_COMPONENT(EventTrigger, Component)

 public:
  std::vector<EventTriggerEntry> triggers;

  // The entry for a kind, added at the end when there is none.
  EventTriggerEntry& Entry(EventTriggerType type);

  void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, &e); }
  void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, &e); }
  void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, &e); }
  void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, &e); }
  void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, &e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Raise(EventTriggerType::InitializePotentialDrag, &e); }
  void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, &e); }
  void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, &e); }
  void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, &e); }
  void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, &e); }
  void OnScroll(PointerEventData& e) override { Raise(EventTriggerType::Scroll, &e); }
  void OnSelect(PointerEventData* e) override { Raise(EventTriggerType::Select, e); }
  void OnDeselect(PointerEventData* e) override { Raise(EventTriggerType::Deselect, e); }

  static void Reflect(TypeBuilder<EventTrigger>& t);

 private:
  // Every entry of the kind, in order.
  void Raise(EventTriggerType type, PointerEventData* e);
};

}  // namespace engine

VEL_ENUM(engine::EventTriggerType, {"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
         {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7}, {"UpdateSelected", 8}, {"Select", 9},
         {"Deselect", 10}, {"Move", 11}, {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14},
         {"Submit", 15}, {"Cancel", 16});
