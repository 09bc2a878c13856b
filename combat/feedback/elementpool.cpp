/*
 * Lends out aura icons from a queue, leaving the filling, taking and returning to the
 * pooled_objects helpers, which all work on availableobjects.
 */
#include "combat/feedback/elementpool.h"

#include "combat/feedback/elementui.h"

VEL_REGISTER_COMPONENT(ElementPool);

void ElementPool::Reflect(engine::TypeBuilder<ElementPool>& t) {
  t.Field("ElementPrefrab", &ElementPool::ElementPrefrab).Field("Count", &ElementPool::Count);
  t.Method("returnAll", &ElementPool::returnAll);
}

void ElementPool::Awake() {
  instance = this;
  fillpool();
}

void ElementPool::fillpool() { pooled_objects::Fill(gameObject(), ElementPrefrab, Count, availableobjects); }

engine::GameObject* ElementPool::GetFromPool() {
  return pooled_objects::Take(gameObject(), ElementPrefrab, Count, availableobjects);
}

void ElementPool::ReturnPool(engine::GameObject* o) { pooled_objects::Return(o, availableobjects); }

void ElementPool::returnAll() {
  // Walks the pool's own children, so an icon parented elsewhere is not reached.
  for (const auto& child : gameObject()->children()) {
    if (child->destroyed()) continue;
    if (auto* icon = child->GetComponent<元素ui>()) {
      // Unbinds first, so the icon's Update can no longer follow the old creature.
      icon->player.Reset();
      ReturnPool(child.get());
    }
  }
}
