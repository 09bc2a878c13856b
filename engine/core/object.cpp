#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::vector<uint32_t> free;
  int64_t nextId = 1;
  size_t live = 0;
};

Registry& R() {
  // Never destroyed: shared assets (templates) release their objects during static destruction.
  static auto* r = new Registry();
  return *r;
}

}  // namespace

Object::Object() {
  Registry& r = R();
  id_ = r.nextId++;
  if (!r.free.empty()) {
    slot_ = r.free.back();
    r.free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back({});
  }
  Slot& s = r.slots[slot_];
  s.object = this;
  generation_ = s.generation;
  ++r.live;
}

Object::~Object() { Unregister(); }

void Object::Unregister() {
  if (!registered_) return;
  registered_ = false;
  Registry& r = R();
  Slot& s = r.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 means "never set" in Ref
  r.free.push_back(slot_);
  --r.live;
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  Registry& r = R();
  if (slot >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return R().live; }

}  // namespace engine
