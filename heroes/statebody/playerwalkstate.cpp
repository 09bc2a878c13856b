/*
 * Moves the hero while HM2 is non-zero and asks for idle when it is zero, then still tries jump,
 * dash, attack and ability in that order; leaving the state zeroes WalkForce.
 */
#include "heroes/statebody/playerwalkstate.h"

#include "engine/anim/animator.h"
#include "heroes/statebody/playeridlestate.h"

void PlayerWalkState::EnterState() {
  if (engine::Animator* a = player->anim.Get()) a->Play(player->jumping ? "OriselleJUMP" : "OriselleWALK");
}

void PlayerWalkState::ExitState() { player->WalkForce = 0; }

// Every step runs, whatever an earlier one did to the state.
void PlayerWalkState::FrameUpdate() {
  if (player->HM2 != 0) player->Walk();
  else playerStateMachine->ChangeState(player->IdleState.get());
  player->Jump();
  if (!player->jumping)
    if (engine::Animator* a = player->anim.Get()) a->Play("OriselleWALK");
  player->Dash();
  CheckAttacking();
  CheckAbility();
}
