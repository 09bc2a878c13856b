// What a timeline runs while it plays: a graph of playables, one per clip, each carrying the clip's
// behaviour. A PlayableDirector builds the graph when it starts playing and drops it when it stops;
// game code meets the graph through the callbacks of its behaviours and through the director.
//
// Behaviour callbacks, all on the main thread inside the director's update (the frame's animation
// phase, before animators advance):
//   OnPlayableCreate  when the graph is built (the director's Play from stopped);
//   OnBehaviourPlay   when the playhead enters the clip while the director plays;
//   ProcessFrame      on every update while the playhead is inside the clip (also at speed 0);
//   OnBehaviourPause  when the playhead leaves the clip, or playback stops with it inside;
//   OnGraphStop       when the graph goes (Stop, the end of a timeline that does not hold, the
//                     director disabled or destroyed).
// A clip that a single update jumps over entirely (a long frame) still gets Play, one ProcessFrame
// at its end and Pause, in that order; a seek (setting the director's time) does not fire the
// clips between the two times.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class GameObject;
class PlayableBehaviour;
class PlayableDirector;
class PlayableGraph;
struct TimelineClip;

struct FrameData {
  float deltaTime = 0;       // timeline seconds this update moved by (speed applied; 0 at speed 0)
  float weight = 0;          // 1 inside the clip, 0 outside
  double effectiveSpeed = 1;  // the root playable's speed
  bool seekOccurred = false;  // the time was set since the last update
};

namespace playable_detail {
struct Node {
  PlayableGraph* graph = nullptr;
  std::unique_ptr<PlayableBehaviour> behaviour;
  const TimelineClip* clip = nullptr;  // none for the root
  double time = 0;                     // local time: seconds since the clip's start
  double duration = 0;
  double speed = 1;
  bool playing = false;  // the playhead is inside the clip
};
}  // namespace playable_detail

// A handle on one node of a graph; valid while its graph lives.
class Playable {
 public:
  Playable() = default;
  explicit Playable(playable_detail::Node* n) : node_(n) {}
  [[nodiscard]] bool IsValid() const { return node_ != nullptr; }
  [[nodiscard]] PlayableGraph& GetGraph() const { return *node_->graph; }
  [[nodiscard]] double GetTime() const { return node_ ? node_->time : 0; }
  [[nodiscard]] double GetDuration() const { return node_ ? node_->duration : 0; }
  [[nodiscard]] double GetSpeed() const { return node_ ? node_->speed : 0; }
  // On the root playable this is the speed of the whole timeline: 0 holds it where it is.
  void SetSpeed(double s) {
    if (node_) node_->speed = s;
  }
  [[nodiscard]] PlayableBehaviour* GetBehaviour() const { return node_ ? node_->behaviour.get() : nullptr; }
  template <class T>
  [[nodiscard]] T* GetBehaviour() const {
    return dynamic_cast<T*>(GetBehaviour());
  }
  bool operator==(const Playable&) const = default;
  // Engine use: the node itself.
  [[nodiscard]] playable_detail::Node* node() const { return node_; }

 private:
  playable_detail::Node* node_ = nullptr;
};

// The base of a clip's behaviour. Behaviours are values: each played clip gets its own copy of the
// clip asset's template (Clone).
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  [[nodiscard]] virtual std::unique_ptr<PlayableBehaviour> Clone() const = 0;
  virtual void OnPlayableCreate(Playable& playable) {}
  virtual void OnGraphStart(Playable& playable) {}
  virtual void OnBehaviourPlay(Playable& playable, const FrameData& info) {}
  // `playerData`: the object the clip's track is bound to (nullptr when unbound).
  virtual void ProcessFrame(Playable& playable, const FrameData& info, GameObject* playerData) {}
  virtual void OnBehaviourPause(Playable& playable, const FrameData& info) {}
  virtual void OnGraphStop(Playable& playable) {}
};

// A behaviour type that copies itself; derive game behaviours from PlayableBehaviourOf<Self>.
template <class Self>
class PlayableBehaviourOf : public PlayableBehaviour {
 public:
  [[nodiscard]] std::unique_ptr<PlayableBehaviour> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
};

class PlayableGraph {
 public:
  explicit PlayableGraph(PlayableDirector* resolver);
  ~PlayableGraph();
  PlayableGraph(const PlayableGraph&) = delete;
  PlayableGraph& operator=(const PlayableGraph&) = delete;

  // The director that plays this graph.
  [[nodiscard]] PlayableDirector* GetResolver() const { return resolver_; }
  // The root: its speed is the timeline's speed.
  [[nodiscard]] Playable GetRootPlayable() const { return Playable(root_.get()); }

  // Adds a node carrying `behaviour` and calls its OnPlayableCreate.
  Playable Create(std::unique_ptr<PlayableBehaviour> behaviour);
  [[nodiscard]] const std::vector<std::unique_ptr<playable_detail::Node>>& nodes() const { return nodes_; }

 private:
  PlayableDirector* resolver_;
  std::unique_ptr<playable_detail::Node> root_;
  std::vector<std::unique_ptr<playable_detail::Node>> nodes_;
};

// Makes a node with a copy of `templateBehaviour`: what a clip asset's CreatePlayable returns.
template <class T>
struct ScriptPlayable {
  static Playable Create(PlayableGraph& graph, const T& templateBehaviour) {
    return graph.Create(std::make_unique<T>(templateBehaviour));
  }
};

}  // namespace engine
