// The freeze of Tolvane's transformation: while it lasts every object tagged "enemy" stands still —
// its rigid body no longer simulated and every component that can be switched off switched off,
// except its transform, sprite renderers and 2D colliders (it stays visible and can still be hit).
//
// The thaw gives back exactly what the freeze took: only the components it switched off are
// switched on again and only the bodies it stopped simulate again, on the objects that still
// exist. So an enemy whose animator was already off (the frost reaction stops it) keeps it off, a
// body that was not simulated stays so, a behaviour disabled on purpose stays disabled, and an
// enemy that appeared during the freeze is left alone. Freezing again while frozen adds the
// objects that came since. Destroying the freeze thaws (the kit thaws when it is destroyed, so a
// kit removed mid-transformation does not leave the enemies frozen for good).
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Component;
class GameObject;
class Rigidbody2D;
}  // namespace engine

class EnemyFreeze {
 public:
  static constexpr const char* kEnemyTag = "enemy";

  EnemyFreeze() = default;
  EnemyFreeze(const EnemyFreeze&) = delete;
  EnemyFreeze& operator=(const EnemyFreeze&) = delete;
  ~EnemyFreeze() { Thaw(); }

  void Freeze(const std::string& tag = kEnemyTag);
  void Thaw();
  [[nodiscard]] bool Holds() const { return !switchedOff_.empty() || !stopped_.empty(); }

 private:
  void FreezeObject(engine::GameObject* o);
  [[nodiscard]] bool Holds(const engine::GameObject* o) const;

  std::vector<engine::Ref<engine::GameObject>> objects_;
  std::vector<engine::Ref<engine::Component>> switchedOff_;
  std::vector<engine::Ref<engine::Rigidbody2D>> stopped_;
};
