/*
 * Polls for the next action every frame; a skill, attack or walk ends the step early, so the clip
 * at the bottom does not play over it.
 */
#include "heroes/statebody/playeridlestate.h"

#include "engine/anim/animator.h"
#include "heroes/statebody/playerwalkstate.h"

void PlayerIdleState::EnterState() {
  test = true;
  // CanUseSkillEnergy compares energy with this value, so each return to idle restores the normal
  // price.
  player->required_energy = Player::kSkillCost;
}

void PlayerIdleState::ExitState() { test = false; }

void PlayerIdleState::FrameUpdate() {
  if (!test) return;
  player->Jump();
  player->Dash();  // may change to the dash; the step goes on regardless
  if (CheckAbility()) return;
  if (CheckAttacking()) return;
  if (player->walkable && player->HM2 != 0) {
    playerStateMachine->ChangeState(player->WalkState.get());
    return;
  }
  if (engine::Animator* a = player->anim.Get()) a->Play(player->jumping ? "OriselleJUMP" : "OriselleIDLE");
}
