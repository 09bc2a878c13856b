// Ability: everything that is not a plain attack, chosen by `type` before the machine changes here:
//   -2 the parry stance of a switch parry (hittable, so the parry can take the hit)
//   -1 the entrance when the hero first comes on
//    1 the skill (4 at entry when airborne), with its follow-up 2 asked for after the Combo event
//    3 the ultimate, with two seconds of real time at a fifth of the game's speed
//    4 the air skill
//    5 the ward-off counter that follows every parried hit (a dash may cancel it)
// Every type but the parry stance is invincible. After any ability but the entrance and the
// ward-off the next attack is combo step 4.
//
// The ultimate's slow time runs on the game manager when there is one, so that it ends on its
// own schedule even when the hero leaves the field before the two seconds are over; the time
// scale goes through the game manager's gate, which keeps it at 0 while the game is paused.
#pragma once

#include "heroes/statebody/playerstatemachine.h"

class PlayerAbilityState : public PlayerState {
 public:
  using PlayerState::PlayerState;
  using PlayerState::ExitState;

  static constexpr float kSlowScale = 0.2f;
  static constexpr float kSlowSeconds = 2;
  static constexpr float kWardOffZoom = 2.5f;
  static constexpr float kStopAttackDelay = 0.02f;

  [[nodiscard]] const char* Name() const override { return "Ability"; }
  void EnterState() override;
  void ExitState(PlayerState* next) override;
  void FrameUpdate() override;
  void PhysicsUpdate() override;
  void AnimationTriggerEvent(Player::AnimationTriggerType t) override;

  void SetType(float t) { type = t; }
  [[nodiscard]] float GetTypeNum() const { return type; }

  // The ultimate's slow time (real seconds); runs to its end even when the ultimate ends earlier.
  engine::Routine SlowTime();
  // The delayed end of the attack stance after leaving for idle.
  engine::Routine STOPAttack();

  float type = 1;
  bool free = false;   // set by the Combo event; opens the follow-up
  float gravity = 0;   // the gravity scale at entry, restored at exit
  float temptype = 0;  // the type at entry; the exit uses it
  bool wth = false;    // the ability start of this entry has run

 private:
  void StartSlowTime();
};
