// What the fighting bodies call of the training agent (enemies/agent/combat_agent.h), the component
// that lets an external trainer play a hero: the rewards of the fight and the episode's end. Only a
// body marked `isagent` calls them, on the agent found on its own object with
// GetComponent<TrainingAgentHooks>(); without one nothing is rewarded.
#pragma once

class TrainingAgentHooks {
 public:
  // +0.2: a blow of the hero's attack landed.
  virtual void GoalReached() = 0;
  // +0.1: a hit was parried, or arrived while the hero was invincible.
  virtual void Reward() = 0;
  // -0.1: a hit lands on the hero.
  virtual void GetHit() = 0;
  // -1 and the episode ends: the hero is at or below 0 health (in place of the body's own death).
  virtual void Dead() = 0;

 protected:
  ~TrainingAgentHooks() = default;
};
