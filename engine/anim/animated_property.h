// What a clip can animate besides a sprite renderer's flipbook: named float properties of the
// animated object or of an object below it, and the flipbook of any other sprite-showing component
// (a UI image).
//
// A clip's "curves" list gives, per property, keys of (time in seconds, value) joined by straight
// lines and held before the first and after the last key:
//   "curves": [{"path": "", "property": "localScale", "keys": [[0, 0.9], [0.15, 1]]},
//              {"path": "Glow", "property": "alpha", "keys": [[0, 0], [0.1, 1], [0.3, 0]]}]
// `path` names an object below the animated one ("" for itself; a missing object is skipped).
//
// Property names are registered by the modules that own what they write: the animation module
// registers the transform's ("localScale", "localScale.x", "localScale.y", "localPosition.x",
// "localPosition.y", "localEulerAngles.z"); the UI registers its own (ui_animation.cpp), physics
// the rigid body's "gravityScale" (physics_animation.cpp). A clip
// naming an unregistered property is a content error. Setters run in the animator's update, after
// the states have advanced, so what a clip writes wins over game code of the same frame's Update.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Sprite;

struct ClipCurve {
  std::string path;
  std::string property;
  std::vector<Vec2> keys;  // (time, value), by time
  [[nodiscard]] float Evaluate(float time) const;
};

class AnimatedProperties {
 public:
  // Writes `value` into the property on `target`; false when the target has nothing to write to.
  using Setter = std::function<bool(GameObject* target, float value)>;
  // Shows a flipbook frame on `target`; true when it had something that shows sprites.
  using SpriteSink = std::function<bool(GameObject* target, const std::shared_ptr<Sprite>& sprite)>;

  static void Register(const std::string& name, Setter setter);
  [[nodiscard]] static const Setter* Find(const std::string& name);
  [[nodiscard]] static std::vector<std::string> Names();  // sorted, for messages
  static void RegisterSpriteSink(SpriteSink sink);
  // Offers the frame to the registered sinks in order; false when none took it.
  static bool ShowSprite(GameObject* target, const std::shared_ptr<Sprite>& sprite);
};

}  // namespace engine
