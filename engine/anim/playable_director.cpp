/*
 * Plays a timeline by turning frame time into an interval on it and telling the clips and markers
 * that interval touches. Play builds the graph and Tick drives it: a first update or a pending
 * seek goes through Evaluate, any other through EvaluateForward. The evaluating_ counter is raised
 * while clip callbacks run, so a Stop asked for there is only recorded in stopRequested_ and
 * carried out by FinishDeferred.
 */
#include "engine/anim/playable_director.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"

namespace engine {

VEL_REGISTER_COMPONENT(PlayableDirector);

void DirectorBinding::Reflect(RecordBuilder<DirectorBinding>& b) {
  b.Field("track", &DirectorBinding::track).Field("target", &DirectorBinding::target);
}

void PlayableDirector::Reflect(TypeBuilder<PlayableDirector>& t) {
  t.Field("playableAsset", &PlayableDirector::playableAsset)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("extrapolationMode", &PlayableDirector::extrapolationMode)
      .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
      .Field("initialTime", &PlayableDirector::initialTime)
      .Field("bindings", &PlayableDirector::bindings)
      .Field("time", &PlayableDirector::time_);
  t.Method("Play", &PlayableDirector::Play)
      .Method("Pause", &PlayableDirector::Pause)
      .Method("Resume", &PlayableDirector::Resume)
      .Method("Stop", &PlayableDirector::Stop);
}

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

// ------------------------------------------------------------------ lifecycle

void PlayableDirector::Awake() {
  EnsureAnimSystem();
  time_ = initialTime;
}

void PlayableDirector::OnEnable() { EnsureAnimSystem().Register(this); }

void PlayableDirector::Start() {
  if (playOnAwake) Play();
}

void PlayableDirector::OnDisable() {
  Stop();
  if (auto* s = World::Get().GetSystem<AnimSystem>()) s->Unregister(this);
}

void PlayableDirector::OnDestroy() {
  stopRequested_ = false;
  evaluating_ = 0;
  Stop();
}

// ------------------------------------------------------------------ control

void PlayableDirector::SetTimeline(std::shared_ptr<TimelineAsset> t) {
  Stop();
  // Copied before t is moved from below, because the order in which the arguments are evaluated is
  // not specified.
  const std::string n = t ? t->name() : std::string();
  playableAsset = t ? AssetRef<TimelineAsset>(std::move(t), n) : AssetRef<TimelineAsset>();
}

double PlayableDirector::duration() const {
  // While a graph exists its own timeline counts, since playableAsset is public and may already
  // name another one.
  const TimelineAsset* t = playing_ ? playing_.get() : timeline();
  return t ? t->duration() : 0;
}

void PlayableDirector::SetTime(double t) {
  // Negative times become 0, but there is no upper limit. Without a graph no seek is needed: Play
  // does not reset time_, so playback begins here.
  time_ = std::max(0.0, t);
  if (graph_) seekPending_ = true;
}

void PlayableDirector::Play() {
  if (state_ == PlayState::Paused) {
    Resume();
    return;
  }
  if (state_ == PlayState::Playing) return;
  if (!timeline()) return;
  Build();
  state_ = PlayState::Playing;
  firstEvaluation_ = true;
  seekPending_ = false;
  played.Raise(this);
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  paused.Raise(this);
}

void PlayableDirector::Resume() {
  if (state_ != PlayState::Paused) return;
  state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
  // Tearing down now would destroy the nodes the running loop is still using, so the request waits
  // for FinishDeferred.
  if (evaluating_ > 0) {
    stopRequested_ = true;
    return;
  }
  if (state_ == PlayState::Stopped) return;
  // Runs before the state and time change, so the last callbacks still see the time that playback
  // had reached.
  Teardown();
  state_ = PlayState::Stopped;
  time_ = initialTime;
  stopped.Raise(this);
}

void PlayableDirector::Evaluate() {
  if (!graph_) return;
  ++evaluating_;
  // The first evaluation after Play covers the single point time_ with its start included, so
  // markers exactly there fire. Later calls are seeks, which fire no markers.
  if (firstEvaluation_) {
    firstEvaluation_ = false;
    EvaluateForward(time_, time_, true);
  } else {
    EvaluateSeek(time_);
  }
  seekPending_ = false;
  --evaluating_;
  FinishDeferred();
}

// ------------------------------------------------------------------ the graph

void PlayableDirector::Build() {
  Teardown();
  // The nodes keep raw pointers to tracks and clips, so this shared reference holds the timeline
  // until Teardown. Its clips must not be moved or removed meanwhile.
  playing_ = playableAsset.Shared();
  graph_ = std::make_unique<PlayableGraph>(this);
  nodes_.clear();
  for (const auto& track : playing_->tracks())
    for (const TimelineClip& clip : track->clips) {
      if (!clip.asset) continue;
      Playable p = clip.asset->CreatePlayable(*graph_, gameObject());
      if (!p.IsValid()) continue;
      // The node learns its clip here: CreatePlayable only knows the clip's asset.
      p.node()->clip = &clip;
      p.node()->duration = clip.duration;
      nodes_.push_back({track.get(), &clip, p});
    }
  // A separate loop, so that every clip's node exists before the first OnGraphStart runs.
  for (ClipNode& n : nodes_)
    if (PlayableBehaviour* b = n.playable.GetBehaviour()) b->OnGraphStart(n.playable);
}

void PlayableDirector::Teardown() {
  if (!graph_) return;
  // Makes a Stop called from the callbacks below a mere request, which the end of this method
  // discards; otherwise it would tear down again recursively.
  ++evaluating_;
  FrameData stopping;
  for (ClipNode& n : nodes_)
    if (n.playable.node()->playing) Leave(n, stopping);
  for (ClipNode& n : nodes_)
    if (PlayableBehaviour* b = n.playable.GetBehaviour()) b->OnGraphStop(n.playable);
  --evaluating_;
  // The clip nodes hold handles into the graph, and the graph's nodes point at clips of the
  // timeline, so they are released in that order.
  nodes_.clear();
  graph_.reset();
  playing_.reset();
  stopRequested_ = false;
}

// ------------------------------------------------------------------ the update

void PlayableDirector::Enter(ClipNode& n, const FrameData& info) {
  n.playable.node()->playing = true;
  if (PlayableBehaviour* b = n.playable.GetBehaviour()) b->OnBehaviourPlay(n.playable, info);
}

void PlayableDirector::Leave(ClipNode& n, const FrameData& info) {
  n.playable.node()->playing = false;
  if (PlayableBehaviour* b = n.playable.GetBehaviour()) b->OnBehaviourPause(n.playable, info);
}

void PlayableDirector::Process(ClipNode& n, const FrameData& info) {
  if (PlayableBehaviour* b = n.playable.GetBehaviour()) b->ProcessFrame(n.playable, info, GetGenericBinding(n.track));
}

// Two passes: every clip the playhead left is told first, then the clips it is in, so a clip that
// starts where another ends always sees the other one gone.
void PlayableDirector::EvaluateForward(double from, double to, bool includeFrom) {
  FrameData info;
  info.deltaTime = static_cast<float>(to - from);
  info.effectiveSpeed = graph_->GetRootPlayable().GetSpeed();
  for (size_t i = 0; i < nodes_.size() && graph_; ++i) {
    ClipNode& n = nodes_[i];
    playable_detail::Node& node = *n.playable.node();
    // The end is exclusive: with one clip from 1 to 3 and another from 3 to 5, time 3 is inside
    // the second only.
    const bool inside = n.clip->start <= to && to < n.clip->end();
    if (node.playing && !inside) {
      // Keeps the local time within the clip: for start 2 and duration 3, a playhead at 5.4 gives
      // 3, not 3.4.
      node.time = std::clamp(to - n.clip->start, 0.0, n.clip->duration);
      Leave(n, info);
    }
  }
  FrameData in = info;
  in.weight = 1;
  for (size_t i = 0; i < nodes_.size() && graph_; ++i) {
    ClipNode& n = nodes_[i];
    playable_detail::Node& node = *n.playable.node();
    // An update from 0.9 to 1.3 jumps over a clip from 1 to 1.2 and takes the second branch. A
    // start equal to from counts only with includeFrom, as the previous update already stood
    // there. This also keeps a clip that the first pass just left from being run again.
    const double s = n.clip->start, e = n.clip->end();
    if (s <= to && to < e) {
      node.time = to - s;
      if (!node.playing) Enter(n, in);
      Process(n, in);
    } else if (!node.playing && (includeFrom ? from <= s : from < s) && to >= e) {
      // Jumped over within one update: it still begins, runs once at its end and stops.
      node.time = 0;
      Enter(n, in);
      node.time = n.clip->duration;
      Process(n, in);
      Leave(n, info);
    }
  }
  FireMarkers(from, to, includeFrom);
}

void PlayableDirector::EvaluateSeek(double at) {
  FrameData info;
  info.seekOccurred = true;
  info.effectiveSpeed = graph_->GetRootPlayable().GetSpeed();
  // Clips inside both before and after the seek stay entered: they get a new local time and
  // ProcessFrame, but no Pause or Play.
  auto inside = [at](const ClipNode& n) { return n.clip->start <= at && at < n.clip->end(); };
  for (size_t i = 0; i < nodes_.size() && graph_; ++i)
    if (nodes_[i].playable.node()->playing && !inside(nodes_[i])) Leave(nodes_[i], info);  // at the time it had reached
  FrameData in = info;
  in.weight = 1;
  for (size_t i = 0; i < nodes_.size() && graph_; ++i) {
    ClipNode& n = nodes_[i];
    if (!inside(n)) continue;
    n.playable.node()->time = at - n.clip->start;
    if (!n.playable.node()->playing) Enter(n, in);
    Process(n, in);
  }
}

void PlayableDirector::FireMarkers(double from, double to, bool includeFrom) {
  // A clip callback may have led to a teardown, which clears playing_.
  if (!playing_) return;
  for (const auto& track : playing_->tracks()) {
    if (track->markers.empty()) continue;
    GameObject* target = GetGenericBinding(track.get());
    if (!target) target = gameObject();
    for (const TimelineMarker& m : track->markers) {
      // Leaving out from makes a marker fire once: one at 2 fires in the update from 1.9 to 2, not
      // in the next from 2 to 2.1.
      const bool due = (includeFrom ? m.time >= from : m.time > from) && m.time <= to;
      if (due && target) target->SendMessage(m.method, m.argument);
    }
  }
}

void PlayableDirector::FinishDeferred() {
  if (evaluating_ > 0) return;
  if (stopRequested_) {
    stopRequested_ = false;
    Stop();
  }
}

void PlayableDirector::Tick() {
  if (state_ != PlayState::Playing || !graph_ || timeUpdateMode == DirectorUpdateMode::Manual) return;
  // This update spends no frame time: it evaluates at time_ as it stands, and the clock moves from
  // the next one.
  if (firstEvaluation_ || seekPending_) {
    Evaluate();
    return;
  }
  // A negative speed counts as 0, so the timeline does not run backwards.
  const double speed = std::max(0.0, graph_->GetRootPlayable().GetSpeed());
  const double dt = timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  const double from = time_, end = duration();
  double to = from + dt * speed;
  ++evaluating_;
  // A timeline that does not move (speed 0, a held line) stays where it is, even at its end.
  if (to == from || to < end || (extrapolationMode == DirectorWrapMode::Hold && from >= end)) {
    // Under Hold a time already past the end stays put: with end 5 and from 7, the result is 7.
    time_ = std::min(to, std::max(end, from));
    EvaluateForward(from, time_, false);
  } else if (extrapolationMode == DirectorWrapMode::Hold) {
    time_ = end;
    EvaluateForward(from, end, false);
  } else if (extrapolationMode == DirectorWrapMode::Loop && end > 0) {
    EvaluateForward(from, end, false);
    // The overshoot carries into the new round: with end 4 and to 4.2, time_ becomes about 0.2.
    // Whole extra rounds are dropped, so to 9 gives 1. The first pass has already left clips
    // ending at 4, so they can enter again.
    time_ = std::fmod(to - end, end);
    if (graph_ && !stopRequested_) EvaluateForward(0, time_, true);
  } else {
    time_ = end;
    EvaluateForward(from, end, false);
    // evaluating_ is still raised, so the stop is left to FinishDeferred below, after the last
    // callbacks.
    stopRequested_ = true;
  }
  --evaluating_;
  FinishDeferred();
}

// ------------------------------------------------------------------ bindings

GameObject* PlayableDirector::GetGenericBinding(const TrackAsset* track) const {
  if (!track) return nullptr;
  // Runtime bindings win over the scene's bindings by name. An entry bound to nullptr also ends
  // the search, so it can unbind a track.
  for (const auto& [t, target] : runtimeBindings_)
    if (t == track) return target.Get();
  for (const DirectorBinding& b : bindings)
    if (b.track == track->name) return b.target.Get();
  return nullptr;
}

void PlayableDirector::SetGenericBinding(const TrackAsset* track, GameObject* target) {
  if (!track) return;
  for (auto& [t, bound] : runtimeBindings_)
    if (t == track) {
      bound = target;
      return;
    }
  runtimeBindings_.emplace_back(track, Ref<GameObject>(target));
}

}  // namespace engine
