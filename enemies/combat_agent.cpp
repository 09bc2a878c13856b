/*
 * Turns combat events into rewards kept in two sums: one for the current episode, one for the
 * trainer to collect. The two are cleared at different moments, so neither can stand in for the
 * other.
 */
#include "enemies/combat_agent.h"

VEL_REGISTER_COMPONENT(CombatAgent);

void CombatAgent::Reflect(engine::TypeBuilder<CombatAgent>& t) {
  t.Field("CumulativeReward", &CombatAgent::CumulativeReward);
  t.Method("GoalReached", &CombatAgent::GoalReached)
      .Method("Reward", &CombatAgent::Reward)
      .Method("GetHit", &CombatAgent::GetHit)
      .Method("Dead", &CombatAgent::Dead);
}

void CombatAgent::AddReward(float r) {
  // The first reward after an episode ended opens the next one with a fresh sum.
  if (episodeEnded) {
    episodeEnded = false;
    CumulativeReward = 0;
  }
  CumulativeReward += r;
  // Not cleared at an episode's start, so a death's penalty still reaches a trainer that reads
  // late.
  pendingReward += r;
}

void CombatAgent::EndEpisode() {
  episodeEnded = true;
  ++CompletedEpisodes;
}

void CombatAgent::GoalReached() { AddReward(0.2f); }
void CombatAgent::Reward() { AddReward(0.1f); }
void CombatAgent::GetHit() { AddReward(-0.1f); }

void CombatAgent::Dead() {
  // The penalty must come before the episode closes; afterwards it would open the next one.
  AddReward(-1.0f);
  EndEpisode();
}

float CombatAgent::TakePendingReward() {
  float r = pendingReward;
  pendingReward = 0;
  return r;
}
