/*
 * Hands out pooled number objects through the shared queue helpers, stamping those taken for a
 * body with a rising hand-out number that tells a current use from an earlier one.
 */
#include "combat/feedback/numberpool.h"

#include "combat/feedback/hitnumber.h"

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

engine::GameObject* NumberPool::GetFromPool(ShownBy& by) {
  const size_t slot = by.oldest;
  // The slots form a ring, so the sixth call comes back to slot 0. Its object is hidden only if it
  // is still active and carries the recorded stamp.
  if (engine::GameObject* old = by.objects[slot].Get();
      old && old->activeSelf() && HandOutOf(old) == by.handOuts[slot]) {
    if (auto* motion = old->GetComponent<受击特效>()) motion->Hide();
  }
  engine::GameObject* o = GetFromPool();
  auto* motion = o ? o->GetComponent<受击特效>() : nullptr;
  if (!motion) return o;
  // Counting up before the stamp makes the first hand-out 1, which keeps 0 free to mean none.
  motion->handOut = ++handOuts_;
  by.objects[slot] = o;
  by.handOuts[slot] = motion->handOut;
  by.oldest = (slot + 1) % kMostPerBody;
  return o;
}

uint64_t NumberPool::HandOutOf(const engine::GameObject* o) {
  const auto* motion = o ? o->GetComponent<受击特效>() : nullptr;
  return motion ? motion->handOut : 0;
}

void NumberPool::ReturnPool(engine::GameObject* o) { pooled_objects::Return(o, availableobjects); }

int NumberPool::NextDrawLayer() {
  const int layer = nextDrawLayer_;
  // After layer 31 the count wraps to 0.
  nextDrawLayer_ = (nextDrawLayer_ + 1) % kDrawLayers;
  return layer;
}
