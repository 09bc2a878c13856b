// 火鸟: the firebird of the fire heroes. It flies along its own heading at 20 units a second,
// curling 40 degrees a second for its first 1.1 s; after that it stops curling, loses 1 % of its
// speed per physics step and drifts upward. It strikes every enemy (tag "enemy") that touches it
// with a heavy fire hit (knockback 30), each at most once per physics step, and reports nothing to
// a hero body. It has no timer of its own: its animation ends it through `Destroy`.
//
// A negative y scale mirrors it: the hits push the other way (direction −1) and it curls the other
// way. Lifecycle: the record is built in Start, from the `damage` the spawner sets right after
// creating it.
#pragma once

#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"

namespace engine {
class Animator;
class Collider2D;
}  // namespace engine

class 火鸟 : public engine::Component {
  VEL_COMPONENT(火鸟, engine::Component)

 public:
  static constexpr const char* kTargetTag = "enemy";

  float cd1 = 0;  // not used
  float cd2 = 0;  // seconds since it started
  float cd3 = -0.15f;
  float speed = 20;
  float damage = 0;
  std::vector<std::string> Enemyname;  // the names hit in the current physics step
  engine::Ref<engine::Animator> anim;
  Attackdata data;
  engine::Vec3 moveVector;  // its right axis at the start; nothing reads it

  void Destroy();

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<火鸟>& t);

 private:
  [[nodiscard]] bool Mirrored() const;
};
