// The training agent: lets an external trainer play the state-machine hero. It sits on the hero's
// object beside its `Player` body; its presence at creation marks the body as agent-played, and from
// then on the body calls its reward hooks and the creature base calls `Dead` in place of its own
// death sequence.
//
// At each decision it observes 13 values of the fight (nothing at all while it sees no opponent:
// the trainer then gets zeros) and turns two discrete actions into the hero's movement axes and its
// attack, skill and ultimate buttons. Rewards come from the fight (hits given and taken, parries,
// dodges, death), from the movement and attack actions, and a small cost per step.
//
// Each episode puts the hero back at full health near its home point and spawns a fresh opponent
// from `OpponentTemplate`, taking the previous one out of the fight at once and destroying it. The
// platform makes the episode's first decision once the fresh opponent has started (agent.h), so
// the trainer's first observations show it at its spawn with full health.
//
// Lifecycle: created with the hero (finds the body); Initialize once, at the agent's first physics
// step, records the home point; episodes follow (engine/agent/agent.h).
#pragma once

#include "combat/services/training_agent.h"
#include "engine/agent/agent.h"
#include "engine/core/scene.h"

class Player;

class CombatAgent : public engine::agent::Agent, public TrainingAgentHooks {
  VEL_COMPONENT(CombatAgent, engine::agent::Agent)

 public:
  static constexpr int kObservationCount = 13;
  static constexpr int kMovementBranch = 5;
  static constexpr int kButtonBranch = 9;
  static constexpr float kSpawnMin = -20, kSpawnMax = 3;  // around the home point's x

  CombatAgent();

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<Player> player;
  engine::Ref<engine::Transform> target;  // the opponent being observed
  engine::Ref<engine::Transform> danger;  // the nearest projectile
  float distance = 20;                    // the observation radius
  engine::AssetRef<engine::Template> OpponentTemplate;
  engine::Ref<engine::GameObject> spawnedOpponent;
  int CurrentEpisode = 0;
  float CumulativeReward = 0;  // the episode's running sum, beside the platform's own
  engine::Vec2 p;              // the home point

  // ---------------------------------------------------------------- platform hooks
  void Initialize() override;
  void OnEpisodeBegin() override;
  void CollectObservations(engine::agent::VectorSensor& vectorSensor) override;
  void OnActionReceived(const engine::agent::ActionBuffers& actions) override;
  void Heuristic(engine::agent::ActionBuffers& actionsOut) override;

  // ---------------------------------------------------------------- reward hooks (TrainingAgentHooks)
  void GoalReached() override;  // +0.2: a blow of the hero's attack landed
  void Reward() override;       // +0.1: a hit was parried, or arrived while the hero was invincible
  void GetHit() override;       // -0.1: a hit lands on the hero
  void Dead() override;         // -1 and the episode ends: the hero is at or below 0 health
  void ChangeReward(float i);

  // The nearest active physics projectile (any, the hero's own included), or none.
  [[nodiscard]] engine::Transform* FindNearestByScript() const;

  void Awake() override;
  static void Reflect(engine::TypeBuilder<CombatAgent>& t);

 private:
  void GiveReward(float r);
  [[nodiscard]] engine::Vec3 SpawnPoint() const;
};
