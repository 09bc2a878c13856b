// Delivering one event kind to the components of an object.
//
// A component takes part when it has the handler interface H and is enabled on an active object.
// Execute calls every such component on one object (in component order); GetEventHandler finds the
// nearest object up the hierarchy (the start included) that has one; ExecuteHierarchy delivers to
// that object. Handlers may add components, destroy objects (deferred) or re-enter the event system.
#pragma once

#include "engine/core/gameobject.h"

namespace engine {

class ExecuteEvents {
 public:
  template <class H>
  [[nodiscard]] static bool CanHandle(const GameObject* obj) {
    if (!obj || !obj->activeInHierarchy()) return false;
    for (const auto& c : obj->components())
      if (!c->destroyed() && c->enabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
  }

  // Calls `call(H&)` on every handler of `obj`; true when there was one.
  template <class H, class F>
  static bool Execute(GameObject* obj, F&& call) {
    if (!obj || !obj->activeInHierarchy()) return false;
    bool any = false;
    // Index loop: a handler may add components to its own object.
    for (size_t i = 0; i < obj->components().size(); ++i) {
      Component* c = obj->components()[i].get();
      if (c->destroyed() || !c->isActiveAndEnabled()) continue;
      if (H* h = dynamic_cast<H*>(c)) {
        call(*h);
        any = true;
      }
    }
    return any;
  }

  template <class H>
  [[nodiscard]] static GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->parent())
      if (CanHandle<H>(o)) return o;
    return nullptr;
  }

  // Delivers to the nearest handler object up from `start`; returns it (nullptr when none).
  template <class H, class F>
  static GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* target = GetEventHandler<H>(start);
    if (target) Execute<H>(target, call);
    return target;
  }
};

}  // namespace engine
