// State behaviours: small objects attached to animator states in the controller's content, told when
// their state is entered, updated and left. Each Animator makes its own behaviour objects from the
// controller's description (type name + reflected fields), so two animators never share one.
//
// A behaviour class declares VEL_STATE_BEHAVIOUR(Class) in its body, optionally a static
// `Reflect(engine::RecordBuilder<Class>&)` for the fields content may set, and
// VEL_REGISTER_STATE_BEHAVIOUR(Class) in its .cpp. Content names it by type:
//   "behaviours": [{"type": "OnParameter", "parameter": "GetHit"}]
//
// Callbacks run inside the animator's update (the frame's animation phase):
//   OnStateEnter  when the state starts playing (a Play, or the start of a transition into it);
//   OnStateUpdate on every update while the state is current or the target of a running transition;
//   OnStateExit   when the state stops playing (the end of a transition out of it, or a Play elsewhere).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;
class StateMachineBehaviour;

// A behaviour class as content sees it.
struct BehaviourType {
  std::string name;
  std::function<std::unique_ptr<StateMachineBehaviour>()> create;
  const std::vector<FieldInfo>* fields = nullptr;  // reflected fields, empty table when none

  static const BehaviourType* Find(const std::string& name);
  static void Register(const BehaviourType* t);
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  [[nodiscard]] virtual const BehaviourType& GetBehaviourType() const = 0;

  virtual void OnStateEnter(Animator* animator, const AnimatorStateInfo& info, int layerIndex) {}
  virtual void OnStateUpdate(Animator* animator, const AnimatorStateInfo& info, int layerIndex) {}
  virtual void OnStateExit(Animator* animator, const AnimatorStateInfo& info, int layerIndex) {}

  // A fresh object of the same type with the same field values.
  [[nodiscard]] std::unique_ptr<StateMachineBehaviour> Clone() const;
};

namespace detail {
template <class T>
const BehaviourType* BuildBehaviourType(const char* name) {
  static const std::vector<FieldInfo> kNoFields;
  auto* t = new BehaviourType();  // lives for the whole run, like the class itself
  t->name = name;
  t->create = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
  if constexpr (ReflectedRecord<T>) t->fields = &RecordFields<T>();
  else t->fields = &kNoFields;
  BehaviourType::Register(t);
  return t;
}
}  // namespace detail

#define VEL_STATE_BEHAVIOUR(Class)                                                              \
 public:                                                                                        \
  static const ::engine::BehaviourType& StaticBehaviourType();                                  \
  [[nodiscard]] const ::engine::BehaviourType& GetBehaviourType() const override { return StaticBehaviourType(); } \
                                                                                                \
 private:

#define VEL_REGISTER_STATE_BEHAVIOUR_AS(Class, Name)                                       \
  const ::engine::BehaviourType& Class::StaticBehaviourType() {                            \
    static const ::engine::BehaviourType* t = ::engine::detail::BuildBehaviourType<Class>(Name); \
    return *t;                                                                             \
  }                                                                                        \
  [[maybe_unused]] static const ::engine::BehaviourType& VEL_CONCAT(velBehaviour_, __COUNTER__) = \
      Class::StaticBehaviourType()
#define VEL_REGISTER_STATE_BEHAVIOUR(Class) VEL_REGISTER_STATE_BEHAVIOUR_AS(Class, #Class)

}  // namespace engine
