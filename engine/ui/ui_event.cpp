/*
 * Carries out listeners described in scene data. Invoke picks the argument, either the event's own
 * value or the fixed one stored in the call, then sends it to the whole target, to the GameObject
 * switch, or to one component found by type name.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace engine {

void PersistentCall::Reflect(RecordBuilder<PersistentCall>& b) {
  b.Field("target", &PersistentCall::target)
      .Field("component", &PersistentCall::component)
      .Field("method", &PersistentCall::method)
      .Field("argument", &PersistentCall::argument)
      .Field("int", &PersistentCall::intArgument)
      .Field("float", &PersistentCall::floatArgument)
      .Field("string", &PersistentCall::stringArgument)
      .Field("bool", &PersistentCall::boolArgument)
      .Field("object", &PersistentCall::objectArgument);
}

MessageArg PersistentCall::FixedArgument() const {
  switch (argument) {
    case ListenerArgument::Int:
      return intArgument;
    case ListenerArgument::Float:
      return floatArgument;
    case ListenerArgument::String:
      return stringArgument;
    case ListenerArgument::Bool:
      // Bools travel as int, as in ToMessageArg, and ArgAsBool turns them back.
      return static_cast<int>(boolArgument);
    case ListenerArgument::Object:
      return static_cast<Object*>(objectArgument.Get());
    case ListenerArgument::None:
    // Dynamic gives an empty argument here, since Invoke substitutes the event's value before
    // asking.
    case ListenerArgument::Dynamic:
      break;
  }
  return {};
}

namespace {

// Anything but a number counts as false, so SetActive with no argument switches the target off.
bool ArgAsBool(const MessageArg& a) {
  if (const int* i = std::get_if<int>(&a)) return *i != 0;
  if (const float* f = std::get_if<float>(&a)) return *f != 0;
  return false;
}

}  // namespace

void PersistentCall::Invoke(const MessageArg& dynamic) const {
  GameObject* obj = target.Get();
  if (!obj || method.empty()) return;
  const MessageArg arg = argument == ListenerArgument::Dynamic ? dynamic : FixedArgument();
  if (component.empty()) {
    obj->SendMessage(method, arg);
    return;
  }
  // GameObject is handled before the type lookup because the lookup below leads only to
  // components.
  if (component == "GameObject") {
    if (method == "SetActive")
      obj->SetActive(ArgAsBool(arg));
    else
      Log::Once(LogLevel::Warning, "listener:GameObject:" + method,
                "a UI listener names GameObject." + method + ", which is not callable");
    return;
  }
  const TypeInfo* type = TypeInfo::Find(component);
  if (!type) {
    Log::Once(LogLevel::Warning, "listener-type:" + component,
              "a UI listener names an unknown component type \"" + component + "\"");
    return;
  }
  Component* c = obj->GetComponentByType(*type);
  if (!c) {
    // The key joins object and component names, so targets sharing a name share one warning.
    Log::Once(LogLevel::Warning, "listener-missing:" + obj->name() + ":" + component,
              "a UI listener's target \"" + obj->name() + "\" has no " + component + "; the call is ignored");
    return;
  }
  c->CallMethod(method, arg);
}

}  // namespace engine
