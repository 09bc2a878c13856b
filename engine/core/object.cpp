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

// The slot table as Resolve reads it, kept current whenever the table grows: following a Ref is
// the most frequent thing a frame does, and this way it costs no check that the registry exists.
struct Published {
  const Slot* slots = nullptr;
  uint32_t count = 0;
};
constinit Published gPublished;

void Publish(const Registry& r) {
  gPublished.slots = r.slots.data();
  gPublished.count = static_cast<uint32_t>(r.slots.size());
}

Registry& R() {
  // Never destroyed: shared assets (templates) release their objects during static destruction.
  static auto* r = [] {
    auto* made = new Registry();
    Publish(*made);
    return made;
  }();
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
    Publish(r);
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
  const Published t = gPublished;
  if (slot >= t.count) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return R().live; }

}  // namespace engine
