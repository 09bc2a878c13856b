// The single current enemy-attack window: a short-lived record an enemy makes just before its strike
// lands, so that a hero's dash close to the attacker counts as a perfect dodge and a hero switch can
// start a parry. A newer window always replaces an older one, whoever made it; a window is current
// while game time (the scaled clock) has not passed its creation time plus its duration.
#pragma once

#include <memory>

#include "engine/core/scene.h"

class ParryProperty {
 public:
  ParryProperty(engine::Vec2 position, engine::Vec2 selfposition, int strength, float duration);
  ParryProperty(engine::Vec2 position, engine::Vec2 selfposition, int strength, float duration,
                engine::Transform* trans);

  static inline std::shared_ptr<ParryProperty> currentInstance;

  engine::Ref<engine::Transform> t;  // the attacker
  engine::Vec2 Position;             // where a switched-in hero is placed, in front of the attacker
  engine::Vec2 EnemyPosition;        // the attacker's position when the window was made
  int Strength = 0;
  float Duration = 0;
  float creationTime = 0;

  static std::shared_ptr<ParryProperty> CreateParryProperty(engine::Vec2 position, engine::Vec2 selfposition,
                                                            int strength, engine::Transform* trans, float duration);
  static void ClearParryProperty();
  // The current window, or nullptr once it has expired (an expired window stays stored).
  [[nodiscard]] static ParryProperty* GetCurrentParryProperty();
  [[nodiscard]] static bool HasParryProperty();

  [[nodiscard]] bool IsExpired() const;
  [[nodiscard]] float GetRemainingTime() const;
};
