// The state-machine hero's machine and the base of its five states.
//
// `PlayerStateMachine` holds the current state, which may be none: after a hit that is neither
// parried nor dodged the body runs without a state until its next frame step. Changing state runs
// the current state's exit (told the state that follows) and then the new state's entry; changing
// to the state already current runs its exit and entry again; changing to none only exits.
//
// `PlayerState` is a plain object owned by the body. The body drives it: FrameUpdate in its frame
// step, PhysicsUpdate in its physics step, AnimationTriggerEvent when a clip's event reaches the
// body. Entry and exit come only from the machine.
//
// Warning: ExitState has two virtual forms. The base's ExitState(next) calls ExitState(); a state
// that overrides one form hides the other, so each state brings the base's back with `using`.
#pragma once

#include <string>

#include "engine/core/routine.h"
#include "heroes/statebody/player.h"

namespace engine {
class Rigidbody2D;
}

class PlayerStateMachine {
 public:
  [[nodiscard]] PlayerState* CurrentPlayerState() const { return current_; }
  // The first state, entered without an exit of a previous one.
  void Initialize(PlayerState* startingstate);
  void ChangeState(PlayerState* newState);

 private:
  PlayerState* current_ = nullptr;
};

class PlayerState {
 public:
  PlayerState(Player* player, PlayerStateMachine* playerStateMachine);
  virtual ~PlayerState() = default;
  PlayerState(const PlayerState&) = delete;
  PlayerState& operator=(const PlayerState&) = delete;

  // The name shown in dumps and logs.
  [[nodiscard]] virtual const char* Name() const = 0;

  virtual void EnterState() {}
  virtual void ExitState(PlayerState* next);
  virtual void ExitState() {}
  virtual void FrameUpdate() {}
  virtual void PhysicsUpdate() {}
  virtual void AnimationTriggerEvent(Player::AnimationTriggerType type) { (void)type; }

  // The attack input is held: the machine goes to the attack state. Returns whether it was held.
  bool CheckAttacking();
  // The skill input (with the energy) or else the ultimate input (with 3000): the machine goes to
  // the ability state as a skill (1) or an ultimate (3). Returns whether it changed.
  bool CheckAbility();
  // Two frames later, if this state is still current, the animator plays `stateName`.
  void PlayIdleNextFrame(const std::string& stateName);
  // The attack clip of the body's combo step (1 to 5), then the step advances (wrapping after 5)
  // and the attack gates close. No state calls it; kept for clips and kits that do.
  void StartAttacking();

  [[nodiscard]] bool IsCurrent() const;

  Player* player;
  PlayerStateMachine* playerStateMachine;
  engine::Rigidbody2D* playerrb = nullptr;  // declared, never set: states use player->rb

 private:
  engine::Routine PlayAfterTwoFrames(std::string stateName);
};
