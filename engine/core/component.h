// A component: behaviour and data attached to one scene object.
// Lifecycle: constructed with field defaults; content fields are loaded (or copied from the template);
// Awake runs when its object is first active (inside instantiation for an active copy); OnEnable /
// OnDisable follow the enabled flag and the object's active state; Start runs once, deferred, before
// the component's first fixed or frame step; OnDestroy runs when the object (or the component) goes
// at the end of the phase in which it was destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  using Super = Component;
  using VelThisClass = Component;
  static const TypeInfo& StaticType();
  [[nodiscard]] virtual const TypeInfo& GetType() const { return StaticType(); }
  static inline const TypeInfo* velTypeCache_ = nullptr;

  Component();
  ~Component() override;

  [[nodiscard]] GameObject* gameObject() const { return gameObject_; }
  [[nodiscard]] Transform* transform() const;
  [[nodiscard]] const std::string& name() const;
  [[nodiscard]] const std::string& tag() const;
  [[nodiscard]] bool CompareTag(const std::string& t) const;

  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  [[nodiscard]] bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // --- hooks
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool focused) {}
  // Around a re-parenting, on the components of the object that moves and of everything below it:
  // before, while the old parent is still in place, and after.
  virtual void OnBeforeTransformParentChanged() {}
  virtual void OnTransformParentChanged() {}
  // Contacts are raised after the physics step, per pair of colliders, with the other collider.
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerStay2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
  virtual void OnCollisionEnter2D(const Collision2D& c) {}
  virtual void OnCollisionStay2D(const Collision2D& c) {}
  virtual void OnCollisionExit2D(const Collision2D& c) {}

  // --- routines (see routine.h)
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();
  [[nodiscard]] bool IsRoutineRunning(RoutineHandle h) const;

  // --- delayed calls by method name, in scaled seconds; they keep running while the object is
  // inactive and are cancelled when it is destroyed. repeatRate > 0 repeats the call.
  void Invoke(const std::string& method, float delay, float repeatRate = -1);
  void CancelInvoke(const std::string& method);
  void CancelInvoke();
  [[nodiscard]] bool IsInvoking(const std::string& method) const;

  // Calls a reflected method of this component by name; false when it has none (logged once).
  bool CallMethod(const std::string& method, const MessageArg& arg = {});

  // Engine use.
  [[nodiscard]] bool awoken() const { return awoken_; }
  [[nodiscard]] bool started() const { return started_; }
  [[nodiscard]] bool destroyed() const { return destroyed_; }
  // The registered type, known once the component is on an object (GetType() before).
  [[nodiscard]] const TypeInfo& typeInfo() const { return type_ ? *type_ : GetType(); }
  // ComponentHook bits this component's class handles (every bit for a class that derives from a
  // registered one without registering itself: nothing is known about what it overrides).
  [[nodiscard]] uint32_t hooks() const { return hooks_; }
  [[nodiscard]] bool Handles(uint32_t hook) const { return (hooks_ & hook) != 0; }
  // A live (not destroyed) component of `type` or of a class derived from it.
  [[nodiscard]] bool IsLive(const TypeInfo& type) const { return !destroyed_ && type_->IsA(type); }

 private:
  friend class GameObject;
  friend class World;
  void AttachTo(GameObject* owner);
  const TypeInfo* type_ = nullptr;
  uint32_t hooks_ = kHookAll;
  GameObject* gameObject_ = nullptr;
  // The World's bookkeeping: its place in the order of all components (listSeq_, which is also
  // the order of the step passes), its slot in the list of all components, and per step list
  // (fixed, frame, late) whether it is in it (~0u when not; see World::StepList), and whether
  // it waits to start.
  uint64_t listSeq_ = 0;
  std::array<uint32_t, 4> listSlots_{~0u, ~0u, ~0u, ~0u};
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable has run and OnDisable has not since
  bool destroyed_ = false;
  bool startQueued_ = false;
};

}  // namespace engine

#include "engine/core/gameobject.h"
