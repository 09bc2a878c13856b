// An animation clip: a flipbook of sprite frames at a frame rate, with events at clip times that call
// methods by name on the animated object. Clips are shared assets read from content/clips/<name>.json,
// loaded once per run and never changed afterwards; the sprites of their frames load on first use.
//
//   {"frames": ["hero/idle_0", "hero/idle_1"], "frameRate": 12, "loop": true,
//    "events": [{"frame": 1, "function": "PlaySound", "int": 2}, {"time": 0.1, "function": "Step"}]}
//
// An event carries at most one of "int", "float", "string" or "floats" (two numbers, for a method
// of two float parameters).
//
// A clip may give "length" in seconds instead of (or besides) frames: it then lasts that long, and
// frames, if any, play at the frame rate holding the last one. Events are kept sorted by time.
// "curves" animate named float properties (scale, position, a UI element's alpha...): see
// animated_property.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animated_property.h"
#include "engine/core/reflect.h"

namespace engine {

class Sprite;

struct AnimationEvent {
  float time = 0;  // seconds from the clip's start, within [0, length]
  std::string function;
  MessageArg argument;
};

class AnimationClip {
 public:
  static constexpr const char* kAssetKind = "animation clip";
  // nullptr when content/clips/<name>.json does not exist; ContentError when it is broken.
  static std::shared_ptr<AnimationClip> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  // Builds a clip from JSON already read; `file` names it in errors.
  static std::shared_ptr<AnimationClip> FromJson(const std::string& name, const Json& j, const std::string& file);
  // Forgets every loaded clip (a new run).
  static void ClearCache();

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] float length() const { return length_; }
  [[nodiscard]] float frameRate() const { return frameRate_; }
  [[nodiscard]] bool loop() const { return loop_; }
  [[nodiscard]] const std::vector<std::string>& frames() const { return frames_; }
  [[nodiscard]] const std::vector<AnimationEvent>& events() const { return events_; }
  [[nodiscard]] const std::vector<ClipCurve>& curves() const { return curves_; }

  // The frame index shown at `clipTime` seconds (clamped to the frames), -1 for a frame-less clip.
  [[nodiscard]] int FrameAt(float clipTime) const;
  // The sprite of frame `index`, loaded once; nullptr when the sprite is missing (logged once).
  [[nodiscard]] const std::shared_ptr<Sprite>& SpriteOf(int index) const;

 private:
  std::string name_;
  std::vector<std::string> frames_;
  float frameRate_ = 12;
  float length_ = 0;
  bool loop_ = false;
  std::vector<AnimationEvent> events_;
  std::vector<ClipCurve> curves_;
  mutable std::vector<std::shared_ptr<Sprite>> sprites_;
  mutable std::vector<bool> spriteLoaded_;
};

}  // namespace engine
