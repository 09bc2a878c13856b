#include "combat/feedback/numberpool.h"

VEL_REGISTER_COMPONENT(NumberPool);

void NumberPool::Reflect(engine::TypeBuilder<NumberPool>& t) {
  t.Field("ElementPrefrab", &NumberPool::ElementPrefrab).Field("Count", &NumberPool::Count);
}

void NumberPool::Awake() {
  instance = this;
  fillpool();
}

void NumberPool::fillpool() { pooled_objects::Fill(gameObject(), ElementPrefrab, Count, availableobjects); }

engine::GameObject* NumberPool::GetFromPool() {
  return pooled_objects::Take(gameObject(), ElementPrefrab, Count, availableobjects);
}

void NumberPool::ReturnPool(engine::GameObject* o) { pooled_objects::Return(o, availableobjects); }

int NumberPool::NextDrawLayer() {
  const int layer = nextDrawLayer_;
  nextDrawLayer_ = (nextDrawLayer_ + 1) % kDrawLayers;
  return layer;
}
