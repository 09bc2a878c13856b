#include "combat/numberpool.h"

#include <algorithm>

VEL_REGISTER_COMPONENT(NumberPool);

void NumberPool::Reflect(engine::TypeBuilder<NumberPool>& t) {
  t.Field("ElementPrefrab", &NumberPool::ElementPrefrab).Field("Count", &NumberPool::Count);
}

void NumberPool::Awake() {
  instance = this;
  fillpool();
}

void NumberPool::fillpool() {
  if (!ElementPrefrab) return;
  // A count of 0 would leave an empty pool empty for ever: one object is the least a refill makes.
  const int n = std::max(Count, 1);
  for (int i = 0; i < n; ++i) {
    engine::InstantiateParams p;
    p.parent = gameObject();
    p.active = false;
    availableobjects.emplace_back(engine::Instantiate(ElementPrefrab, p));
  }
}

engine::GameObject* NumberPool::GetFromPool() {
  // Objects destroyed from outside (a scene change under a kept pool) drop out of the queue.
  std::erase_if(availableobjects, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  if (availableobjects.empty()) fillpool();
  if (availableobjects.empty()) return nullptr;
  engine::GameObject* o = availableobjects.front().Get();
  availableobjects.pop_front();
  o->SetActive(true);
  return o;
}

void NumberPool::ReturnPool(engine::GameObject* o) {
  if (!o) return;
  o->SetActive(false);
  availableobjects.emplace_back(o);
}
