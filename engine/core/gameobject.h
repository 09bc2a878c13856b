// A scene object: name, tag, layer, active flag, a transform, components and children.
// It belongs to a scene, which owns it; its parent owns it when it has one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string n);
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  [[nodiscard]] bool CompareTag(const std::string& t) const { return tag_ == t; }
  [[nodiscard]] int layer() const { return layer_; }
  void SetLayer(int l);
  // Counts SetLayer calls on every object (physics refilters only after one).
  [[nodiscard]] static uint64_t layerWriteCount() { return layerWrites_; }

  [[nodiscard]] Transform* transform() const { return transform_; }
  [[nodiscard]] Scene* scene() const { return scene_; }

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const { return chainActive() && !isTemplate_; }
  void SetActive(bool active);

  // --- hierarchy
  [[nodiscard]] GameObject* parent() const { return parent_; }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  [[nodiscard]] GameObject* root();
  // Re-parents (nullptr: to the scene root). worldPositionStays keeps the world pose.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  // A child by name, or a path "a/b/c" below this object; inactive children count.
  [[nodiscard]] GameObject* FindChild(const std::string& path) const;
  // Depth-first search of every descendant (inactive too) by name.
  [[nodiscard]] GameObject* FindDescendant(const std::string& name) const;
  [[nodiscard]] bool IsChildOf(const GameObject* ancestor) const;
  // Order among siblings (or among the scene's roots): later siblings draw above and are hit first.
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  // --- components
  // Lookups by type go by the registered type (TypeInfo::IsA), not by dynamic_cast; a class that
  // does not declare VEL_COMPONENT itself (an interface, say) is still found, by dynamic_cast.
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T> [[nodiscard]] T* GetComponent() const {
    if constexpr (detail::RegisteredComponent<T>) {
      const TypeInfo& want = detail::TypeOf<T>();
      for (const auto& c : components_)
        if (c->IsLive(want)) return detail::DownCast<T>(c.get());
      return nullptr;
    } else {
      for (const auto& c : components_)
        if (!c->destroyed())
          if (auto* t = dynamic_cast<T*>(c.get())) return t;
      return nullptr;
    }
  }
  template <class T> void GetComponents(std::vector<T*>& out) const {
    if constexpr (detail::RegisteredComponent<T>) {
      const TypeInfo& want = detail::TypeOf<T>();
      for (const auto& c : components_)
        if (c->IsLive(want)) out.push_back(detail::DownCast<T>(c.get()));
    } else {
      for (const auto& c : components_)
        if (!c->destroyed())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  template <class T> [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    return FindInChildren<T>(includeInactive);
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    CollectInChildren(out, includeInactive);
  }
  template <class T> [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object's component, else the nearest ancestor's.
  template <class T> [[nodiscard]] T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T> T* AddComponent() {
    return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
  }
  Component* AddComponent(const TypeInfo& type);
  Component* AddComponent(std::unique_ptr<Component> c);
  [[nodiscard]] Component* GetComponentByType(const TypeInfo& type) const;

  // Calls the named method on every component of this object that has one (with onlyEnabled, on
  // enabled ones only: animation events do not reach a disabled component). Where a component has
  // several methods of the name, the argument's kind picks one (TypeInfo::FindMethod).
  // Returns false when none has it (an unknown name is logged once).
  bool SendMessage(const std::string& method, const MessageArg& arg = {}, bool logUnknown = true,
                   bool onlyEnabled = false);

  // --- engine use
  // ComponentHook bits handled by at least one live component of this object.
  [[nodiscard]] uint32_t componentHooks() const { return hooks_; }
  // Counts changes that may change which components a callback of an object reaches (components
  // added or gone, re-parenting, a collider moving to another body); caches of who listens
  // compare it.
  [[nodiscard]] static uint64_t structureVersion() { return structureVersion_; }
  static void BumpStructureVersion() { ++structureVersion_; }
  [[nodiscard]] bool awakePending() const { return !awoken_; }
  [[nodiscard]] bool destroyed() const { return destroyed_; }
  [[nodiscard]] int64_t creationOrder() const { return GetInstanceID(); }
  [[nodiscard]] bool isTemplate() const { return isTemplate_; }

 private:
  friend class World;
  friend class Scene;
  friend class Transform;
  friend class SceneLoader;
  friend GameObject* Instantiate(const GameObject*, const struct InstantiateParams&);
  friend void DontDestroyOnLoad(GameObject*);
  void SetSceneRecursive(Scene* s);
  void RecomputeHooks();
  // Whether this object and every parent are active by their own flag, kept from the last time it
  // was worked out: every component's step asks, and walking the chain each time costs a cache miss
  // per level in a large scene. Forgotten for the whole subtree whenever a flag or a parent changes
  // (anything that writes activeSelf_ or parent_ must call ForgetActivity).
  [[nodiscard]] bool chainActive() const {
    if (chainActive_ < 0) chainActive_ = (activeSelf_ && (!parent_ || parent_->chainActive())) ? 1 : 0;
    return chainActive_ != 0;
  }
  void ForgetActivity();
  void NotifyParentChange(bool before);
  // Below an object already known to be active (or when inactive ones count): no activity checks.
  template <class T> T* FindInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (includeInactive || (ch->activeSelf_ && !ch->isTemplate_))
        if (T* t = ch->FindInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    GetComponents(out);
    for (const auto& ch : children_)
      if (includeInactive || (ch->activeSelf_ && !ch->isTemplate_)) ch->CollectInChildren(out, includeInactive);
  }
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool awoken_ = false;
  bool destroyed_ = false;
  bool isTemplate_ = false;
  // chainActive()'s kept answer: -1 unknown, else 0 or 1. A known answer implies known answers all
  // the way up, so forgetting a subtree can stop at the first object that knows nothing.
  mutable int8_t chainActive_ = -1;
  static inline uint64_t structureVersion_ = 1;
  static inline uint64_t layerWrites_ = 0;
  uint32_t hooks_ = 0;
  // Routines and delayed calls of this object's components that have not ended (World's counts,
  // so that deactivating or destroying an object without any skips the search).
  uint32_t routineCount_ = 0;
  uint32_t invokeCount_ = 0;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// --- Component helpers that need GameObject
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

namespace detail {
template <class T> T* RefFromObject(GameObject* obj) {
  if (!obj) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) return obj;
  else return obj->GetComponent<T>();
}
}  // namespace detail

}  // namespace engine

#include "engine/core/transform.h"
