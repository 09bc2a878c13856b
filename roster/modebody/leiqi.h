// leiqi: Ilvane's thrown stiletto. When it starts it picks its target: the nearest body tagged
// "enemy" within 50 that lies on its facing side and no more than 5 below it (it flies at the
// middle of that body), else the point 20 ahead. Each physics step it flies at most 1.5 toward the
// target (hovering above the ground by a fan of downward rays); once there (or after 80 steps),
// when an opponent or something solid touches its trigger, it strikes every touching opponent once
// with lightning, moves 1 on (short of any wall) and waits there for the teleport that destroys it.
#pragma once

#include <vector>

#include "combat/projectiles/bulletcode.h"

class leiqi : public BulletCode {
  VEL_COMPONENT(leiqi, BulletCode)

 public:
  static constexpr float kStep = 1.5f;
  static constexpr float kSearch = 50;
  static constexpr float kMaxBelow = 5;
  static constexpr float kDefaultReach = 20;
  static constexpr float kArrive = 1.2f;
  static constexpr int kMaxSteps = 80;

  // --- fields, in declaration order
  engine::Vec2 target;
  std::vector<engine::Ref<engine::GameObject>> targetlist;
  bool istouching = false;
  float Count = 0;

  void Start() override;
  void FixedUpdate() override;
  // Ten rays of `distance` over the lower half circle against the ground layers: any of them meets
  // ground (a surface facing up, not a wall's face).
  [[nodiscard]] bool raycastdown(float distance) const;

  static void Reflect(engine::TypeBuilder<leiqi>& t);

 private:
  void PickTarget();
  void Fly();
  void StrikeIfThere();
  [[nodiscard]] bool SomethingToStrike();
  void MoveOn(engine::Vec2 from);
  void KeepAboveGround();

  std::vector<engine::Collider2D*> colliders_;  // reused by SomethingToStrike: a wait allocates nothing
};
