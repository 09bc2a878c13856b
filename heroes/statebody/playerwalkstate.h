// Walk: the hero walks by its horizontal intent. Every step of the frame runs even after an earlier
// one changed the state, so a later check can replace the state an earlier one chose.
#pragma once

#include "heroes/statebody/playerstatemachine.h"

class PlayerWalkState : public PlayerState {
 public:
  using PlayerState::PlayerState;
  using PlayerState::ExitState;

  [[nodiscard]] const char* Name() const override { return "Walk"; }
  void EnterState() override;
  void ExitState() override;
  void FrameUpdate() override;
};
