/*
 * Each freeze records the objects it visits and what it turned off on them, and the thaw works
 * purely from those records. The object list lets a repeated freeze skip what it already holds.
 */
#include "roster/tolvane/enemyfreeze.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"

void EnemyFreeze::Freeze(const std::string& tag) {
  for (engine::GameObject* o : engine::FindGameObjectsWithTag(tag))
    if (!Holds(o)) FreezeObject(o);
}

bool EnemyFreeze::Holds(const engine::GameObject* o) const {
  return std::any_of(objects_.begin(), objects_.end(), [o](const auto& r) { return r.Get() == o; });
}

void EnemyFreeze::FreezeObject(engine::GameObject* o) {
  objects_.emplace_back(o);
  for (const auto& owned : o->components()) {
    engine::Component* c = owned.get();
    // Bodies are stopped through their simulation flag and kept in a list of their own, so they
    // never reach the general switch-off below.
    if (auto* body = dynamic_cast<engine::Rigidbody2D*>(c)) {
      if (body->simulated()) {
        body->SetSimulated(false);
        stopped_.emplace_back(body);
      }
      continue;
    }
    if (dynamic_cast<engine::Transform*>(c) || dynamic_cast<engine::SpriteRenderer*>(c) ||
        dynamic_cast<engine::Collider2D*>(c) || !c->enabled())
      continue;
    c->SetEnabled(false);
    switchedOff_.emplace_back(c);
  }
}

void EnemyFreeze::Thaw() {
  for (const auto& r : switchedOff_)
    if (engine::Component* c = r.Get()) c->SetEnabled(true);
  for (const auto& r : stopped_)
    if (engine::Rigidbody2D* b = r.Get()) b->SetSimulated(true);
  // Emptying the records makes a second thaw harmless, as when the destructor follows an explicit
  // one.
  switchedOff_.clear();
  stopped_.clear();
  objects_.clear();
}
