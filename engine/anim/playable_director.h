// The PlayableDirector plays a TimelineAsset on its object: it builds the timeline's graph (one
// playable per clip), moves its time every frame and tells each clip's behaviour when the playhead
// enters, stays in and leaves the clip (see playable.h for the callbacks), fires markers and binds
// each track to a scene object.
//
// Update: in the frame's animation phase, before animators advance, every playing director moves
// its time by the frame time (scaled, or unscaled with UnscaledGameTime; Manual directors move
// only through Evaluate) times the speed of its root playable. Speed 0 holds the timeline where it
// is while its clips keep getting ProcessFrame (also at the very end: a timeline that does not move
// never runs into its end).
//
// States: Stopped (no graph) --Play--> Playing <--Pause/Resume--> Paused --Stop--> Stopped.
// - Play builds the graph (OnPlayableCreate, then OnGraphStart for every clip) and the first update
//   after it evaluates at the current time without moving it, so clips starting there begin.
// - Pause and Resume only halt and continue the clock: no clip is told.
// - Stop tells the clips inside the playhead that they stop, then every clip OnGraphStop; the time
//   returns to initialTime.
// - At the end of the timeline: Hold keeps playing at the end time (a clip is inside while
//   start <= time < end, so clips that end there have stopped); Loop starts again from 0; None
//   stops the director.
// - Setting the time is a seek: the next update evaluates at the new time, and clips and markers
//   between the old and the new time are not fired. Stop and seeks asked for inside a callback take
//   effect once the update's callbacks are done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/timeline.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

enum class PlayState { Stopped = 0, Playing = 1, Paused = 2 };
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
enum class DirectorUpdateMode { GameTime = 0, UnscaledGameTime = 1, Manual = 2 };

// Scene data: the object a track (by name) is bound to.
struct DirectorBinding {
  std::string track;
  Ref<GameObject> target;
  static void Reflect(RecordBuilder<DirectorBinding>& b);
};

class PlayableDirector : public Component {
  VEL_COMPONENT(PlayableDirector, Component)

 public:
  PlayableDirector();
  ~PlayableDirector() override;

  AssetRef<TimelineAsset> playableAsset;
  bool playOnAwake = true;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  double initialTime = 0;
  std::vector<DirectorBinding> bindings;

  [[nodiscard]] TimelineAsset* timeline() const { return playableAsset.Get(); }
  // Replaces the timeline; a playing director stops first.
  void SetTimeline(std::shared_ptr<TimelineAsset> t);

  [[nodiscard]] PlayState state() const { return state_; }
  [[nodiscard]] double time() const { return time_; }
  void SetTime(double t);
  [[nodiscard]] double duration() const;
  // The graph while the director plays or is paused; nullptr when stopped.
  [[nodiscard]] PlayableGraph* playableGraph() const { return graph_.get(); }

  void Play();
  void Pause();
  void Resume();
  void Stop();
  // Evaluates at the current time now (for Manual directors, and after a seek while paused).
  void Evaluate();

  [[nodiscard]] GameObject* GetGenericBinding(const TrackAsset* track) const;
  void SetGenericBinding(const TrackAsset* track, GameObject* target);

  Event<PlayableDirector*> played, paused, stopped;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The anim system's update.
  void Tick();

  static void Reflect(TypeBuilder<PlayableDirector>& t);

 private:
  struct ClipNode {
    const TrackAsset* track;
    const TimelineClip* clip;
    Playable playable;
  };
  void Build();
  void Teardown();
  void EvaluateForward(double from, double to, bool includeFrom);
  void EvaluateSeek(double at);
  void FireMarkers(double from, double to, bool includeFrom);
  void Enter(ClipNode& n, const FrameData& info);
  void Leave(ClipNode& n, const FrameData& info);
  void Process(ClipNode& n, const FrameData& info);
  void FinishDeferred();

  std::unique_ptr<PlayableGraph> graph_;
  std::shared_ptr<TimelineAsset> playing_;  // the timeline the graph was built from
  std::vector<ClipNode> nodes_;
  std::vector<std::pair<const TrackAsset*, Ref<GameObject>>> runtimeBindings_;
  PlayState state_ = PlayState::Stopped;
  double time_ = 0;
  bool firstEvaluation_ = false;
  bool seekPending_ = false;
  int evaluating_ = 0;
  bool stopRequested_ = false;
};

}  // namespace engine

VEL_ENUM(engine::PlayState, {"Stopped", 0}, {"Playing", 1}, {"Paused", 2});
VEL_ENUM(engine::DirectorWrapMode, {"Hold", 0}, {"Loop", 1}, {"None", 2});
VEL_ENUM(engine::DirectorUpdateMode, {"GameTime", 0}, {"UnscaledGameTime", 1}, {"Manual", 2});
