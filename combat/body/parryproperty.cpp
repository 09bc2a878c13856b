/*
 * Keeps at most one window in a static slot: creating one fills it, the startup hook empties it
 * before a scene loads, and queries read it through GetCurrentParryProperty. Age is worked out
 * from game time on each query, so nothing has to tick or remove a window.
 */
#include "combat/body/parryproperty.h"

#include <algorithm>

#include "engine/core/time.h"

// A window belongs to one run: a new run (or a test's fresh world) starts without one.
VEL_STARTUP_HOOK(BeforeSceneLoad, ParryProperty::ClearParryProperty);

ParryProperty::ParryProperty(engine::Vec2 position, engine::Vec2 selfposition, int strength, float duration)
    : Position(position), EnemyPosition(selfposition), Strength(strength), Duration(duration),
      creationTime(engine::Time::time()) {}

ParryProperty::ParryProperty(engine::Vec2 position, engine::Vec2 selfposition, int strength, float duration,
                             engine::Transform* trans)
    : ParryProperty(position, selfposition, strength, duration) {
  t = trans;
}

std::shared_ptr<ParryProperty> ParryProperty::CreateParryProperty(engine::Vec2 position, engine::Vec2 selfposition,
                                                                  int strength, engine::Transform* trans,
                                                                  float duration) {
  ClearParryProperty();
  // The slot and the caller share ownership, so a caller's copy outlives a replacement.
  currentInstance = std::make_shared<ParryProperty>(position, selfposition, strength, duration, trans);
  return currentInstance;
}

void ParryProperty::ClearParryProperty() { currentInstance.reset(); }

ParryProperty* ParryProperty::GetCurrentParryProperty() {
  ParryProperty* p = currentInstance.get();
  // The pointer is borrowed: creating or clearing a window may free it.
  return p && !p->IsExpired() ? p : nullptr;
}

bool ParryProperty::HasParryProperty() { return GetCurrentParryProperty() != nullptr; }

// Strictly greater: made at 10 with Duration 0.5, a window still counts at 10.5.
bool ParryProperty::IsExpired() const { return engine::Time::time() > creationTime + Duration; }

float ParryProperty::GetRemainingTime() const {
  return std::max(0.0f, creationTime + Duration - engine::Time::time());
}
