/*
 * Steps an agent through its episodes: FixedUpdate fetches an action when its countdown runs out,
 * passes the latest one to the hook and counts the step. Rewards run into two sums: reward_ is
 * emptied when a message takes it, while cumulativeReward_ runs on until BeginEpisode clears it.
 * End and RestartEpisode both save the episode's total and raise the episode count before
 * BeginEpisode resets the counters, but only End reports to the platform.
 */
#include "engine/agent/agent.h"

#include <algorithm>

#include "engine/agent/agent_platform.h"
#include "engine/core/time.h"

namespace engine::agent {

VEL_REGISTER_COMPONENT(Agent);

void Agent::Reflect(TypeBuilder<Agent>& t) {
  t.Field("BehaviorName", &Agent::BehaviorName)
      .Field("MaxStep", &Agent::MaxStep)
      .Field("DecisionPeriod", &Agent::DecisionPeriod)
      .Field("ObservationSize", &Agent::ObservationSize)
      .Field("BranchSizes", &Agent::BranchSizes)
      // The run's counters, for dumps.
      .Field("stepCount", &Agent::stepCount_)
      .Field("completedEpisodes", &Agent::completedEpisodes_)
      .Field("cumulativeReward", &Agent::cumulativeReward_);
}

void Agent::Awake() { agentId_ = AgentPlatform::Register(this); }

// The platform holds a plain pointer to the agent, so its slot must be emptied before the object
// goes.
void Agent::OnDestroy() { AgentPlatform::Unregister(this); }

// ------------------------------------------------------------------ rewards

void Agent::AddReward(float increment) {
  reward_ += increment;
  cumulativeReward_ += increment;
}

void Agent::SetReward(float reward) {
  // Replaces only what is still unsent: after AddReward(2), SetReward(5) adds 3, so both sums
  // stand at 5 if they started at 0.
  cumulativeReward_ += reward - reward_;
  reward_ = reward;
}

float Agent::TakeReward() {
  const float r = reward_;
  reward_ = 0;
  return r;
}

// ------------------------------------------------------------------ the step

// Rewards given before the agent's first step belong to its first episode.
void Agent::EnsureStarted() {
  if (initialized_) return;
  initialized_ = true;
  const float early = cumulativeReward_;
  Initialize();
  BeginEpisode();
  cumulativeReward_ += early;
}

void Agent::BeginEpisode() {
  stepCount_ = 0;
  stepsToDecision_ = 0;
  cumulativeReward_ = 0;
  beganInFixedStep_ = Time::inFixedTimeStep() ? Time::fixedStepCount() : -1;
  OnEpisodeBegin();
}

bool Agent::Settling() const {
  return beganInFixedStep_ >= 0 && Time::inFixedTimeStep() && beganInFixedStep_ == Time::fixedStepCount() &&
         AgentPlatform::TrainerPlaying();
}

void Agent::FixedUpdate() {
  EnsureStarted();
  // Polling comes before the settling check because a reset read here may begin an episode in this
  // very step.
  AgentPlatform::Poll();
  if (Settling()) return;
  if (stepsToDecision_ <= 0) {
    AgentPlatform::Decide(*this);
    if (Settling()) return;  // the trainer answered with a reset: the fresh episode decides next step
    // With a period of 5 the countdown is back at 0 after five steps, so decisions fall on steps
    // 1, 6 and 11.
    stepsToDecision_ = std::max(1, DecisionPeriod);
  }
  OnActionReceived(lastActions_);
  --stepsToDecision_;
  ++stepCount_;
  if (MaxStep > 0 && stepCount_ >= MaxStep) EpisodeInterrupted();
}

std::vector<float> Agent::Observe() {
  VectorSensor sensor(ObservationSize);
  CollectObservations(sensor);
  return sensor.Packed();
}

void Agent::SetActions(const std::vector<int>& actions) { lastActions_.DiscreteActions = DiscreteActionSegment(actions); }

// A heuristic outside a branch's range acts as the nearest value inside it.
void Agent::ActFromHeuristic() {
  ActionBuffers b;
  b.DiscreteActions = DiscreteActionSegment(BranchSizes.size());
  Heuristic(b);
  std::vector<int> v = b.DiscreteActions.values();
  // In a branch of size 3, 7 becomes 2 and -1 becomes 0; a branch of size 0 gives 0.
  for (size_t i = 0; i < v.size(); ++i) v[i] = std::clamp(v[i], 0, std::max(0, BranchSizes[i] - 1));
  SetActions(v);
}

// ------------------------------------------------------------------ episode ends

void Agent::EndEpisode() { End(false); }
void Agent::EpisodeInterrupted() { End(true); }

void Agent::End(bool interrupted) {
  if (ending_) return;
  ending_ = true;
  if (!initialized_) {  // ended before its first step: the first episode is this one
    initialized_ = true;
    Initialize();
  }
  const std::vector<float> obs = Observe();
  const float reward = TakeReward();
  lastEpisodeReward_ = cumulativeReward_;
  ++completedEpisodes_;
  // The message reads the step count, the saved total and the raised episode count, so it goes out
  // after the last two are set and before BeginEpisode clears the first.
  AgentPlatform::EpisodeEnded(*this, obs, reward, interrupted);
  BeginEpisode();
  ending_ = false;
}

bool Agent::RestartEpisode() {
  if (!initialized_ || stepCount_ == 0) return false;
  reward_ = 0;  // the cut-off episode's last rewards reach nobody
  lastEpisodeReward_ = cumulativeReward_;
  ++completedEpisodes_;
  BeginEpisode();
  return true;
}

}  // namespace engine::agent
