// What the two feedback pools (floating numbers, aura icons) share: hidden copies of one template,
// children of the pool's object, handed out shown and taken back hidden. A refill makes `count`
// more; a pool asked for an object while empty with a count of 0 still makes one, so asking never
// fails while there is a template. An object already waiting is never queued a second time, and
// objects destroyed from outside (a scene change under a kept pool) drop out of the queue.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/scene.h"

namespace pooled_objects {

// First in, first out, over one vector: taking the front moves an index, and the spent front is
// dropped once it is as long as what still waits. A pool cycling its copies so allocates nothing,
// where a deque frees and allocates a block every few dozen turns.
class Queue {
 public:
  using Item = engine::Ref<engine::GameObject>;
  [[nodiscard]] bool empty() const { return head_ == items_.size(); }
  [[nodiscard]] size_t size() const { return items_.size() - head_; }
  [[nodiscard]] const Item& front() const { return items_[head_]; }
  [[nodiscard]] auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  [[nodiscard]] auto end() const { return items_.end(); }
  void emplace_back(engine::GameObject* o) { items_.emplace_back(o); }
  void pop_front() {
    if (++head_ * 2 >= items_.size()) Compact();
  }
  // Drops the copies destroyed from outside, keeping the order of the rest.
  void RemoveGone() {
    Compact();
    std::erase_if(items_, [](const Item& r) { return !r; });
  }

 private:
  void Compact() {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  std::vector<Item> items_;
  size_t head_ = 0;
};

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
  q.RemoveGone();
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
