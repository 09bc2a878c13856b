// What the two feedback pools (floating numbers, aura icons) share: hidden copies of one template,
// children of the pool's object, handed out shown and taken back hidden. A refill makes `count`
// more; a pool asked for an object while empty with a count of 0 still makes one, so asking never
// fails while there is a template. An object already waiting is never queued a second time, and
// objects destroyed from outside (a scene change under a kept pool) drop out of the queue.
#pragma once

#include <algorithm>
#include <deque>

#include "engine/core/scene.h"

namespace pooled_objects {

using Queue = std::deque<engine::Ref<engine::GameObject>>;

inline void Fill(engine::GameObject* owner, const engine::AssetRef<engine::Template>& templ, int count, Queue& q) {
  if (!templ) return;
  for (int i = 0; i < count; ++i) {
    engine::InstantiateParams p;
    p.parent = owner;
    p.active = false;
    if (engine::GameObject* o = engine::Instantiate(templ, p)) q.emplace_back(o);
  }
}

inline engine::GameObject* Take(engine::GameObject* owner, const engine::AssetRef<engine::Template>& templ, int count,
                                Queue& q) {
  std::erase_if(q, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  if (q.empty()) Fill(owner, templ, count, q);
  if (q.empty()) Fill(owner, templ, 1, q);
  if (q.empty()) return nullptr;
  engine::GameObject* o = q.front().Get();
  q.pop_front();
  o->SetActive(true);
  return o;
}

inline void Return(engine::GameObject* o, Queue& q) {
  if (!o) return;
  o->SetActive(false);
  const bool waiting = std::any_of(q.begin(), q.end(), [o](const engine::Ref<engine::GameObject>& r) { return r == o; });
  if (!waiting) q.emplace_back(o);
}

}  // namespace pooled_objects
