// Idle: standing, or airborne without an action. The hub of the machine: it starts here, every
// action ends here, and the hero parks only from here or from walk. Each frame: jump, dash, skill
// or ultimate, attack, walk, in that order; otherwise the idle clip (the jump clip in the air).
#pragma once

#include "heroes/statebody/playerstatemachine.h"

class PlayerIdleState : public PlayerState {
 public:
  using PlayerState::PlayerState;
  using PlayerState::ExitState;

  [[nodiscard]] const char* Name() const override { return "Idle"; }
  void EnterState() override;
  void ExitState() override;
  void FrameUpdate() override;

  bool test = false;  // true while the state is entered; the frame step does nothing otherwise
};
