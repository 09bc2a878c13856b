// What the hero bodies, the input lock, the team frames and the team picker read of the hero team
// beyond what combat shares (combat/services/game_state.h): the live heroes by slot and whether
// play has started in this scene.
//
// The game manager (game/flow/gamemanager.h) derives from this class, so `Team` and `gamestart` are
// its own fields, and it is `GameState::Current()`; Current() here is the same object seen as a
// TeamState, nullptr without a game manager. Abstract; registered only for lookups by type.
#pragma once

#include <vector>

#include "combat/services/game_state.h"

class TeamState : public GameState {
  VEL_COMPONENT(TeamState, GameState)

 public:
  // The live heroes by slot: slot n (1-based) is entry n-1.
  std::vector<engine::Ref<engine::GameObject>> Team;
  bool gamestart = false;  // play has started in this scene

  [[nodiscard]] static TeamState* Current() { return dynamic_cast<TeamState*>(GameState::Current()); }
};
