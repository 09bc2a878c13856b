// The events UI widgets raise (a button's click, a slider's value change, an event trigger's entry):
// persistent listeners from scene data, then runtime listeners added by code, in that order.
//
// A persistent listener names a target object (a path in the scene or template, resolved at load
// and remapped when the object is cloned), an optional component type, a method in that type's
// message table and a fixed argument. It is called through the engine's message table
// (Component::CallMethod, or GameObject::SendMessage to every component of the target when no type
// is named); "GameObject" / "SetActive" with a bool argument switches the target on or off. An
// argument of kind Dynamic passes the event's own value (a slider's float, a toggle's bool).
// A missing target does nothing; an unknown type or method is logged once.
//
// In content: "onClick": [{"target": "HUD/Pause", "component": "InGameUI", "method": "OpenTeamList",
// "argument": "Int", "int": 2}] (or {"persistentCalls": [...]}).
//
// RemoveAllListeners drops both kinds (scene-data listeners included). Raising is safe while
// listeners are added or removed: a runtime listener added during a raise waits for the next one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/reflect.h"

namespace engine {

class GameObject;

enum class ListenerArgument { None, Int, Float, String, Bool, Object, Dynamic };

struct PersistentCall {
  Ref<GameObject> target;
  std::string component;  // type name; empty: every component of the target that has the method
  std::string method;
  ListenerArgument argument = ListenerArgument::None;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;
  bool boolArgument = false;
  Ref<GameObject> objectArgument;

  // Calls the method with the fixed argument, or with `dynamic` for ListenerArgument::Dynamic.
  void Invoke(const MessageArg& dynamic) const;
  [[nodiscard]] MessageArg FixedArgument() const;

  static void Reflect(RecordBuilder<PersistentCall>& b);
};

namespace detail {
// An event's value as a message argument (what a Dynamic listener receives).
template <class T>
MessageArg ToMessageArg(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>)
    return static_cast<int>(v);
  else if constexpr (std::is_enum_v<D>)
    return static_cast<int>(v);
  else if constexpr (std::is_integral_v<D>)
    return static_cast<int>(v);
  else if constexpr (std::is_floating_point_v<D>)
    return static_cast<float>(v);
  else if constexpr (std::is_same_v<D, std::string>)
    return v;
  else
    return MessageArg{};
}
}  // namespace detail

template <class... Args>
class UIEvent {
 public:
  using Token = typename Event<Args...>::Token;

  std::vector<PersistentCall> persistentCalls;

  Token AddListener(std::function<void(Args...)> fn) { return runtime_.Subscribe(std::move(fn)); }
  void RemoveListener(Token t) { runtime_.Unsubscribe(t); }
  void RemoveAllListeners() {
    persistentCalls.clear();
    runtime_.Clear();
  }
  [[nodiscard]] size_t GetPersistentEventCount() const { return persistentCalls.size(); }
  [[nodiscard]] const std::string& GetPersistentMethodName(size_t i) const { return persistentCalls.at(i).method; }
  [[nodiscard]] size_t GetRuntimeListenerCount() const { return runtime_.Count(); }

  void Invoke(Args... args) {
    MessageArg dynamic;
    if constexpr (sizeof...(Args) == 1) dynamic = detail::ToMessageArg(args...);
    // A listener may change the list (a button that rebinds itself): call a snapshot.
    const std::vector<PersistentCall> calls = persistentCalls;
    for (const PersistentCall& c : calls) c.Invoke(dynamic);
    runtime_.Raise(args...);
  }

 private:
  Event<Args...> runtime_;
};

// Content form: an array of persistent calls, or {"persistentCalls": [...]}. Copies (template
// instantiation) take the persistent calls only; runtime listeners belong to the original.
template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
  static void Load(UIEvent<Args...>& v, const Json& j, LoadContext& c, const std::string& p) {
    if (j.is_object() && j.contains("persistentCalls") && j.size() == 1) {
      FieldCodec<std::vector<PersistentCall>>::Load(v.persistentCalls, j["persistentCalls"], c, p + ".persistentCalls");
      return;
    }
    if (!j.is_array()) c.Fail(p, "an array of listeners or {\"persistentCalls\": [...]}");
    FieldCodec<std::vector<PersistentCall>>::Load(v.persistentCalls, j, c, p);
  }
  static Json Dump(const UIEvent<Args...>& v) {
    return FieldCodec<std::vector<PersistentCall>>::Dump(v.persistentCalls);
  }
  static void Copy(UIEvent<Args...>& d, const UIEvent<Args...>& s, CloneContext& c) {
    FieldCodec<std::vector<PersistentCall>>::Copy(d.persistentCalls, s.persistentCalls, c);
  }
};

}  // namespace engine

VEL_ENUM(engine::ListenerArgument, {"None", 0}, {"Int", 1}, {"Float", 2}, {"String", 3}, {"Bool", 4}, {"Object", 5},
         {"Dynamic", 6});
