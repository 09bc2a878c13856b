#include "engine/ui/event_trigger.h"

namespace engine {

VEL_REGISTER_COMPONENT(EventTrigger);

void EventTriggerEntry::Reflect(RecordBuilder<EventTriggerEntry>& b) {
  b.Field("eventID", &EventTriggerEntry::eventID).Field("callback", &EventTriggerEntry::callback);
}

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& t) { t.Field("triggers", &EventTrigger::triggers); }

EventTriggerEntry& EventTrigger::Entry(EventTriggerType type) {
  for (EventTriggerEntry& e : triggers)
    if (e.eventID == type) return e;
  triggers.push_back({type, {}});
  return triggers.back();
}

void EventTrigger::Raise(EventTriggerType type, PointerEventData* e) {
  // Index loop: a listener may add entries.
  // Index loop over copies: a listener may add entries (and so move the vector).
  for (size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i].eventID != type) continue;
    UIEvent<PointerEventData*> callback = triggers[i].callback;
    callback.Invoke(e);
  }
}

}  // namespace engine
