#include "engine/anim/animated_property.h"

#include <algorithm>
#include <map>

#include "engine/core/gameobject.h"

namespace engine {

namespace {

std::map<std::string, AnimatedProperties::Setter>& Setters() {
  static auto& m = *new std::map<std::string, AnimatedProperties::Setter>();
  return m;
}

std::vector<AnimatedProperties::SpriteSink>& Sinks() {
  static auto& v = *new std::vector<AnimatedProperties::SpriteSink>();
  return v;
}

template <class Edit>
AnimatedProperties::Setter TransformSetter(Edit edit) {
  return [edit](GameObject* o, float v) {
    Transform* t = o->transform();
    edit(*t, v);
    return true;
  };
}

const bool kTransformProperties = [] {
  AnimatedProperties::Register("localScale", TransformSetter([](Transform& t, float v) {
                                 const Vec3 s = t.localScale();
                                 t.SetLocalScale({v, v, s.z});
                               }));
  AnimatedProperties::Register("localScale.x", TransformSetter([](Transform& t, float v) {
                                 Vec3 s = t.localScale();
                                 s.x = v;
                                 t.SetLocalScale(s);
                               }));
  AnimatedProperties::Register("localScale.y", TransformSetter([](Transform& t, float v) {
                                 Vec3 s = t.localScale();
                                 s.y = v;
                                 t.SetLocalScale(s);
                               }));
  AnimatedProperties::Register("localPosition.x", TransformSetter([](Transform& t, float v) {
                                 Vec3 p = t.localPosition();
                                 p.x = v;
                                 t.SetLocalPosition(p);
                               }));
  AnimatedProperties::Register("localPosition.y", TransformSetter([](Transform& t, float v) {
                                 Vec3 p = t.localPosition();
                                 p.y = v;
                                 t.SetLocalPosition(p);
                               }));
  AnimatedProperties::Register("localEulerAngles.z", TransformSetter([](Transform& t, float v) {
                                 Vec3 e = t.localEulerAngles();
                                 e.z = v;
                                 t.SetLocalEulerAngles(e);
                               }));
  return true;
}();

}  // namespace

float ClipCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().x) return keys.front().y;
  if (time >= keys.back().x) return keys.back().y;
  const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vec2& k) { return t < k.x; });
  const Vec2 b = *it, a = *(it - 1);
  const float span = b.x - a.x;
  return span > 0 ? a.y + (b.y - a.y) * (time - a.x) / span : b.y;
}

void AnimatedProperties::Register(const std::string& name, Setter setter) { Setters()[name] = std::move(setter); }

const AnimatedProperties::Setter* AnimatedProperties::Find(const std::string& name) {
  (void)kTransformProperties;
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
  for (const SpriteSink& sink : Sinks())
    if (sink(target, sprite)) return true;
  return false;
}

}  // namespace engine
