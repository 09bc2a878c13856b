// The small melee fighter: an `Enemy` that walks home while calm (running when far), and, roused,
// walks or runs at its target in spells (a fresh pause of 0 to 2 s after every attack) and attacks
// at random when close: within 5.5 units a 1-in-49 chance per physics step, attack 1 or 2, each
// adding 5 to its poise.
//
// Lifecycle: each physics step runs the enemy's step first; nothing acts without the body's `ai`
// (dead, frozen, or switched off). An attack closes the gates until the clip's "StopAttacking".
//
// Content: the animator offers the bools "walk" and "run", the trigger "attack" and the int
// "attackcount" (1 or 2); clips may raise "Move" (a walking force as given; 0 stops it dead).
#pragma once

#include "combat/body/enemy.h"

class Grubkin : public ::Enemy {
  VEL_COMPONENT(Grubkin, ::Enemy)

 public:
  static constexpr float kHomeStop = 0.5f;
  static constexpr float kRunFrom = 4.5f;
  static constexpr float kChaseStop = 0.1f;
  static constexpr float kRunUntil = 1;
  static constexpr float kRunFactor = 3;
  static constexpr float kAttackReach = 5.5f;
  static constexpr int kAttackDraws = 50;  // a draw in [1, 50) equal to 2: one chance in 49
  static constexpr float kLongestPause = 2;
  static constexpr float kPoisePerAttack = 5;

  bool iswalking = false;
  float walkcd = 0;

  using Mainbehavier::Move;
  void FixedUpdate() override;
  // The walking force `speed` (signed by the caller); 0 also stops the body at once, keeping only
  // its knockback.
  void Move(float speed) override;
  void facetodirection();

  static void Reflect(engine::TypeBuilder<Grubkin>& t);

 private:
  void WalkHome(float d);
  void Chase(float d);
  void Attack();
  void SetWalk(bool on);
  void SetRun(bool on);
  [[nodiscard]] bool Running() const;

  bool running_ = false;  // what it last gave the animator's "run"
};
