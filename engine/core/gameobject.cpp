/*
 * Keeps the tree of game objects consistent. An object in the tree is owned by one unique_ptr,
 * held in its parent's child list or in the scene's root list, and re-parenting or reordering
 * moves that pointer. Two cached values must follow such changes: the activity answer, dropped by
 * ForgetActivity after a flag or parent changes, and the hook mask, widened by AddComponent and
 * rebuilt by RecomputeHooks. The World hears of tag, activation and component changes only for
 * objects in a scene, and only after the object's own state is updated.
 */
#include "engine/core/gameobject.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->AttachTo(this);
  hooks_ = t->hooks();
  // Taken before the move below empties t; components_ is the owner, this is a plain pointer into
  // it.
  transform_ = t.get();
  components_.push_back(std::move(t));
}

// The explicit clears set the order: implicit destruction would take components_, declared last,
// before children_.
GameObject::~GameObject() {
  // Children first, then components, then this object's own registry slot.
  children_.clear();
  components_.clear();
  Unregister();
}

void GameObject::SetName(std::string n) { name_ = std::move(n); }

void GameObject::SetTag(std::string t) {
  if (t == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(t);
  // The old tag goes along because tag_ already holds the new one.
  if (scene_) World::Get().TagChanged(this, old);
}

void GameObject::SetLayer(int l) {
  // Clamps to 0..31: -3 gives 0 and 40 gives 31.
  layer_ = l < 0 ? 0 : (l > 31 ? 31 : l);
  ++layerWrites_;
}

void GameObject::ForgetActivity() {
  // Stopping here is sound: below an unknown object, an answer can survive only where a
  // switched-off flag at or above it already settles it as 0.
  if (chainActive_ < 0) return;
  chainActive_ = -1;
  for (auto& c : children_) c->ForgetActivity();
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Read before the flag flips, because World needs the earlier state. World is called even if an
  // inactive parent leaves the effective state unchanged.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  ForgetActivity();
  if (scene_ && !destroyed_) World::Get().ActivationChanged(this, was);
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  // Starts at the object itself, so an object counts as its own child here; SetParent relies on
  // that to refuse self-parenting.
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

int GameObject::GetSiblingIndex() const {
  // With neither parent nor scene, the object's own children_ stands in; the object is not in it,
  // so the result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
  if (it == list->end()) return;
  // Ownership is taken out first, since erasing a filled slot would destroy this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  list->erase(it);
  // The index counts positions after removal: moving A to 1 in [A, B, C] inserts into [B, C] and
  // gives [B, A, C]. Larger values clamp to the end.
  const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
  BumpStructureVersion();  // draw and hit order changed
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make the loops that climb parent_ run forever.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("cannot make \"" + name_ + "\" a child of its own descendant \"" + newParent->name_ + "\"");
    return;
  }
  NotifyParentChange(true);
  // The world pose must be read while parent_ is still the old parent, but after the handlers
  // above, which may have moved something.
  const Vec3 worldPos = transform_->position();
  const Quat worldRot = transform_->rotation();
  const Vec3 worldScale = transform_->lossyScale();
  const bool wasActive = activeInHierarchy();

  // Detach from the old owner.
  std::unique_ptr<GameObject> self;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        v.erase(it);
        return;
      }
  };
  if (parent_) take(parent_->children_);
  else if (scene_) take(scene_->roots_);
  if (!self) {
    Log::Error("SetParent: \"" + name_ + "\" has no owner to move from");
    return;
  }
  parent_ = newParent;
  ForgetActivity();
  BumpStructureVersion();
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    if (newParent->scene_ != scene_) SetSceneRecursive(newParent->scene_);
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    transform_->SetPosition(worldPos);
    transform_->SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->transform_->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives local 3; a parent scale of 0 gives 0 instead
    // of infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    transform_->SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  } else {
    transform_->Touch();
  }
  NotifyParentChange(false);
  if (scene_ && activeInHierarchy() != wasActive) World::Get().ActivationChanged(this, wasActive);
}

void GameObject::NotifyParentChange(bool before) {
  // Index loops: a handler may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    // The pointer stays valid if a handler grows components_, because only the unique_ptrs move,
    // not the components.
    Component* c = components_[i].get();
    if (c->destroyed()) continue;
    if (before) c->OnBeforeTransformParentChanged();
    else c->OnTransformParentChanged();
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyParentChange(before);
}

GameObject* GameObject::FindChild(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (const auto& c : children_) {
    if (c->destroyed_ || c->name_ != first) continue;
    if (slash == std::string::npos) return c.get();
    // A failed branch does not end the search: for "a/b", a second child named "a" is tried when
    // the first has no "b".
    if (GameObject* f = c->FindChild(path.substr(slash + 1))) return f;
  }
  return nullptr;
}

GameObject* GameObject::FindDescendant(const std::string& n) const {
  for (const auto& c : children_) {
    if (c->destroyed_) continue;
    if (c->name_ == n) return c.get();
    if (GameObject* f = c->FindDescendant(n)) return f;
  }
  return nullptr;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::Error("cannot add component \"" + type.name + "\": it is abstract or has no default constructor");
    return nullptr;
  }
  return AddComponent(type.create());
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->AttachTo(this);
  // Adding can only set bits; clearing one takes RecomputeHooks.
  hooks_ |= raw->hooks();
  BumpStructureVersion();
  components_.push_back(std::move(c));
  if (scene_ && !isTemplate_) World::Get().OnComponentAdded(raw);
  return raw;
}

Component* GameObject::GetComponentByType(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->IsLive(type)) return c.get();
  return nullptr;
}

void GameObject::RecomputeHooks() {
  BumpStructureVersion();
  // Rebuilt from zero because several components may share a bit, so one component's bits cannot
  // simply be subtracted.
  hooks_ = 0;
  for (const auto& c : components_)
    if (!c->destroyed()) hooks_ |= c->hooks();
}

bool GameObject::SendMessage(const std::string& method, const MessageArg& arg, bool logUnknown, bool onlyEnabled) {
  bool any = false;
  // Index loop: a handler may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed()) continue;
    if (const MethodInfo* m = c->GetType().FindMethod(method, arg)) {
      if (onlyEnabled && !c->enabled()) {
        any = true;  // it has the method: not an unknown name
        continue;
      }
      m->invoke(c, arg);
      any = true;
    }
  }
  // The key uses the object's name, so objects sharing a name also share one warning per method.
  if (!any && logUnknown)
    Log::Once(LogLevel::Warning, "msg:" + name_ + ":" + method,
              "no component of \"" + name_ + "\" has a method \"" + method + "\"; the message is ignored");
  return any;
}

}  // namespace engine
