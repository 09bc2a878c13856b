/*
 * Answers the pause query from the current manager and passes time-scale writes through it; with
 * no manager the game counts as unpaused.
 */
#include "combat/services/game_state.h"

#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(GameState);

bool GameState::IsGameplayPaused() {
  const GameState* state = Current();
  return state && state->gameStatus;
}

void GameState::SetGameplayTimeScale(float value) {
  engine::Time::SetTimeScale(IsGameplayPaused() || value < 0 ? 0.0f : value);
}
