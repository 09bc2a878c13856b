/*
 * Ties a component to its owning object and its registered type, and forwards enabling, routines
 * and delayed calls to the World, which does the scheduling. AttachTo has to run before anything
 * that relies on the owner or the cached type.
 */
#include "engine/core/component.h"

#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

const TypeInfo& Component::StaticType() {
  // The initialiser runs once, on first use. The record is never freed, so pointers to it stay
  // valid for the whole run.
  static const TypeInfo* t = [] {
    auto* info = new TypeInfo();
    info->name = "Component";
    info->cppType = &typeid(Component);
    TypeInfo::Register(info);
    velTypeCache_ = info;
    return info;
  }();
  return *t;
}

Component::Component() = default;
Component::~Component() { Unregister(); }

void Component::AttachTo(GameObject* owner) {
  gameObject_ = owner;
  // The type is cached here because GetType is virtual: called from the base constructor, it would
  // still answer Component.
  type_ = &GetType();
  // A subclass that did not register itself reports its base's type: what it overrides is unknown.
  hooks_ = type_->cppType && typeid(*this) == *type_->cppType ? type_->hooks : kHookAll;
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
// name() and tag() need an owner, unlike transform() and CompareTag, which accept a detached
// component.
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->CompareTag(t); }

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  // The flag changes before the World is told, so its handler sees the new value. Detached
  // components, templates and objects outside a scene just store it.
  enabled_ = e;
  if (gameObject_ && gameObject_->scene() && !gameObject_->isTemplate()) World::Get().ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine r) { return World::Get().StartRoutine(this, std::move(r)); }
void Component::StopRoutine(RoutineHandle h) { World::Get().StopRoutine(h); }
void Component::StopAllRoutines() { World::Get().StopRoutinesOf(this); }
bool Component::IsRoutineRunning(RoutineHandle h) const { return World::Get().IsRoutineRunning(h); }

void Component::Invoke(const std::string& method, float delay, float repeatRate) {
  World::Get().Invoke(this, method, delay, repeatRate);
}
// A pointer to the name limits the cancelling to that method; the overload below passes null to
// cancel them all.
void Component::CancelInvoke(const std::string& method) { World::Get().CancelInvoke(this, &method); }
void Component::CancelInvoke() { World::Get().CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& method) const { return World::Get().IsInvoking(this, method); }

bool Component::CallMethod(const std::string& method, const MessageArg& arg) {
  // The argument takes part in the lookup, so the name alone does not decide the match.
  const MethodInfo* m = GetType().FindMethod(method, arg);
  if (!m) {
    // The key joins type and method, so many instances making the same bad call share one warning.
    Log::Once(LogLevel::Warning, GetType().name + "::" + method,
              "no method \"" + method + "\" on " + GetType().name + " (called by name); ignored");
    return false;
  }
  m->invoke(this, arg);
  return true;
}

}  // namespace engine
