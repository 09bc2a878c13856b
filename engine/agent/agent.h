// The base of every component that an external trainer can play: episodes, observations, discrete
// actions, rewards, a maximum episode length and a manual (heuristic) control hook.
//
// Each fixed physics step the agent is stepped once (its FixedUpdate):
// - the first step runs Initialize() once, then OnEpisodeBegin();
// - every `DecisionPeriod` steps a decision is made: the agent collects its observations and the
//   platform gets an action from the trainer connected to the game (agent_platform.h) or, without
//   one, from Heuristic();
// - OnActionReceived runs with the latest action on every step, so between decisions the last
//   action is repeated;
// - after `MaxStep` steps (when above 0) the episode ends as interrupted.
// EndEpisode() (a goal, a death) and EpisodeInterrupted() end the episode at once: the trainer gets
// the final observation with the episode's last reward and its done flag, the counters reset and
// OnEpisodeBegin() runs before the call returns, so a hook called every frame of a death ends one
// episode per call and the next one starts afresh.
//
// What OnEpisodeBegin() makes and destroys settles only at the next physics step (an object made
// now starts then; one destroyed now goes at the end of this one). So while a trainer plays, an
// episode that began during a physics step makes its first decision, and sends its first
// observations, at the next step: the trainer's first look at an episode is at its fresh state.
// That settling step runs nothing of the agent and counts for no episode.
//
// Rewards (AddReward, SetReward) add up until the next message to the trainer takes them, and in
// the episode's cumulative reward.
//
// Lifecycle: an agent steps only while its object is active and the component enabled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/agent/action_buffers.h"
#include "engine/agent/vector_sensor.h"
#include "engine/core/component.h"

namespace engine::agent {

class Agent : public Component {
  VEL_COMPONENT(Agent, Component)

 public:
  // ---------------------------------------------------------------- configuration (scene data)
  std::string BehaviorName = "Agent";
  int MaxStep = 0;          // 0: episodes end only when the agent ends them
  int DecisionPeriod = 5;   // physics steps from one decision to the next (at least 1)
  int ObservationSize = 0;  // what the trainer receives at each decision
  std::vector<int> BranchSizes;

  // ---------------------------------------------------------------- hooks for the derived agent
  virtual void Initialize() {}
  virtual void OnEpisodeBegin() {}
  virtual void CollectObservations(VectorSensor& sensor) { (void)sensor; }
  virtual void OnActionReceived(const ActionBuffers& actions) { (void)actions; }
  virtual void Heuristic(ActionBuffers& actionsOut) { (void)actionsOut; }

  // ---------------------------------------------------------------- operations
  void AddReward(float increment);
  void SetReward(float reward);
  void EndEpisode();
  void EpisodeInterrupted();
  [[nodiscard]] float GetCumulativeReward() const { return cumulativeReward_; }
  // The cumulative reward of the episode that ended last (0 before the first end).
  [[nodiscard]] float LastEpisodeReward() const { return lastEpisodeReward_; }
  [[nodiscard]] int StepCount() const { return stepCount_; }
  [[nodiscard]] int CompletedEpisodes() const { return completedEpisodes_; }
  [[nodiscard]] const DiscreteActionSegment& LastActions() const { return lastActions_.DiscreteActions; }

  // ---------------------------------------------------------------- platform use
  // Rewards given since the last message to the trainer; cleared.
  float TakeReward();
  // Collects the observations now, as the trainer will receive them.
  std::vector<float> Observe();
  // The action the trainer sent, or the heuristic's; checked against the branch sizes.
  void SetActions(const std::vector<int>& actions);
  // Fills the action from the heuristic.
  void ActFromHeuristic();
  // The trainer asked for a fresh episode: the running one ends and a new one begins, without a
  // done message for the one that was cut off. False when nothing needed to change: the episode
  // has just begun (no step taken yet), or the agent has not stepped at all (its first step
  // begins its first episode). Either way the next decision sends the episode's first
  // observations.
  bool RestartEpisode();
  // An episode began during the physics step running now (see above): no decision until the next.
  [[nodiscard]] bool Settling() const;
  [[nodiscard]] int agentId() const { return agentId_; }

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Agent>& t);

 private:
  void EnsureStarted();
  void End(bool interrupted);
  void BeginEpisode();

  int agentId_ = -1;
  bool initialized_ = false;
  int stepCount_ = 0;
  int stepsToDecision_ = 0;
  int completedEpisodes_ = 0;
  float reward_ = 0;
  float cumulativeReward_ = 0;
  float lastEpisodeReward_ = 0;
  bool ending_ = false;  // inside End(): an end asked for meanwhile is the same end
  int64_t beganInFixedStep_ = -1;  // the physics step the episode began in (-1: outside one)
  ActionBuffers lastActions_;
};

}  // namespace engine::agent
