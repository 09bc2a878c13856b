#include "engine/agent/agent_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/agent/agent.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::agent {

namespace {

using Clock = std::chrono::steady_clock;

// How far the conversation with the connected trainer has come.
enum class Peer { None, Connected, Ready, Playing };

struct PlatformState {
  TrainerOptions options;
  TrainerLink link;
  Peer peer = Peer::None;
  bool quit = false;
  Clock::time_point connectedAt;    // when the connection that has not said hello yet came
  std::optional<Clock::time_point> lostAt;  // when the last trainer (one that had said hello) was lost
  std::vector<Agent*> agents;  // by id; an empty slot is free
};

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

PlatformState& S() {
  static PlatformState s;
  return s;
}

// Polls the trainer once per frame, also in frames without a physics step.
class AgentSystem final : public EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "agent"; }
  void FrameBegin() override { AgentPlatform::Poll(); }
};

void EnsureSystem() {
  World& w = World::Get();
  if (!w.GetSystem<AgentSystem>()) w.AddSystem(std::make_unique<AgentSystem>());
}

void Report(const char* state, const std::string& reason = "") {
  Json fields = {{"state", state}, {"peer", S().link.peerName()}};
  if (!reason.empty()) fields["reason"] = reason;
  GameEvents::Emit("trainer", std::move(fields));
}

Json Message(const char* type) { return {{"v", kProtocolVersion}, {"type", type}}; }

// The trainer goes, told why when it can still hear it; the game plays on with the heuristics.
void Drop(const std::string& reason) {
  PlatformState& s = S();
  if (!s.link.HasPeer()) return;
  Log::Error("agent: the trainer at " + s.link.peerName() + " was dropped: " + reason +
             "; the game goes on without it");
  Json error = Message("error");
  error["message"] = reason;
  std::string ignored;
  s.link.Send(error, ignored);
  Report("dropped", reason);
  s.link.DropPeer();
  // A connection that never said hello was never this run's trainer: it starts no wait for a return.
  if (s.peer == Peer::Ready || s.peer == Peer::Playing) s.lostAt = Clock::now();
  s.peer = Peer::None;
}

void Close() {
  PlatformState& s = S();
  Report("closed");
  Log::Info("agent: the trainer at " + s.link.peerName() + " closed the run");
  s.quit = true;
  s.link.DropPeer();
  s.peer = Peer::None;
}

std::string TypeOf(const Json& m) { return m["type"].get<std::string>(); }

// The agent a message names ("agent", 0 when it names none), or nullptr with `error` set.
Agent* TargetOf(const Json& m, std::string& error) {
  int id = 0;
  if (auto it = m.find("agent"); it != m.end()) {
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 1'000'000) {
      error = "\"agent\" must be an agent's number, got " + QuoteForError(*it);
      return nullptr;
    }
    id = static_cast<int>(it->get<int64_t>());
  }
  Agent* a = AgentPlatform::Find(id);
  if (!a) error = "there is no agent " + std::to_string(id) + " in the game";
  return a;
}

Json Welcome() {
  Json agents = Json::array();
  for (Agent* a : S().agents)
    if (a)
      agents.push_back({{"agent", a->agentId()},
                        {"behavior", a->BehaviorName},
                        {"observation_size", a->ObservationSize},
                        {"branches", a->BranchSizes},
                        {"max_step", a->MaxStep},
                        {"decision_period", std::max(1, a->DecisionPeriod)}});
  Json m = Message("welcome");
  m["game"] = "vellorin";
  m["agents"] = std::move(agents);
  return m;
}

bool SendStep(Agent& a, const std::vector<float>& obs, float reward, bool done, bool interrupted) {
  Json m = Message("step");
  m["agent"] = a.agentId();
  m["episode"] = a.CompletedEpisodes() - (done ? 1 : 0);
  m["step"] = a.StepCount();
  m["obs"] = obs;
  m["reward"] = reward;
  m["done"] = done;
  m["interrupted"] = interrupted;
  m["episode_reward"] = done ? a.LastEpisodeReward() : a.GetCumulativeReward();
  std::string error;
  if (S().link.Send(m, error)) return true;
  Drop(error);
  return false;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", s);
  return text;
}

// Waits for the agent's action. A reset of the same agent starts its episode again and is answered
// with the new first observations; anything else that is not the action drops the trainer.
void AwaitAction(Agent& agent) {
  PlatformState& s = S();
  while (s.link.HasPeer()) {
    std::string error;
    std::optional<Json> m = s.link.Receive(s.options.timeoutSeconds, error);
    if (!m) {
      Drop(error.empty() ? "no answer within " + Seconds(s.options.timeoutSeconds) +
                               " s while the game waited for an action"
                         : error);
      break;
    }
    const std::string type = TypeOf(*m);
    if (type == "close") {
      Close();
      break;
    }
    Agent* target = nullptr;
    if (type == "action" || type == "reset") {
      target = TargetOf(*m, error);
      if (target && target != &agent)
        error = "a message for agent " + std::to_string(target->agentId()) + " while the game waits for agent " +
                std::to_string(agent.agentId());
    } else {
      error = "a \"" + type + "\" message while the game waits for an action";
    }
    if (!error.empty()) {
      Drop(error);
      break;
    }
    if (type == "reset") {
      // A fresh episode makes its first decision at its first settled step (agent.h); one that has
      // just begun is already there, and its first observations go again.
      if (agent.RestartEpisode()) return;
      if (!SendStep(agent, agent.Observe(), agent.TakeReward(), false, false)) break;
      continue;
    }
    if (std::optional<std::vector<int>> actions = ParseDiscreteActions(*m, agent.BranchSizes, error)) {
      agent.SetActions(*actions);
      return;
    }
    Drop(error);
    break;
  }
  agent.ActFromHeuristic();
}

// A message that arrives while no agent waits for an action.
void HandleIdle(const Json& m) {
  PlatformState& s = S();
  const std::string type = TypeOf(m);
  if (type == "close") {
    Close();
  } else if (type == "hello" && s.peer == Peer::Connected) {
    std::string error;
    if (!s.link.Send(Welcome(), error)) {
      Drop(error);
      return;
    }
    s.peer = Peer::Ready;
    s.lostAt.reset();  // a trainer is back
    Report("ready");
  } else if (type == "reset" && s.peer != Peer::Connected) {
    std::string error;
    Agent* agent = TargetOf(m, error);
    if (!agent) {
      Drop(error);
      return;
    }
    if (s.peer != Peer::Playing) Report("playing");
    s.peer = Peer::Playing;
    // The first observations go with the episode's first decision, once what it spawned has settled.
    (void)agent->RestartEpisode();
  } else if (s.peer == Peer::Connected) {
    Drop("a \"" + type + "\" message before the trainer's hello");
  } else {
    Drop("a \"" + type + "\" message the game did not expect here");
  }
}

}  // namespace

std::string AgentPlatform::Listen(const TrainerOptions& options) {
  PlatformState& s = S();
  s.options = options;
  s.quit = false;
  s.lostAt.reset();
  if (std::string err = s.link.Listen(options.host, options.port, options.allowedPeers); !err.empty()) return err;
  EnsureSystem();
  return "";
}

bool AgentPlatform::IsTrainingInstance() { return S().link.listening(); }
int AgentPlatform::Port() { return S().link.port(); }
const TrainerOptions& AgentPlatform::options() { return S().options; }
bool AgentPlatform::QuitRequested() { return S().quit; }
bool AgentPlatform::TrainerPlaying() { return S().peer == Peer::Playing && S().link.HasPeer(); }

void AgentPlatform::Shutdown() {
  PlatformState& s = S();
  s.link.Close();
  s.peer = Peer::None;
  s.quit = false;
  s.lostAt.reset();
  s.options = TrainerOptions();
}

int AgentPlatform::Register(Agent* agent) {
  auto& agents = S().agents;
  for (size_t i = 0; i < agents.size(); ++i)
    if (!agents[i]) {
      agents[i] = agent;
      return static_cast<int>(i);
    }
  agents.push_back(agent);
  return static_cast<int>(agents.size()) - 1;
}

void AgentPlatform::Unregister(Agent* agent) {
  auto& agents = S().agents;
  std::replace(agents.begin(), agents.end(), agent, static_cast<Agent*>(nullptr));
  while (!agents.empty() && !agents.back()) agents.pop_back();
}

Agent* AgentPlatform::Find(int id) {
  const auto& agents = S().agents;
  return id >= 0 && id < static_cast<int>(agents.size()) ? agents[static_cast<size_t>(id)] : nullptr;
}

void AgentPlatform::Poll() {
  PlatformState& s = S();
  if (!s.link.listening()) return;
  const bool accepted = s.link.AcceptPending();
  for (const std::string& peer : s.link.TakeRefused()) {
    const std::string reason = "neither this machine nor an address the run allows";
    Log::Warning("agent: refused a trainer from " + peer + ": " + reason);
    GameEvents::Emit("trainer", {{"state", "refused"}, {"peer", peer}, {"reason", reason}});
  }
  if (accepted) {
    s.peer = Peer::Connected;
    s.connectedAt = Clock::now();
    Log::Info("agent: a trainer connected from " + s.link.peerName());
    Report("connected");
  }
  // A few messages at a time, so that a trainer that keeps sending cannot hold a frame up. Once a
  // trainer plays, what it sends answers the game's next step and waits for it (an action sent
  // right after the reset answers the episode's first observations).
  for (size_t handled = 0; s.link.HasPeer() && s.peer != Peer::Playing && handled < kMaxMessagesAhead; ++handled) {
    std::string error;
    std::optional<Json> m = s.link.Receive(0, error);
    if (!m) {
      if (!error.empty()) Drop(error);
      break;
    }
    HandleIdle(*m);
  }
  if (s.link.HasPeer() && s.peer == Peer::Connected && SecondsSince(s.connectedAt) >= s.options.helloSeconds)
    Drop("no hello within " + Seconds(s.options.helloSeconds) + " s of connecting");
}

TrainerWait AgentPlatform::WaitForTrainer() {
  PlatformState& s = S();
  if (!s.link.listening()) return TrainerWait::Abandoned;  // no trainer could ever come
  for (;;) {
    Poll();
    if (s.quit) return TrainerWait::Quit;
    if (TrainerPlaying()) return TrainerWait::Playing;
    // The longest the game may sleep before something is due: a newcomer's hello deadline, or the
    // end of the wait for a lost trainer (below 0: nothing is due).
    double due = -1;
    if (s.link.HasPeer() && s.peer == Peer::Connected)
      due = std::max(0.0, s.options.helloSeconds - SecondsSince(s.connectedAt));
    if (s.lostAt && !s.link.HasPeer()) {
      const double left = s.options.timeoutSeconds - SecondsSince(*s.lostAt);
      if (left <= 0) {
        const std::string reason = "the trainer's connection was lost and no trainer came back within " +
                                   Seconds(s.options.timeoutSeconds) + " s";
        Log::Info("agent: " + reason + "; the run ends");
        GameEvents::Emit("trainer", {{"state", "abandoned"}, {"reason", reason}});
        return TrainerWait::Abandoned;
      }
      due = due < 0 ? left : std::min(due, left);
    }
    s.link.WaitForActivity(due);
  }
}

void AgentPlatform::Decide(Agent& agent) {
  const std::vector<float> obs = agent.Observe();
  if (!TrainerPlaying()) {
    agent.ActFromHeuristic();
    return;
  }
  if (!SendStep(agent, obs, agent.TakeReward(), false, false)) {
    agent.ActFromHeuristic();
    return;
  }
  AwaitAction(agent);
}

void AgentPlatform::EpisodeEnded(Agent& agent, const std::vector<float>& observations, float reward, bool interrupted) {
  PlatformState& s = S();
  if (!TrainerPlaying() || !SendStep(agent, observations, reward, true, interrupted)) return;
  std::string error;
  std::optional<Json> m = s.link.Receive(s.options.timeoutSeconds, error);
  if (!m) {
    Drop(error.empty() ? "no answer within " + Seconds(s.options.timeoutSeconds) + " s to the end of an episode"
                       : error);
    return;
  }
  const std::string type = TypeOf(*m);
  if (type == "close") {
    Close();
    return;
  }
  if (type == "reset" && TargetOf(*m, error) == &agent) return;
  Drop(error.empty() ? "a \"" + type + "\" message after the end of an episode, where the game waits for a reset"
                     : error);
}

}  // namespace engine::agent
