// Dash: 0.3 s of real time, invincible, no switching and no action, then a 0.5 s cooldown that
// starts with the dash. With a horizontal intent the hero dashes that way (100, or 120 when
// `Running`); without one it steps back against its facing (60). A player-controlled dash next
// to the attacker of the current enemy-attack window (under 8 units) is a perfect dodge with bullet
// time; any other player dash slows time for the dash. The body's DashTimmer ends every dash,
// whatever state the body is in by then.
#pragma once

#include "heroes/statebody/playerstatemachine.h"

class PlayerDashState : public PlayerState {
 public:
  using PlayerState::PlayerState;
  using PlayerState::ExitState;

  static constexpr float kDashTime = 0.3f;
  static constexpr float kPerfectDodgeReach = 8;

  [[nodiscard]] const char* Name() const override { return "Dash"; }
  void EnterState() override;
  void ExitState() override;
  void PhysicsUpdate() override;

 private:
  void SlowTimeForDash();
};
