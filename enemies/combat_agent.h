// The training agent's side of a hero body: when an external trainer plays the state-machine hero,
// this component sits on the hero's object, collects the rewards the bodies give it and ends the
// episode when the hero dies. Its presence at creation marks the body as agent-played (`isagent`).
//
// Lifecycle: `CumulativeReward` is the running sum of the current episode; `Dead` closes the
// episode (counted in `CompletedEpisodes`) and the next reward starts a new sum. The connection to
// the trainer itself comes with the agent's behaviour; until then the rewards wait in `pendingReward`
// for whoever reads them.
#pragma once

#include "engine/core/component.h"

class CombatAgent : public engine::Component {
  VEL_COMPONENT(CombatAgent, engine::Component)

 public:
  float CumulativeReward = 0;
  // Rewards given since the trainer last took them.
  float pendingReward = 0;
  int CompletedEpisodes = 0;
  bool episodeEnded = false;

  // A blow of the hero's attack landed.
  void GoalReached();
  // A hit was parried, or arrived while the hero was invincible.
  void Reward();
  // A hit is about to land on the hero.
  void GetHit();
  // The hero is at or below 0 health (called every such frame by the body).
  void Dead();

  // What the trainer receives: the pending reward, cleared.
  float TakePendingReward();

  static void Reflect(engine::TypeBuilder<CombatAgent>& t);

 private:
  void AddReward(float r);
  void EndEpisode();
};
