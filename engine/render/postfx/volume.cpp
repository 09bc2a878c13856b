/*
 * Loads volume profiles from JSON and blends the overrides of the active volumes into one set of
 * values per component type. Component types enter a factory map by name, and loading makes
 * components from it, so a type must be registered before a profile that names it is read. Volumes
 * enter a shared list on construction; an evaluation filters and sorts that list, fetches each
 * profile and interpolates the flagged parameters onto defaults.
 */
#include "engine/render/postfx/volume.h"

#include <algorithm>

#include "engine/core/assets.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/render/postfx/overrides.h"

namespace engine {

namespace {

std::map<std::string, VolumeComponent::Factory>& Factories() {
  static std::map<std::string, VolumeComponent::Factory> f;
  return f;
}

std::vector<Volume*>& VolumeRegistry() {
  static auto* v = new std::vector<Volume*>();  // never destroyed: templates may outlive statics
  return *v;
}

template <class T> T Lerp(const T& a, const T& b, float t);
template <> float Lerp(const float& a, const float& b, float t) { return a + (b - a) * t; }
template <> Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
template <> Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
// Values with no halfway point take the target at any t above 0: an int going from 2 to 5 at t =
// 0.1 gives 5.
template <> bool Lerp(const bool& a, const bool& b, float t) { return t > 0 ? b : a; }
template <> int Lerp(const int& a, const int& b, float t) { return t > 0 ? b : a; }

std::shared_ptr<VolumeProfile> LoadProfile(const std::string& name) {
  const std::string rel = "volumes/" + name + ".json";
  // Empty names and names with ".." count as missing. A file that exists but is malformed goes to
  // ctx.Fail, and the code below relies on that call not returning.
  if (name.empty() || name.find("..") != std::string::npos || !Content::Exists(rel)) return nullptr;
  const std::string file = Content::PathOf(rel);
  const Json j = Content::ReadJson(rel);
  LoadContext ctx(file);
  if (!j.is_object() || !j.contains("components") || !j["components"].is_array()) ctx.Fail("components", "a list of overrides");
  auto profile = std::make_shared<VolumeProfile>();
  profile->name = name;
  for (size_t i = 0; i < j["components"].size(); ++i) {
    const Json& cj = j["components"][i];
    const std::string at = "components[" + std::to_string(i) + "]";
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) ctx.Fail(at + ".type", "an override type name");
    auto c = VolumeComponent::Make(cj["type"].get<std::string>());
    if (!c) ctx.Fail(at + ".type", "ColorAdjustments, Bloom, Vignette or a registered override type");
    for (auto it = cj.begin(); it != cj.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "active") {
        if (!it->is_boolean()) ctx.Fail(at + ".active", "true or false");
        c->active = it->get<bool>();
        continue;
      }
      VolumeParameterBase* param = nullptr;
      for (auto& [pname, p] : c->Parameters())
        if (it.key() == pname) param = p;
      if (!param) ctx.Fail(at + "." + it.key(), std::string("a parameter of ") + c->TypeName());
      param->Load(*it, file, at + "." + it.key());
    }
    profile->components.push_back(std::move(c));
  }
  return profile;
}

AssetCache<VolumeProfile>& Profiles() {
  static AssetCache<VolumeProfile> cache(LoadProfile);
  return cache;
}

const bool kBuiltIns = VolumeComponent::Register(ColorAdjustments::kTypeName, [] { return std::make_unique<ColorAdjustments>(); }) &&
                       VolumeComponent::Register(Bloom::kTypeName, [] { return std::make_unique<Bloom>(); }) &&
                       VolumeComponent::Register(Vignette::kTypeName, [] { return std::make_unique<Vignette>(); });

}  // namespace

template <class T>
void VolumeParameter<T>::Interp(const VolumeParameterBase& to, float t) {
  // The cast needs `to` to hold the same T. Writing through SetValue lets a derived parameter
  // apply its own limits; 1 towards 3 at t = 0.25 gives 1.5.
  SetValue(Lerp(value_, static_cast<const VolumeParameter<T>&>(to).value_, t));
}

template <class T>
void VolumeParameter<T>::Load(const Json& j, const std::string& file, const std::string& path) {
  LoadContext ctx(file);
  const Json* v = &j;
  // An object without a "value" key is handed whole to the codec as a bare value. With "value",
  // the flag is true unless "override" says otherwise.
  if (j.is_object() && j.contains("value")) {
    v = &j["value"];
    const Json ov = j.value("override", Json(true));
    if (!ov.is_boolean()) ctx.Fail(path + ".override", "true or false");
    overrideState = ov.get<bool>();
  } else {
    overrideState = true;
  }
  T value{};
  FieldCodec<T>::Load(value, *v, ctx, path);
  SetValue(value);
}

// The bodies of Interp and Load live in this source file, so a parameter of another type needs an
// instantiation here and a Lerp specialization above.
template class VolumeParameter<float>;
template class VolumeParameter<int>;
template class VolumeParameter<bool>;
template class VolumeParameter<Vec2>;
template class VolumeParameter<Color>;

// The start value is clamped here because the base constructor stores it directly, without
// SetValue. std::clamp requires min <= max.
ClampedFloatParameter::ClampedFloatParameter(float v, float min, float max, bool overridden)
    : VolumeParameter<float>(std::clamp(v, min, max), overridden), min_(min), max_(max) {}

void ClampedFloatParameter::SetValue(float v) { value_ = std::clamp(v, min_, max_); }

std::vector<std::pair<const char*, const VolumeParameterBase*>> VolumeComponent::Parameters() const {
  std::vector<std::pair<const char*, const VolumeParameterBase*>> out;
  for (auto& [n, p] : const_cast<VolumeComponent*>(this)->Parameters()) out.emplace_back(n, p);
  return out;
}

bool VolumeComponent::AnyOverride() const {
  for (auto& [n, p] : Parameters())
    if (p->overrideState) return true;
  return false;
}

bool VolumeComponent::Register(const std::string& typeName, Factory f) {
  Factories()[typeName] = std::move(f);
  return true;
}

std::unique_ptr<VolumeComponent> VolumeComponent::Make(const std::string& typeName) {
  (void)kBuiltIns;
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second();
}

std::shared_ptr<VolumeProfile> VolumeProfile::LoadAsset(const std::string& name) { return Profiles().Load(name); }

VolumeComponent* VolumeProfile::Find(const std::string& typeName) const {
  for (const auto& c : components)
    if (c && typeName == c->TypeName()) return c.get();
  return nullptr;
}

VEL_REGISTER_COMPONENT(Volume);

Volume::Volume() { VolumeRegistry().push_back(this); }
Volume::~Volume() { std::erase(VolumeRegistry(), this); }

void Volume::Reflect(TypeBuilder<Volume>& t) {
  t.Field("isGlobal", &Volume::isGlobal)
      .Field("weight", &Volume::weight)
      .Field("priority", &Volume::priority)
      .Field("profile", &Volume::profileName);
}

// Once a profile is held, a later change of profileName has no effect. While the pointer is null
// and the name is not empty, every call tries the load again.
const std::shared_ptr<VolumeProfile>& Volume::profile() {
  if (!profile_ && !profileName.empty()) profile_ = VolumeProfile::LoadAsset(profileName);
  return profile_;
}

void Volume::SetProfile(std::shared_ptr<VolumeProfile> p) { profile_ = std::move(p); }

void Volume::GetActiveVolumes(std::vector<Volume*>& out) {
  out.clear();
  for (Volume* v : VolumeRegistry())
    if (v->gameObject() && v->gameObject()->scene() && v->isActiveAndEnabled()) out.push_back(v);
  // Ascending priority puts the strongest volume last, where its blend lands on top. Equal
  // priorities fall back to the instance ID, which keeps their order fixed between frames.
  std::stable_sort(out.begin(), out.end(), [](const Volume* a, const Volume* b) {
    if (a->priority != b->priority) return a->priority < b->priority;
    return a->GetInstanceID() < b->GetInstanceID();
  });
}

void VolumeStack::Evaluate() {
  // Slots stay in the map and are only marked unused, so their components are reused and Get
  // returns nullptr for a type nothing contributes to this time.
  for (auto& [type, slot] : blended_) slot.used = false;
  Volume::GetActiveVolumes(volumes_);
  for (Volume* v : volumes_) {
    const float w = std::clamp(v->weight, 0.0f, 1.0f);
    const auto& profile = v->profile();
    if (w <= 0 || !profile) continue;
    for (const auto& c : profile->components) {
      if (!c || !c->active) continue;
      auto found = blended_.find(std::string_view(c->TypeName()));
      // Two default instances: one takes the blended values, the other is never written and serves
      // to reset the first.
      if (found == blended_.end()) found = blended_.emplace(c->TypeName(), Slot{c->MakeDefault(), c->MakeDefault(), false}).first;
      Slot& slot = found->second;
      // The first contribution of an evaluation wipes the results of the last one; later
      // components of the same type blend on top. The slot counts as used even when the component
      // overrides no parameter.
      if (!slot.used) {
        auto value = slot.value->Parameters();
        auto defaults = slot.defaults->Parameters();
        for (size_t i = 0; i < value.size(); ++i) {
          value[i].second->CopyFrom(*defaults[i].second);
          value[i].second->overrideState = false;
        }
        slot.used = true;
      }
      auto into = slot.value->Parameters();
      auto from = c->Parameters();
      for (size_t i = 0; i < into.size() && i < from.size(); ++i) {
        if (!from[i].second->overrideState) continue;
        // Each volume blends onto the result of those before it: default 0, then 2 at weight 1
        // gives 2, then 4 at weight 0.5 gives 3.
        into[i].second->Interp(*from[i].second, w);
        into[i].second->overrideState = true;
      }
    }
  }
}

}  // namespace engine
