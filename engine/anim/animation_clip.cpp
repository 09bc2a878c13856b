/*
 * Turns clip JSON into immutable AnimationClip objects and answers which frame, and which sprite,
 * belongs to a clip time. LoadAsset goes through a shared cache whose loader reads the file and
 * hands it to FromJson, which validates the fields in turn and reports the first problem through
 * ContentReader::Fail. The frame rate and length are settled before events and curves, because
 * both are checked against them. Sprites are left out of parsing: SpriteOf fetches them on first
 * use into the two mutable arrays that FromJson sized to the frame list.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/content_reader.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace engine {

using anim_detail::ContentReader;

namespace {

// Far above any flipbook: a clip shorter than a millisecond would only fire its events again and
// again inside one frame.
constexpr float kMaxFrameRate = 1000;
// Matches the frame rate limit: a single frame at 1000 frames per second also lasts 0.001 s, so an
// explicit length cannot go below what frames could give.
constexpr float kMinLength = 0.001f;

// The cache is a function-local static, so it is built on first use and does not depend on the
// initialization order of other globals.
AssetCache<AnimationClip>& Cache() {
  static AssetCache<AnimationClip> cache([](const std::string& name) -> std::shared_ptr<AnimationClip> {
    const std::string file = "clips/" + name + ".json";
    // A missing file gives a null clip instead of a content error, which lets callers tell "not
    // there" from "broken".
    if (!Content::Exists(file)) return nullptr;
    return AnimationClip::FromJson(name, Content::ReadJson(file), Content::PathOf(file));
  });
  return cache;
}

// Checks names only and loads no sprite. An empty list passes here; FromJson decides whether the
// clip may do without frames.
std::vector<std::string> ReadFrames(const ContentReader& r, const Json& j) {
  std::vector<std::string> frames;
  const Json& a = r.Array(j, "", "frames");
  for (size_t i = 0; i < a.size(); ++i) {
    // The string test comes first because get<std::string>() on another JSON type would throw the
    // JSON library's own error, without the "frames" index in it.
    if (!a[i].is_string() || a[i].get<std::string>().empty())
      r.Fail(ContentReader::Index("frames", i), "a sprite name (\"sheet/slice\")");
    frames.push_back(a[i].get<std::string>());
  }
  return frames;
}

// Reads the optional argument of an event. With none of the four keys the default-constructed
// MessageArg is returned. The kinds are parsed before they are counted, so a malformed value is
// reported ahead of a surplus one.
MessageArg ReadArgument(const ContentReader& r, const Json& e, const std::string& path) {
  int given = 0;
  MessageArg arg;
  if (e.contains("int")) {
    arg = r.Integer(e, path, "int", 0);
    ++given;
  }
  if (e.contains("float")) {
    arg = r.Number(e, path, "float", 0);
    ++given;
  }
  if (auto it = e.find("string"); it != e.end()) {
    if (!it->is_string()) r.Fail(ContentReader::Key(path, "string"), "a string");
    arg = it->get<std::string>();
    ++given;
  }
  if (auto it = e.find("floats"); it != e.end()) {
    const std::string at = ContentReader::Key(path, "floats");
    if (!it->is_array() || it->size() != 2) r.Fail(at, "two numbers [x, y]");
    Vec2 v;
    for (size_t i = 0; i < 2; ++i) {
      const Json& n = (*it)[i];
      float f = 0;
      // JsonNumberFits writes the converted value to f, so it has to run before isfinite looks at
      // f; the || chain guarantees that order.
      if (!n.is_number() || !JsonNumberFits(n, f) || !std::isfinite(f)) r.Fail(ContentReader::Index(at, i), "a finite number");
      (i == 0 ? v.x : v.y) = f;
    }
    arg = v;
    ++given;
  }
  if (given > 1) r.Fail(path, "at most one of \"int\", \"float\", \"string\" and \"floats\"");
  return arg;
}

// Needs the final frame rate and length of the clip, since a "frame" is converted to seconds here
// and both forms are checked against the length.
AnimationEvent ReadEvent(const ContentReader& r, const Json& e, const std::string& path, float frameRate,
                         float length) {
  r.RequireObject(e, path);
  r.AllowOnly(e, path, {"frame", "time", "function", "int", "float", "string", "floats"});
  AnimationEvent ev;
  ev.function = r.RequiredString(e, path, "function");
  const bool hasFrame = e.contains("frame"), hasTime = e.contains("time");
  // Equal flags mean both keys or neither were given, and either case leaves the time ambiguous.
  if (hasFrame == hasTime) r.Fail(path, "exactly one of \"frame\" and \"time\"");
  if (hasFrame) {
    const int frame = r.Integer(e, path, "frame", 0);
    // At 12 frames per second, frame 3 becomes 0.25 s. In a clip of 4 frames without its own
    // length, frame 4 gives 4/12 s, exactly the length, so it is accepted as an event at the
    // clip's end.
    ev.time = static_cast<float>(frame) / frameRate;
    if (frame < 0 || ev.time > length) r.Fail(ContentReader::Key(path, "frame"), "a frame within the clip");
  } else {
    ev.time = r.Number(e, path, "time", 0);
    if (ev.time < 0 || ev.time > length) r.Fail(ContentReader::Key(path, "time"), "a time within the clip's length");
  }
  ev.argument = ReadArgument(r, e, path);
  return ev;
}

// Reads one curve and enforces what evaluation by time needs: at least one key, times within [0,
// length] and in ascending order.
ClipCurve ReadCurve(const ContentReader& r, const Json& c, const std::string& path, float length) {
  r.RequireObject(c, path);
  r.AllowOnly(c, path, {"path", "property", "keys"});
  ClipCurve curve;
  curve.path = r.String(c, path, "path", "");
  curve.property = r.RequiredString(c, path, "property");
  // The lookup happens while the clip loads, so a property has to be registered before the first
  // clip that names it is read. The message lists the registered names to make a typo easy to
  // spot.
  if (!AnimatedProperties::Find(curve.property)) {
    std::string names;
    for (const std::string& n : AnimatedProperties::Names()) names += (names.empty() ? "" : ", ") + n;
    r.Fail(ContentReader::Key(path, "property"), "an animated property (" + names + ")");
  }
  const Json& keys = r.Array(c, path, "keys");
  if (keys.empty()) r.Fail(ContentReader::Key(path, "keys"), "at least one key [time, value]");
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string at = ContentReader::Index(ContentReader::Key(path, "keys"), i);
    float t = 0, v = 0;
    if (!keys[i].is_array() || keys[i].size() != 2 || !JsonNumberFits(keys[i][0], t) || !JsonNumberFits(keys[i][1], v))
      r.Fail(at, "a key [time, value] of two numbers");
    if (t < 0 || t > length) r.Fail(at, "a key time within the clip's length");
    // Only a step back in time is refused. Two keys may share a time, for example [0.1, 0]
    // followed by [0.1, 1], and they keep their content order.
    if (!curve.keys.empty() && t < curve.keys.back().x) r.Fail(at, "keys in order of time");
    curve.keys.push_back({t, v});
  }
  return curve;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const std::string& name) { return Cache().Load(name); }
bool AnimationClip::IsLoading(const std::string& name) { return Cache().IsLoading(name); }
// Clips still held through a shared_ptr elsewhere stay alive; the cache merely gives up its own
// references.
void AnimationClip::ClearCache() { Cache().Clear(); }

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& name, const Json& j, const std::string& file) {
  ContentReader r(file);
  r.RequireObject(j, "");
  r.AllowOnly(j, "", {"frames", "frameRate", "loop", "length", "events", "curves"});
  auto clip = std::make_shared<AnimationClip>();
  clip->name_ = name;
  clip->frames_ = ReadFrames(r, j);
  clip->frameRate_ = r.Number(j, "", "frameRate", 12);
  // Written as !(x > 0) so that NaN is refused too. The default of 12 passes, so the message reads
  // j["frameRate"] only when the key is present.
  if (!(clip->frameRate_ > 0) || clip->frameRate_ > kMaxFrameRate)
    r.Fail("frameRate", "a frame rate above 0 and at most " + std::to_string(static_cast<int>(kMaxFrameRate)) +
                            " frames per second (got " + detail::JsonValueText(j["frameRate"]) + ")");
  clip->loop_ = r.Boolean(j, "", "loop", false);
  // An explicit length wins over the frame count. Without one, 6 frames at 12 per second last 0.5
  // s, and a clip with neither frames nor length is refused because it would have no duration.
  if (j.contains("length")) {
    clip->length_ = r.Number(j, "", "length", 0);
    if (!(clip->length_ >= kMinLength))
      r.Fail("length", "a length of at least 0.001 seconds (got " + detail::JsonValueText(j["length"]) + ")");
  } else {
    if (clip->frames_.empty()) r.Fail("frames", "at least one frame, or a \"length\" in seconds");
    clip->length_ = static_cast<float>(clip->frames_.size()) / clip->frameRate_;
  }
  const Json& events = r.Array(j, "", "events");
  for (size_t i = 0; i < events.size(); ++i)
    clip->events_.push_back(ReadEvent(r, events[i], ContentReader::Index("events", i), clip->frameRate_, clip->length_));
  const Json& curves = r.Array(j, "", "curves");
  for (size_t i = 0; i < curves.size(); ++i)
    clip->curves_.push_back(ReadCurve(r, curves[i], ContentReader::Index("curves", i), clip->length_));
  // The stable sort keeps events with the same time in content order, so their order within a tick
  // is the author's.
  std::stable_sort(clip->events_.begin(), clip->events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // Both arrays run parallel to frames_, and SpriteOf indexes them without resizing, so references
  // it has returned stay valid for the life of the clip.
  clip->sprites_.resize(clip->frames_.size());
  clip->spriteLoaded_.resize(clip->frames_.size(), false);
  return clip;
}

// At 12 frames per second, 0.3 s gives floor(3.6), frame 3. Looping is not applied here: a time
// past the last frame holds that frame, so a caller that loops has to wrap the time first.
int AnimationClip::FrameAt(float clipTime) const {
  if (frames_.empty()) return -1;
  const int last = static_cast<int>(frames_.size()) - 1;
  const float f = std::floor(clipTime * frameRate_);
  // Catches NaN as well as zero and negative times.
  if (!(f > 0)) return 0;
  // The comparison is made in float before the cast, because converting a float too large for int
  // is undefined.
  return f >= static_cast<float>(last) ? last : static_cast<int>(f);
}

const std::shared_ptr<Sprite>& AnimationClip::SpriteOf(int index) const {
  // Gives the out-of-range case something to refer to, since the method returns a reference.
  static const std::shared_ptr<Sprite> kNone;
  if (index < 0 || index >= static_cast<int>(frames_.size())) return kNone;
  if (!spriteLoaded_[index]) {
    // Marked before the attempt, so a sprite that is missing or broken is not looked up again each
    // time its frame is shown.
    spriteLoaded_[index] = true;
    try {
      sprites_[index] = Sprite::LoadAsset(frames_[index]);
    } catch (const ContentError& e) {
      // A broken sprite is logged and its slot stays null; the exception does not reach whoever is
      // showing the clip. The missing-sprite message below uses the same key.
      Log::Once(LogLevel::Error, "clip-sprite:" + frames_[index], e.what());
    }
    if (!sprites_[index])
      Log::Once(LogLevel::Warning, "clip-sprite:" + frames_[index],
                "clip \"" + name_ + "\": sprite \"" + frames_[index] + "\" is missing; the frame shows nothing new");
  }
  return sprites_[index];
}

}  // namespace engine
