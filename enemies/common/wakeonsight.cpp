/*
 * Raises a living body's anger on sight of an opponent, using the shared sight test.
 */
#include "enemies/common/wakeonsight.h"

#include "combat/body/enemy.h"
#include "enemies/common/sight.h"

VEL_REGISTER_COMPONENT(WakeOnSight);

void WakeOnSight::Reflect(engine::TypeBuilder<WakeOnSight>& t) {
  t.Field("sight", &WakeOnSight::sight).Range(0).Field("upDown", &WakeOnSight::upDown).Range(0).Field("memory", &WakeOnSight::memory).Range(0);
}

void WakeOnSight::FixedUpdate() {
  ::Enemy* body = GetComponent<::Enemy>();
  if (!body || sight <= 0 || !body->TakesHits()) return;
  // Comparing first skips the rays while anger is high enough, and leaves a longer anger uncut: 5
  // stays 5 when `memory` is 3.
  if (body->anger < memory && enemy_sight::SeesOpponent(*body, sight, upDown, opponents_)) body->anger = memory;
}
