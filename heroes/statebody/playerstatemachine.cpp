/*
 * Switches a player between state objects and gives those states their shared input checks, a
 * delayed animation and the combo step. States ask for a change through the machine they point to,
 * which runs the old exit, swaps the pointer and runs the new entry. All of that happens inside
 * the call, so a state that asks for a change goes on running afterwards although it may no longer
 * be current.
 */
#include "heroes/statebody/playerstatemachine.h"

#include "engine/anim/animator.h"
#include "heroes/statebody/playerabilitystate.h"
#include "heroes/statebody/playeranimationenum.h"
#include "heroes/statebody/playerattackstate.h"

// ------------------------------------------------------------------ the machine

void PlayerStateMachine::Initialize(PlayerState* startingstate) {
  current_ = startingstate;
  if (current_) current_->EnterState();
}

void PlayerStateMachine::ChangeState(PlayerState* newState) {
  // The exit runs while current_ still names the old state, so IsCurrent() holds inside it; entry
  // already sees the new one.
  if (current_) current_->ExitState(newState);
  current_ = newState;
  if (newState) newState->EnterState();
}

// ------------------------------------------------------------------ the state base

PlayerState::PlayerState(Player* player, PlayerStateMachine* playerStateMachine)
    : player(player), playerStateMachine(playerStateMachine) {}

void PlayerState::ExitState(PlayerState* next) {
  (void)next;
  ExitState();
}

bool PlayerState::IsCurrent() const { return playerStateMachine->CurrentPlayerState() == this; }

bool PlayerState::CheckAttacking() {
  if (player->Attack()) playerStateMachine->ChangeState(player->AttackState.get());
  return player->Attack();
}

bool PlayerState::CheckAbility() {
  // Ability() is asked first and wins when both inputs hold. The type is set before the change
  // because entry runs inside ChangeState.
  if (player->Ability()) {
    player->AbilityState->type = 1;
  } else if (player->ULT()) {
    player->AbilityState->type = 3;
  } else {
    return false;
  }
  playerStateMachine->ChangeState(player->AbilityState.get());
  return true;
}

void PlayerState::PlayIdleNextFrame(const std::string& stateName) { player->StartRoutine(PlayAfterTwoFrames(stateName)); }

engine::Routine PlayerState::PlayAfterTwoFrames(std::string stateName) {
  co_await engine::WaitFrames(2);
  // The state may have been left during the wait, and its clip must not play over the next
  // state's.
  if (!IsCurrent()) co_return;
  if (engine::Animator* a = player->anim.Get()) a->Play(stateName);
}

void PlayerState::StartAttacking() {
  Player& p = *player;
  const int step = p.attackcount;
  // A count of 5 plays value 4, then becomes 6 and wraps to 1. A count outside 1 to 5 plays
  // nothing but still advances.
  if (step >= 1 && step <= 5) {
    Kelm::Clipwright::AnimationData data;
    data.animation = static_cast<Kelm::Clipwright::Animations>(step - 1);  // OriselleATTACK1..5
    p.Play(data, 0);
  }
  p.attackcount += 1;
  if (p.attackcount > 5) p.attackcount = 1;
  if (p.turnaroundable && p.HM2 != 0) p.direction = p.HM2;
  p.FacetoDirection(p.direction);
  p.turnaroundable = false;
  p.attackable = false;
  p.walkable = false;
  p.attacking = true;
}
