// What the fighting bodies ask of the scene service (game/flow/scenesmanager.h): the scene's shadow
// under a body as it is set up, and a boss scaled by the difficulty the player chose. Implemented by
// ScenesManager, whose first instance is `Current()`; nothing happens without one.
#pragma once

#include "engine/core/service.h"

namespace engine {
class Transform;
}
class Enemy;

class SceneService : public engine::Service<SceneService> {
 public:
  // The scene's shadow follows `t` (only the scenes that have one: the tower climb).
  virtual void SetShadow(engine::Transform* t) = 0;
  // The boss's health, attack and knockback resistance scaled by the selected difficulty.
  virtual void ApplyDifficultyToBoss(Enemy* boss) = 0;

 protected:
  ~SceneService() = default;
};
