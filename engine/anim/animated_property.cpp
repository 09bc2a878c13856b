/*
 * Maps property names to setters that write one float into a GameObject, and keeps a list of sinks
 * that can show a sprite on one. Both tables are shared by the whole program, and the transform
 * properties are entered during static initialisation. ClipCurve::Evaluate interpolates between
 * keys, which must be sorted by time.
 */
#include "engine/anim/animated_property.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/gameobject.h"

namespace engine {

namespace {

std::map<std::string, AnimatedProperties::Setter>& Setters() {
  // Created on first use, so static initialisers elsewhere can register in whatever order they
  // run. It is never deleted, so it stays usable while other statics are destroyed at exit.
  static auto& m = *new std::map<std::string, AnimatedProperties::Setter>();
  return m;
}

std::vector<AnimatedProperties::SpriteSink>& Sinks() {
  static auto& v = *new std::vector<AnimatedProperties::SpriteSink>();
  return v;
}

using TransformGet = Vec3 (Transform::*)() const;
using TransformSet = void (Transform::*)(Vec3);
using Axis = float Vec3::*;

// A property that writes `v` into the given axes of one transform value and keeps the others.
void RegisterAxes(const std::string& name, TransformGet get, TransformSet set, std::vector<Axis> axes) {
  AnimatedProperties::Register(name, [get, set, axes = std::move(axes)](GameObject* o, float v) {
    Transform* t = o->transform();
    // The whole vector is read and written back: setting localPosition.x to 5 on (1, 2, 3) gives
    // (5, 2, 3).
    Vec3 value = (t->*get)();
    for (Axis axis : axes) value.*axis = v;
    (t->*set)(value);
    return true;
  });
}

const bool kTransformProperties = [] {
  const TransformGet scale = &Transform::localScale, position = &Transform::localPosition,
                     euler = &Transform::localEulerAngles;
  const TransformSet setScale = &Transform::SetLocalScale, setPosition = &Transform::SetLocalPosition,
                     setEuler = &Transform::SetLocalEulerAngles;
  RegisterAxes("localScale", scale, setScale, {&Vec3::x, &Vec3::y});  // uniform in the plane
  RegisterAxes("localScale.x", scale, setScale, {&Vec3::x});
  RegisterAxes("localScale.y", scale, setScale, {&Vec3::y});
  RegisterAxes("localPosition.x", position, setPosition, {&Vec3::x});
  RegisterAxes("localPosition.y", position, setPosition, {&Vec3::y});
  RegisterAxes("localEulerAngles.z", euler, setEuler, {&Vec3::z});
  return true;
}();

}  // namespace

float ClipCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().x) return keys.front().y;
  if (time >= keys.back().x) return keys.back().y;
  // The two checks above guarantee a key after `time` and one before or at it, so `it - 1` is
  // valid. Keys (0, 10) and (2, 20) at time 0.5 give 10 + 10 * 0.5 / 2 = 12.5.
  const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vec2& k) { return t < k.x; });
  const Vec2 b = *it, a = *(it - 1);
  const float span = b.x - a.x;
  return span > 0 ? a.y + (b.y - a.y) * (time - a.x) / span : b.y;
}

// Registering a name again replaces its setter.
void AnimatedProperties::Register(const std::string& name, Setter setter) { Setters()[name] = std::move(setter); }

const AnimatedProperties::Setter* AnimatedProperties::Find(const std::string& name) {
  (void)kTransformProperties;
  // Map entries do not move when others are added, so the returned pointer stays valid.
  auto it = Setters().find(name);
  return it == Setters().end() ? nullptr : &it->second;
}

std::vector<std::string> AnimatedProperties::Names() {
  std::vector<std::string> out;
  for (const auto& [name, setter] : Setters()) out.push_back(name);
  return out;
}

void AnimatedProperties::RegisterSpriteSink(SpriteSink sink) { Sinks().push_back(std::move(sink)); }

bool AnimatedProperties::ShowSprite(GameObject* target, const std::shared_ptr<Sprite>& sprite) {
  // Sinks are asked in the order they were registered, and the first that returns true ends the
  // search.
  for (const SpriteSink& sink : Sinks())
    if (sink(target, sprite)) return true;
  return false;
}

}  // namespace engine
