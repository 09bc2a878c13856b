/*
 * Builds timelines from JSON content and keeps the table of track types. A load goes from the
 * asset cache through the file reader to FromJson, which hands each track to the factory
 * registered under its type, then reads its clips and markers. The track type table and the cache
 * are the shared state, so a type must be registered before content that names it is read. Bad
 * input ends in ctx.Fail, and the code after such a call counts on it not returning. A timeline
 * that gives no duration gets one fitted to its content.
 */
#include "engine/anim/timeline.h"

#include <algorithm>
#include <map>

#include "engine/anim/content_reader.h"
#include "engine/core/assets.h"

namespace engine {

// ------------------------------------------------------------------ clip assets

void PlayableAsset::Load(const Json& clip, LoadContext& ctx, const std::string& path) {
  // The caller has already taken out start, duration and name, so a key found here is one that the
  // track's clips don't know.
  for (auto it = clip.begin(); it != clip.end(); ++it)
    ctx.Fail(path + "." + it.key(), "only start, duration and name (this track's clips take no other keys)");
}

// ------------------------------------------------------------------ track types

namespace {

std::map<std::string, TrackFactory>& TrackTypes() {
  // Built on the first call, so track types can register from static initialisers in other source
  // files whatever order those run in.
  static std::map<std::string, TrackFactory> types;
  return types;
}

std::string KnownTrackTypes() {
  std::string s;
  for (const auto& [name, f] : TrackTypes()) s += (s.empty() ? "" : ", ") + name;
  return s;
}

// Integers are tested before numbers in general because is_number is also true for them: 3 is
// passed on as an int and 3.0 as a float. Booleans travel as the int 1 or 0.
MessageArg ReadArgument(const Json& j, LoadContext& ctx, const std::string& path) {
  if (j.is_number_integer()) {
    int i = 0;
    if (!JsonNumberFits(j, i)) ctx.Fail(path, NumberRangeText<int>() + " (got " + detail::JsonValueText(j) + ")");
    return i;
  }
  if (j.is_number()) {
    float f = 0;
    if (!JsonNumberFits(j, f)) ctx.Fail(path, NumberRangeText<float>() + " (got " + detail::JsonValueText(j) + ")");
    return f;
  }
  if (j.is_string()) return j.get<std::string>();
  if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
  ctx.Fail(path, "a number, a string or a boolean");
}

void LoadClip(TrackAsset& track, const Json& cj, LoadContext& ctx, const std::string& at) {
  if (!cj.is_object()) ctx.Fail(at, "a clip object {\"start\": ..., \"duration\": ...}");
  TimelineClip clip;
  Json own = Json::object();
  for (auto it = cj.begin(); it != cj.end(); ++it) {
    const std::string& k = it.key();
    if (k == "start" || k == "duration") {
      // The type is tested first, so get<double> runs on numbers only.
      if (!it->is_number() || it->get<double>() < 0) ctx.Fail(at + "." + k, "a number of seconds >= 0");
      (k == "start" ? clip.start : clip.duration) = it->get<double>();
    } else if (k == "name") {
      if (!it->is_string()) ctx.Fail(at + ".name", "a string");
      clip.displayName = it->get<std::string>();
    } else {
      // Keys unknown here are set aside for the asset: {"start": 0, "duration": 2, "state":
      // "Walk"} leaves {"state": "Walk"}.
      own[k] = *it;
    }
  }
  // A key that is absent doesn't come up in the loop, so the check has to stand after it. A
  // missing start simply means 0, and a duration of 0 is accepted.
  if (!cj.contains("duration")) ctx.Fail(at + ".duration", "the clip's length in seconds");
  clip.asset = track.CreateClipAsset();
  if (!clip.asset) ctx.Fail(at, "no clips (a " + track.typeName + " takes markers only)");
  clip.asset->Load(own, ctx, at);
  track.clips.push_back(std::move(clip));
}

void LoadMarker(TrackAsset& track, const Json& mj, LoadContext& ctx, const std::string& at) {
  if (!mj.is_object()) ctx.Fail(at, "a marker {\"time\": ..., \"method\": ...}");
  TimelineMarker m;
  for (auto it = mj.begin(); it != mj.end(); ++it) {
    const std::string& k = it.key();
    if (k == "time") {
      if (!it->is_number() || it->get<double>() < 0) ctx.Fail(at + ".time", "a number of seconds >= 0");
      m.time = it->get<double>();
    } else if (k == "method") {
      if (!it->is_string() || it->get<std::string>().empty()) ctx.Fail(at + ".method", "a method name");
      m.method = it->get<std::string>();
    } else if (k == "argument") {
      m.argument = ReadArgument(*it, ctx, at + ".argument");
    } else {
      ctx.Fail(at + "." + k, "one of the marker keys (time, method, argument)");
    }
  }
  // An empty method has already failed inside the loop, so an empty one here means the key was
  // left out. A missing time stays 0.
  if (m.method.empty()) ctx.Fail(at + ".method", "a method name");
  track.markers.push_back(std::move(m));
}

std::unique_ptr<TrackAsset> LoadTrack(const Json& tj, LoadContext& ctx, const std::string& at) {
  if (!tj.is_object() || !tj.contains("type") || !tj["type"].is_string())
    ctx.Fail(at, "a track object with a \"type\" string");
  const std::string type = tj["type"].get<std::string>();
  std::unique_ptr<TrackAsset> track = CreateTrack(type);
  if (!track) ctx.Fail(at + ".type", "a known track type (" + KnownTrackTypes() + "; \"" + type + "\" is none)");
  // Must be set before the loop, since LoadClip puts the type name in its message when a track
  // takes no clips.
  track->typeName = type;
  track->name = type;
  for (auto it = tj.begin(); it != tj.end(); ++it) {
    const std::string& k = it.key();
    if (k == "type") continue;
    if (k == "name") {
      if (!it->is_string()) ctx.Fail(at + ".name", "a string");
      track->name = it->get<std::string>();
    } else if (k == "clips") {
      if (!it->is_array()) ctx.Fail(at + ".clips", "an array of clips");
      for (size_t i = 0; i < it->size(); ++i) LoadClip(*track, (*it)[i], ctx, at + ".clips[" + std::to_string(i) + "]");
    } else if (k == "markers") {
      if (!track->TakesMarkers()) ctx.Fail(at + ".markers", "no markers (a " + type + " takes clips only)");
      if (!it->is_array()) ctx.Fail(at + ".markers", "an array of markers");
      for (size_t i = 0; i < it->size(); ++i)
        LoadMarker(*track, (*it)[i], ctx, at + ".markers[" + std::to_string(i) + "]");
    } else {
      ctx.Fail(at + "." + k, "one of the track keys (type, name, clips, markers)");
    }
  }
  // Content may list clips in any order. The sort is stable, so clips with equal starts keep their
  // file order: starts 2, 0, 2 become 0, 2, 2 with the two at 2 still in sequence.
  std::stable_sort(track->clips.begin(), track->clips.end(),
                   [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
  std::stable_sort(track->markers.begin(), track->markers.end(),
                   [](const TimelineMarker& a, const TimelineMarker& b) { return a.time < b.time; });
  return track;
}

std::shared_ptr<TimelineAsset> ReadTimeline(const std::string& name) {
  const std::string relative = "timelines/" + name + ".json";
  // A missing file gives nullptr, while a file that exists but is malformed fails in FromJson, so
  // callers can tell the two apart.
  if (name.empty() || !Content::Exists(relative)) return nullptr;
  return TimelineAsset::FromJson(name, Content::ReadJson(relative), Content::PathOf(relative));
}

AssetCache<TimelineAsset>& Cache() {
  static AssetCache<TimelineAsset> cache(ReadTimeline);
  return cache;
}

}  // namespace

// Registering a name again replaces the earlier factory.
void RegisterTrackType(const std::string& typeName, TrackFactory factory) { TrackTypes()[typeName] = std::move(factory); }

// Runs the factory anew on each call. The track is named after its type until content or code
// renames it.
std::unique_ptr<TrackAsset> CreateTrack(const std::string& typeName) {
  auto it = TrackTypes().find(typeName);
  if (it == TrackTypes().end()) return nullptr;
  auto track = it->second();
  track->typeName = typeName;
  track->name = typeName;
  return track;
}

// ------------------------------------------------------------------ timeline assets

std::shared_ptr<TimelineAsset> TimelineAsset::LoadAsset(const std::string& name) { return Cache().Load(name); }
bool TimelineAsset::IsLoading(const std::string& name) { return Cache().IsLoading(name); }
void TimelineAsset::ClearCache() { Cache().Clear(); }

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(const std::string& name, const Json& j, const std::string& file) {
  LoadContext ctx(file);
  if (!j.is_object()) ctx.Fail("", "a timeline object {\"tracks\": [...]}");
  auto t = std::make_shared<TimelineAsset>(name);
  bool explicitDuration = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "duration") {
      if (!it->is_number() || it->get<double>() < 0) ctx.Fail("duration", "a number of seconds >= 0");
      t->duration_ = it->get<double>();
      // A flag rather than a test for 0, so that an explicit "duration": 0 is kept instead of
      // being refitted.
      explicitDuration = true;
    } else if (k == "tracks") {
      if (!it->is_array()) ctx.Fail("tracks", "an array of tracks");
      for (size_t i = 0; i < it->size(); ++i) t->tracks_.push_back(LoadTrack((*it)[i], ctx, "tracks[" + std::to_string(i) + "]"));
    } else {
      ctx.Fail(k, "one of the timeline keys (duration, tracks)");
    }
  }
  if (!explicitDuration) t->FitDuration();
  return t;
}

// The timeline owns the track. The returned pointer survives later additions, because the vector
// moves unique_ptrs and not the tracks. Clips aren't sorted and the duration isn't updated here.
TrackAsset* TimelineAsset::AddTrack(std::unique_ptr<TrackAsset> track) {
  tracks_.push_back(std::move(track));
  return tracks_.back().get();
}

void TimelineAsset::FitDuration() {
  double end = 0;
  for (const auto& track : tracks_) {
    // Every clip is checked, since the last to start need not be the last to end: a clip at 0
    // lasting 10 outlasts one at 4 lasting 2. With no clips or markers the result is 0.
    for (const TimelineClip& c : track->clips) end = std::max(end, c.end());
    for (const TimelineMarker& m : track->markers) end = std::max(end, m.time);
  }
  duration_ = end;
}

// When several tracks share a name, the first in track order is returned.
const TrackAsset* TimelineAsset::FindTrack(const std::string& trackName) const {
  for (const auto& track : tracks_)
    if (track->name == trackName) return track.get();
  return nullptr;
}

// The bindings point into this timeline's tracks, so they must not outlive it.
std::vector<PlayableBinding> TimelineAsset::outputs() const {
  std::vector<PlayableBinding> out;
  for (const auto& track : tracks_) out.push_back({track->name, track.get()});
  return out;
}

}  // namespace engine
