#include "engine/anim/state_machine_behaviour.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, const BehaviourType*>& Types() {
  static std::map<std::string, const BehaviourType*> types;
  return types;
}
}  // namespace

const BehaviourType* BehaviourType::Find(const std::string& name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

void BehaviourType::Register(const BehaviourType* t) { Types()[t->name] = t; }

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Clone() const {
  const BehaviourType& type = GetBehaviourType();
  std::unique_ptr<StateMachineBehaviour> copy = type.create();
  // The field table works on the most-derived object, which is what the type was registered with.
  CloneContext ctx;
  void* to = dynamic_cast<void*>(copy.get());
  const void* from = dynamic_cast<const void*>(this);
  for (const FieldInfo& f : *type.fields) f.copy(to, from, ctx);
  return copy;
}

}  // namespace engine
