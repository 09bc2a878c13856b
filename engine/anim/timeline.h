// Timelines: content that a PlayableDirector plays. A timeline is a list of tracks; a track holds
// clips (a start, a duration and the clip's own asset) and markers (signals at a time). Each track
// is one output of the timeline, named after the track, that a director binds to a scene object.
//
// content/timelines/<name>.json:
//   {"duration": 12,                                   (optional: the end of the last clip or marker)
//    "tracks": [
//      {"type": "AnimationTrack", "name": "Animation Track",
//       "clips": [{"start": 0, "duration": 2, "state": "Walk", "move": [3, 0]}]},
//      {"type": "DialogueTrack", "name": "Dialogue", "clips": [{"start": 0.5, "duration": 3, ...}]},
//      {"type": "SignalTrack", "name": "Signals", "markers": [{"time": 11.5, "method": "FinishCG"}]}]}
// A clip's keys beyond start, duration and name are its asset's own (the track type decides which).
// Track types register by name (VEL_TIMELINE_TRACK): the engine's own are in timeline_tracks.h, the
// game adds custom tracks whose clips carry the game's behaviours.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/playable.h"
#include "engine/core/reflect.h"

namespace engine {

// A clip's asset: makes the playable of one played clip.
class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
  virtual Playable CreatePlayable(PlayableGraph& graph, GameObject* owner) = 0;
  // Reads the clip's own keys (every key but start, duration and name). The default accepts none.
  virtual void Load(const Json& clip, LoadContext& ctx, const std::string& path);
};

// A clip asset that plays a copy of its template behaviour (each played clip gets its own copy).
// Derive from it and load the template's fields in Load.
template <class B>
class PlayableAssetOf : public PlayableAsset {
 public:
  B templateBehaviour;
  Playable CreatePlayable(PlayableGraph& graph, GameObject*) override {
    return ScriptPlayable<B>::Create(graph, templateBehaviour);
  }
};

struct TimelineClip {
  double start = 0;
  double duration = 0;
  std::string displayName;
  std::shared_ptr<PlayableAsset> asset;
  [[nodiscard]] double end() const { return start + duration; }
};

// A signal: at `time` the director calls `method` on the track's bound object (or on its own object
// when the track is unbound), with an optional argument.
struct TimelineMarker {
  double time = 0;
  std::string method;
  MessageArg argument;
};

class TrackAsset {
 public:
  virtual ~TrackAsset() = default;
  std::string name;
  std::string typeName;
  std::vector<TimelineClip> clips;  // by start time
  std::vector<TimelineMarker> markers;  // by time
  // A new asset for one clip of this track; nullptr for a track that takes no clips.
  virtual std::shared_ptr<PlayableAsset> CreateClipAsset() = 0;
  // Whether this track takes markers.
  [[nodiscard]] virtual bool TakesMarkers() const { return false; }
};

// One output of a timeline: what a director binds to a scene object.
struct PlayableBinding {
  std::string streamName;
  const TrackAsset* sourceObject = nullptr;
};

class TimelineAsset {
 public:
  static constexpr const char* kAssetKind = "timeline";
  // nullptr when content/timelines/<name>.json does not exist; ContentError when it is broken.
  static std::shared_ptr<TimelineAsset> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  // Builds a timeline from JSON of the content form (tests, generated content).
  static std::shared_ptr<TimelineAsset> FromJson(const std::string& name, const Json& j, const std::string& file);
  static void ClearCache();

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] double duration() const { return duration_; }
  [[nodiscard]] const std::vector<std::unique_ptr<TrackAsset>>& tracks() const { return tracks_; }
  [[nodiscard]] const TrackAsset* FindTrack(const std::string& trackName) const;
  // One output per track, in track order.
  [[nodiscard]] std::vector<PlayableBinding> outputs() const;

  // Code-built timelines.
  explicit TimelineAsset(std::string name) : name_(std::move(name)) {}
  TrackAsset* AddTrack(std::unique_ptr<TrackAsset> track);
  void SetDuration(double d) { duration_ = d; }
  // The end of the last clip or marker.
  void FitDuration();

 private:
  std::string name_;
  double duration_ = 0;
  std::vector<std::unique_ptr<TrackAsset>> tracks_;
};

// --- track types by name
using TrackFactory = std::function<std::unique_ptr<TrackAsset>()>;
void RegisterTrackType(const std::string& typeName, TrackFactory factory);
[[nodiscard]] std::unique_ptr<TrackAsset> CreateTrack(const std::string& typeName);

#define VEL_TIMELINE_TRACK(Class)                                                                  \
  [[maybe_unused]] static const bool VEL_CONCAT(velTrack_, __COUNTER__) = [] {                     \
    ::engine::RegisterTrackType(#Class, [] { return std::unique_ptr<::engine::TrackAsset>(new Class()); }); \
    return true;                                                                                   \
  }()

}  // namespace engine
