// Post-processing volumes. A volume profile holds override components (colour adjustments, bloom,
// vignette, or a game's own type), each with an `active` switch and parameters that are applied
// only where their override flag is set. A `Volume` in the scene carries a profile with a weight
// and a priority; every frame the stack of each camera that renders post-processing is evaluated:
// starting from every type's defaults, the active overrides of the global volumes are blended in,
// lowest priority first (then creation order), each by its volume's weight. A weight of 0 or an
// inactive override changes nothing.
//
// Profiles are assets (content/volumes/<name>.json {"components": [{"type": "Bloom", "active":
// true, "intensity": 1.5, "threshold": {"value": 0.8, "override": true}}]}: a bare value sets the
// parameter and its override flag) or made in code; a profile is shared by the volumes that name
// it, so switching an override off shows in all of them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Camera;

class VolumeParameterBase {
 public:
  virtual ~VolumeParameterBase() = default;
  bool overrideState = false;
  // Moves this value towards `to` by t in [0, 1] (switches at t > 0 for values that do not blend).
  virtual void Interp(const VolumeParameterBase& to, float t) = 0;
  virtual void CopyFrom(const VolumeParameterBase& other) = 0;
  // Reads {"value": v, "override": b} or a bare value (which also sets the override flag).
  virtual void Load(const Json& j, const std::string& file, const std::string& path) = 0;
};

template <class T>
class VolumeParameter : public VolumeParameterBase {
 public:
  explicit VolumeParameter(T v = T{}, bool overridden = false) : value_(v) { overrideState = overridden; }
  [[nodiscard]] const T& value() const { return value_; }
  virtual void SetValue(T v) { value_ = v; }
  // Sets the value and the override flag (how code switches a parameter on).
  void Override(T v) {
    SetValue(v);
    overrideState = true;
  }
  void Interp(const VolumeParameterBase& to, float t) override;
  void CopyFrom(const VolumeParameterBase& other) override { value_ = static_cast<const VolumeParameter<T>&>(other).value_; }
  void Load(const Json& j, const std::string& file, const std::string& path) override;

 protected:
  T value_;
};

// A float kept inside [min, max] whatever sets it.
class ClampedFloatParameter : public VolumeParameter<float> {
 public:
  ClampedFloatParameter(float v, float min, float max, bool overridden = false);
  void SetValue(float v) override;
  [[nodiscard]] float min() const { return min_; }
  [[nodiscard]] float max() const { return max_; }

 private:
  float min_, max_;
};

// One override type. A derived type lists its parameters once (Parameters) and registers itself
// by name (VEL_VOLUME_COMPONENT) so that profiles in content can hold it.
class VolumeComponent {
 public:
  virtual ~VolumeComponent() = default;
  bool active = true;
  [[nodiscard]] virtual const char* TypeName() const = 0;
  [[nodiscard]] virtual std::unique_ptr<VolumeComponent> MakeDefault() const = 0;
  // Name and parameter, in declaration order.
  [[nodiscard]] virtual std::vector<std::pair<const char*, VolumeParameterBase*>> Parameters() = 0;
  [[nodiscard]] std::vector<std::pair<const char*, const VolumeParameterBase*>> Parameters() const;
  [[nodiscard]] bool AnyOverride() const;

  using Factory = std::function<std::unique_ptr<VolumeComponent>()>;
  static bool Register(const std::string& typeName, Factory f);
  [[nodiscard]] static std::unique_ptr<VolumeComponent> Make(const std::string& typeName);
};

// Derived types declare `static constexpr const char* kTypeName`.
template <class Derived>
class VolumeComponentOf : public VolumeComponent {
 public:
  [[nodiscard]] const char* TypeName() const override { return Derived::kTypeName; }
  [[nodiscard]] std::unique_ptr<VolumeComponent> MakeDefault() const override { return std::make_unique<Derived>(); }
};

class VolumeProfile {
 public:
  static constexpr const char* kAssetKind = "volume profile";
  // content/volumes/<name>.json; nullptr when missing; a ContentError naming the file when broken.
  static std::shared_ptr<VolumeProfile> LoadAsset(const std::string& name);

  std::string name;
  std::vector<std::unique_ptr<VolumeComponent>> components;

  template <class T> T* Add() {
    components.push_back(std::make_unique<T>());
    return static_cast<T*>(components.back().get());
  }
  // The first component of this type name, nullptr when none.
  [[nodiscard]] VolumeComponent* Find(const std::string& typeName) const;
  template <class T> [[nodiscard]] T* Get() const { return dynamic_cast<T*>(Find(T::kTypeName)); }
};

class Volume : public Component {
  VEL_COMPONENT(Volume, Component)

 public:
  Volume();
  ~Volume() override;

  // Local volumes (with colliders) are not part of this engine: every volume counts as global.
  bool isGlobal = true;
  float weight = 1;
  float priority = 0;
  std::string profileName;  // a content/volumes asset, loaded at first use

  [[nodiscard]] const std::shared_ptr<VolumeProfile>& profile();
  void SetProfile(std::shared_ptr<VolumeProfile> p);

  // Volumes that take part in blending: enabled, on active objects of loaded scenes, by priority
  // then creation.
  static void GetActiveVolumes(std::vector<Volume*>& out);

  static void Reflect(TypeBuilder<Volume>& t);

 private:
  std::shared_ptr<VolumeProfile> profile_;
};

// The blended values of one evaluation: a component of every type some active volume overrides,
// each holding the defaults with the overrides blended in.
class VolumeStack {
 public:
  void Evaluate();
  template <class T> [[nodiscard]] const T* Get() const {
    auto it = blended_.find(T::kTypeName);
    return it == blended_.end() || !it->second.used ? nullptr : static_cast<const T*>(it->second.value.get());
  }

 private:
  struct Slot {
    std::unique_ptr<VolumeComponent> value, defaults;
    bool used = false;
  };
  // Kept from frame to frame, so a steady frame allocates nothing.
  std::map<std::string, Slot, std::less<>> blended_;
  std::vector<Volume*> volumes_;
};

}  // namespace engine

#define VEL_VOLUME_COMPONENT(Class) \
  static const bool vel_volume_registered_##Class = ::engine::VolumeComponent::Register(#Class, [] { return std::make_unique<Class>(); })
