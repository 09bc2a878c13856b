// The agent platform of a run: the agents of the loaded scenes and, on a training instance, the
// connection to the external trainer.
//
// A run becomes a training instance with Listen() (the executable's --agent-port): the game then
// listens for a trainer and, once one has said hello and asked for an episode (reset), plays in
// lockstep with it: at each decision of an agent the game sends the observations, the reward since
// the last message and the done flags, and waits for the action before the physics step goes on.
// Without a trainer (or before its first reset) every agent acts from its heuristic; a headless
// instance instead waits for its trainer without running (WaitForTrainer).
//
// A trainer that misbehaves — a message that is cut short, too big, not JSON, of another protocol
// version, unexpected at that point, an action outside the branches, silence longer than the
// timeout while the game waits, no hello within kHelloSeconds of connecting, a flood of messages,
// not reading the game's, or a connection that simply goes away mid-episode — is told what was
// wrong (when it can still hear it), logged and dropped; the game goes on with the heuristic and
// listens for the next trainer. A trainer's "close" ends the run (QuitRequested).
//
// A connection from an address that is neither this machine's nor one the run allows is refused at
// once (told why, logged as a warning and a "refused" event); the connected trainer, if any, plays on.
//
// The game logs each change as a "trainer" event: {"state": "connected" | "ready" | "playing" |
// "dropped" | "closed" | "refused" | "abandoned", "peer", "reason"}.
#pragma once

#include <string>
#include <vector>

#include "engine/agent/trainer_link.h"

namespace engine::agent {

class Agent;

struct TrainerOptions {
  std::string host = "127.0.0.1";  // loopback: nothing outside this machine can reach the game
  int port = 0;                    // 0: any free port
  // Addresses besides this machine's own that a trainer may connect from (listening on another
  // address alone lets nobody else in: each connection's address is checked).
  std::vector<std::string> allowedPeers;
  double timeoutSeconds = 60;      // how long the game waits for an action, or for a lost trainer to return
  // How long a new connection may take to say hello, in real seconds, before it is dropped: the
  // game takes one trainer at a time, and a connection that never speaks would keep every real
  // trainer out. Fixed for a run (kHelloSeconds); tests shorten it.
  double helloSeconds = kHelloSeconds;
  static constexpr double kHelloSeconds = 5;
};

// Why WaitForTrainer returned.
enum class TrainerWait {
  Playing,    // a trainer asked for an episode: run frames in lockstep with it
  Quit,       // the trainer closed the run
  Abandoned,  // the trainer's connection was lost and no trainer came back within the timeout
};

class AgentPlatform {
 public:
  // Makes this run a training instance. "" on success, else what went wrong.
  static std::string Listen(const TrainerOptions& options);
  [[nodiscard]] static bool IsTrainingInstance();
  [[nodiscard]] static int Port();
  [[nodiscard]] static const TrainerOptions& options();
  // Closes every connection and forgets the run's state (tests, the end of a run).
  static void Shutdown();
  // A trainer asked the game to end the run.
  [[nodiscard]] static bool QuitRequested();
  // A trainer has asked for an episode and is being served.
  [[nodiscard]] static bool TrainerPlaying();

  // --- agents
  static int Register(Agent* agent);  // the lowest free id
  static void Unregister(Agent* agent);
  [[nodiscard]] static Agent* Find(int id);

  // --- what the agents and the frame call
  // New connections, the hello deadline of a new one, and the messages of a trainer that does not
  // play yet (hello, reset, close; a playing trainer's messages are read when the game waits for
  // its answer). Each frame and before every agent step.
  static void Poll();
  // For a headless training instance between frames while no trainer plays: blocks (no frames
  // run, nothing spins) until a trainer asks for an episode, closes the run, or — once a trainer
  // that had said hello has been lost — none comes back within the timeout (logged, and a
  // "trainer" event "abandoned"). Before the first trainer it waits as long as it takes.
  static TrainerWait WaitForTrainer();
  // The agent's decision: its observations go to the trainer and its action comes back; without
  // a playing trainer the agent acts from its heuristic.
  static void Decide(Agent& agent);
  // The agent's episode ended: the trainer gets the final observations and the done flags, and
  // answers with a reset (or a close). The next episode's first observations go with its first
  // decision.
  static void EpisodeEnded(Agent& agent, const std::vector<float>& observations, float reward, bool interrupted);
};

}  // namespace engine::agent
