// Reflection: each component class (and each plain record it holds) declares its scene-data fields
// and its callable-by-name methods once, in a static Reflect function. That one table loads content,
// deep-copies templates, dumps state and dispatches messages (animation events, delayed calls, UI
// listeners). Components register with VEL_COMPONENT in the class and VEL_REGISTER_COMPONENT in the .cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

class Component;
class GameObject;
class Collider2D;
struct Collision2D;
struct TypeInfo;

// A content file that does not say what the game expects. `what()` reads
// "<file>: at <json path>: expected <what>".
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string jsonPath, std::string expected);
  const std::string file, jsonPath, expected;
};

// Collects what one load needs after every object exists: references by path are resolved at the
// end, so a field may name an object defined later in the same file.
class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}
  [[nodiscard]] const std::string& File() const { return file_; }
  [[noreturn]] void Fail(const std::string& jsonPath, const std::string& expected) const;
  // Queues a reference: `resolve` receives the object found at `objectPath` (nullptr for null).
  void DeferReference(std::string jsonPath, std::string objectPath,
                      std::function<void(GameObject*, const LoadContext&, const std::string&)> resolve);
  // Resolves every queued reference against `root`-relative paths (or scene roots when root is null).
  void ResolveReferences(const std::vector<GameObject*>& roots);

 private:
  struct Pending {
    std::string jsonPath, objectPath;
    std::function<void(GameObject*, const LoadContext&, const std::string&)> resolve;
  };
  std::string file_;
  std::vector<Pending> pending_;
};

// Maps every source object of a clone to its copy, so references inside the cloned tree point into
// the copy while references outside it keep their target.
// A flat list, sorted at the first look-up after a change: a copy maps all its objects before its
// fields look any up, and a context kept between copies asks the heap for nothing once it has room.
class CloneContext {
 public:
  void Map(const Object* from, Object* to) {
    map_.emplace_back(from, to);
    sorted_ = false;
  }
  [[nodiscard]] Object* Find(const Object* from) const {
    if (!sorted_) {
      // The later of two mappings of one object wins, as it would by assignment.
      std::stable_sort(map_.begin(), map_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      sorted_ = true;
    }
    auto it = std::upper_bound(map_.begin(), map_.end(), from, [](const Object* f, const auto& e) { return f < e.first; });
    return it == map_.begin() || (--it)->first != from ? nullptr : it->second;
  }
  void Clear() {
    map_.clear();
    sorted_ = true;
  }

 private:
  mutable std::vector<std::pair<const Object*, Object*>> map_;
  mutable bool sorted_ = true;
};

// --- names for references in dumps
namespace detail {
std::string PathOf(const GameObject* obj);
GameObject* OwnerObject(Object* o);  // the object itself, or a component's object
template <class T> T* RefFromObject(GameObject* obj);  // defined in gameobject.h
}  // namespace detail

// --- enumerations: declared once with VEL_ENUM(Type, {"Name", value}, ...), loaded by value or name.
struct EnumTable {
  std::vector<std::pair<std::string, int>> values;
  [[nodiscard]] const std::string* NameOf(int v) const;
  [[nodiscard]] const int* ValueOf(const std::string& n) const;
};
template <class E> struct EnumNames;  // specialised by VEL_ENUM
template <class E> concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::Table(); };

#define VEL_ENUM(Type, ...)                                                 \
  template <> struct engine::EnumNames<Type> {                              \
    static const ::engine::EnumTable& Table() {                             \
      static const ::engine::EnumTable t{{__VA_ARGS__}};                    \
      return t;                                                             \
    }                                                                       \
  }

// A 32-bit object-layer mask. Content writes an int or a list of layer names.
struct LayerMask {
  int value = 0;
  constexpr bool operator==(const LayerMask&) const = default;
  [[nodiscard]] constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
  static LayerMask GetMask(std::initializer_list<const char*> names);
};

// --- numbers from content. JSON holds any integer up to 64 bits and any double; a field holds an
// int or a float. A value that does not fit is an error naming it, never a wrapped integer or an
// infinite float.
namespace detail {
// The value as the file wrote it, for messages.
std::string JsonValueText(const Json& j);
// What a field narrowed with TypeBuilder::Range accepts, for messages: "a number from 0 to 10", or
// "a number of at least 0" when `hi` is infinite.
std::string RangeText(double lo, double hi);
// A float as int for message arguments: NaN is 0, values beyond int's range are its ends.
int SaturatingInt(float f);
}  // namespace detail

// Reads `j` into `out` when it is a number that fits T: an integral T takes a whole number within
// its range, a floating T a number within its range (never NaN or an infinity, which a document
// built in code may hold). Returns false and leaves `out` alone otherwise.
template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
bool JsonNumberFits(const Json& j, T& out) {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(L::max())) return false;
      out = static_cast<T>(u);
      return true;
    }
    if (!j.is_number_integer()) return false;
    const auto i = j.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(L::max())) return false;
    } else {
      if (i < static_cast<std::int64_t>(L::min()) || i > static_cast<std::int64_t>(L::max())) return false;
    }
    out = static_cast<T>(i);
    return true;
  } else {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(L::max())) return false;
    out = static_cast<T>(d);
    return true;
  }
}

// What a T accepts, for messages: "a whole number from -2147483648 to 2147483647".
template <class T>
std::string NumberRangeText() {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_integral_v<T>)
    return "a whole number from " + std::to_string(static_cast<long long>(L::min())) + " to " +
           (std::is_unsigned_v<T> ? std::to_string(static_cast<unsigned long long>(L::max()))
                                  : std::to_string(static_cast<long long>(L::max())));
  else
    return std::is_same_v<T, float> ? "a number between -3.4e38 and 3.4e38" : "a finite number";
}

// A field's type-erased behaviour.
struct FieldInfo {
  std::string name;
  std::function<void(void*, const Json&, LoadContext&, const std::string&)> load;
  std::function<Json(const void*)> dump;
  std::function<void(void*, const void*, CloneContext&)> copy;
};

// A value carried by a message: no argument, or one int, float, string or object, or a pair of
// floats (a method of two float parameters, such as a point given by an animation event).
using MessageArg = std::variant<std::monostate, int, float, std::string, Object*, Vec2>;

// What a reflected method takes, in the terms of a message: nothing, a whole number (int, bool or an
// enumeration), a float, a string, an object or two floats. The order matches MessageArg's
// alternatives.
enum class MessageArgKind : uint8_t { None = 0, Int = 1, Float = 2, String = 3, Object = 4, FloatPair = 5 };

[[nodiscard]] inline MessageArgKind KindOf(const MessageArg& a) { return static_cast<MessageArgKind>(a.index()); }

struct MethodInfo {
  std::string name;
  std::function<void(void*, const MessageArg&)> invoke;
  MessageArgKind param = MessageArgKind::None;
};

template <class T> struct FieldCodec;  // Load / Dump / Copy per field type

template <class S>
class RecordBuilder;

// Reflected plain records (Attackdata, Shield, FX2...): `static void Reflect(RecordBuilder<S>&)`.
template <class S> concept ReflectedRecord = requires(RecordBuilder<S>& b) { S::Reflect(b); };

template <class S>
class RecordBuilder {
 public:
  template <class F>
  RecordBuilder& Field(const char* name, F S::*member) {
    FieldInfo f;
    f.name = name;
    f.load = [member](void* o, const Json& j, LoadContext& c, const std::string& p) {
      FieldCodec<F>::Load(static_cast<S*>(o)->*member, j, c, p);
    };
    f.dump = [member](const void* o) { return FieldCodec<F>::Dump(static_cast<const S*>(o)->*member); };
    f.copy = [member](void* d, const void* s, CloneContext& c) {
      FieldCodec<F>::Copy(static_cast<S*>(d)->*member, static_cast<const S*>(s)->*member, c);
    };
    fields.push_back(std::move(f));
    return *this;
  }
  std::vector<FieldInfo> fields;
};

template <class S>
const std::vector<FieldInfo>& RecordFields() {
  static const std::vector<FieldInfo> fields = [] {
    RecordBuilder<S> b;
    S::Reflect(b);
    return std::move(b.fields);
  }();
  return fields;
}

// Loads the fields of `obj` present in `j`; unknown keys are a content error.
void LoadFields(const std::vector<const std::vector<FieldInfo>*>& tables, void* obj, const Json& j,
                LoadContext& ctx, const std::string& path, const std::vector<std::string>& extraKeys = {});

// --- component type information

// The hooks a component class may handle, as bits. A class handles a hook when it (or one of its
// registered bases) overrides it; the engine calls a hook only on components whose class handles
// it (contacts, the fixed, frame and late steps).
enum ComponentHook : uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kHookTriggerStay = 1u << 4,
  kHookTriggerExit = 1u << 5,
  kHookCollisionEnter = 1u << 6,
  kHookCollisionStay = 1u << 7,
  kHookCollisionExit = 1u << 8,
  // Not a hook: the class declares `static constexpr bool kVelWatchEnable = true;` (its subclasses
  // inherit it) and the World counts its OnEnable / OnDisable calls (World::watchedEnableVersion).
  kHookWatchEnable = 1u << 9,
  kHookTriggers = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit,
  kHookCollisions = kHookCollisionEnter | kHookCollisionStay | kHookCollisionExit,
  kHookContacts = kHookTriggers | kHookCollisions,
  kHookAll = (1u << 10) - 1,
};

// One per registered component class, fixed at registration and never changed afterwards.
// Lookups by type compare these, not C++ types: `IsA` is two loads and a compare.
struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<FieldInfo> fields;                       // this class's own fields
  std::vector<MethodInfo> methods;                     // this class's own methods
  uint32_t hooks = 0;                                  // ComponentHook bits the class handles
  const std::type_info* cppType = nullptr;             // the registered C++ class

  // Set by Register: a dense number in registration order, the distance from Component, and the
  // chain of bases (lineage[0] is Component's, lineage[depth] this one).
  uint32_t id = 0;
  uint32_t depth = 0;
  std::vector<const TypeInfo*> lineage;
  // AllFields' list, with the field count and the type it was made for (a copied TypeInfo, or a
  // table that has grown, makes it again).
  mutable std::vector<const FieldInfo*> allFields_;
  mutable size_t allFieldsCount_ = 0;
  mutable const TypeInfo* allFieldsOwner_ = nullptr;

  [[nodiscard]] bool IsA(const TypeInfo& other) const {
    return this == &other || (other.depth < depth && lineage[other.depth] == &other);
  }
  // Fields from the root class down, so base fields load (and dump) first. Worked out once (every
  // copy of a template walks them per component), again only if a table has grown since.
  [[nodiscard]] const std::vector<const FieldInfo*>& AllFields() const;
  [[nodiscard]] const MethodInfo* FindMethod(const std::string& n) const;  // walks up the bases
  // The method of that name that suits a message carrying `arg`, walking up the bases. Overloads
  // are told apart by what they take: one that takes exactly the argument's kind wins, then one
  // that takes nothing (the argument is dropped), then one whose number converts (int and float),
  // then any other (it gets its type's zero). Among equals the most derived class wins.
  [[nodiscard]] const MethodInfo* FindMethod(const std::string& n, const MessageArg& arg) const;

  static const TypeInfo* Find(const std::string& name);
  // Numbers the type and links it below its base (which must be registered already).
  static void Register(TypeInfo* t);
  static std::vector<const TypeInfo*> All();
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}
  template <class C, class F>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    RecordBuilder<C> rb;
    rb.Field(name, member);
    t_.fields.push_back(std::move(rb.fields.front()));
    return *this;
  }
  // Narrows the numbers the field declared last takes from content to `lo`..`hi`: a value outside
  // is a content error naming the file, the path and the value, as one its type cannot hold is.
  // Only loading checks: copies and the game's own writes are not narrowed.
  TypeBuilder& Range(double lo, double hi = std::numeric_limits<double>::infinity()) {
    FieldInfo& f = t_.fields.back();
    f.load = [load = std::move(f.load), lo, hi](void* o, const Json& j, LoadContext& c, const std::string& p) {
      if (j.is_number() && !(j.get<double>() >= lo && j.get<double>() <= hi))
        c.Fail(p, detail::RangeText(lo, hi) + " (got " + detail::JsonValueText(j) + ")");
      load(o, j, c, p);
    };
    return *this;
  }
  template <class C, class R, class... A>
  TypeBuilder& Method(const char* name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(sizeof...(A) <= 1, "a message carries at most one argument, or two floats");
    t_.methods.push_back({name, [fn](void* o, const MessageArg& a) { Call(static_cast<C*>(static_cast<T*>(o)), fn, a); },
                          ParamKind<A...>()});
    return *this;
  }
  // A method of two floats takes the pair a message carries (both 0 for any other argument).
  template <class C, class R>
  TypeBuilder& Method(const char* name, R (C::*fn)(float, float)) {
    static_assert(std::is_base_of_v<C, T>);
    t_.methods.push_back({name,
                          [fn](void* o, const MessageArg& a) {
                            const Vec2 v = std::holds_alternative<Vec2>(a) ? std::get<Vec2>(a) : Vec2{};
                            (static_cast<C*>(static_cast<T*>(o))->*fn)(v.x, v.y);
                          },
                          MessageArgKind::FloatPair});
    return *this;
  }

 private:
  template <class... A>
  static constexpr MessageArgKind ParamKind() {
    if constexpr (sizeof...(A) == 0) {
      return MessageArgKind::None;
    } else {
      using D = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
      if constexpr (std::is_same_v<D, int> || std::is_same_v<D, bool> || std::is_enum_v<D>) return MessageArgKind::Int;
      else if constexpr (std::is_same_v<D, float>) return MessageArgKind::Float;
      else if constexpr (std::is_same_v<D, std::string>) return MessageArgKind::String;
      else return MessageArgKind::Object;
    }
  }
  template <class C, class R>
  static void Call(C* o, R (C::*fn)(), const MessageArg&) { (o->*fn)(); }
  template <class C, class R, class A>
  static void Call(C* o, R (C::*fn)(A), const MessageArg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int> || std::is_same_v<D, bool>) {
      (o->*fn)(static_cast<D>(std::holds_alternative<int>(a) ? std::get<int>(a)
                              : std::holds_alternative<float>(a) ? detail::SaturatingInt(std::get<float>(a)) : 0));
    } else if constexpr (std::is_same_v<D, float>) {
      (o->*fn)(std::holds_alternative<float>(a) ? std::get<float>(a)
               : std::holds_alternative<int>(a) ? static_cast<float>(std::get<int>(a)) : 0.0f);
    } else if constexpr (std::is_same_v<D, std::string>) {
      (o->*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string());
    } else if constexpr (std::is_enum_v<D>) {
      (o->*fn)(static_cast<D>(std::holds_alternative<int>(a) ? std::get<int>(a) : 0));
    } else {
      static_assert(std::is_pointer_v<D>, "message argument must be int, float, string, enum or object pointer");
      Object* p = std::holds_alternative<Object*>(a) ? std::get<Object*>(a) : nullptr;
      (o->*fn)(dynamic_cast<D>(p));
    }
  }
  TypeInfo& t_;
};

namespace detail {

// A hook counts as handled unless the class's member of that name is, unambiguously, Component's
// own empty one. Anything unclear (an overload set, a hidden name) counts as handled.
template <class T, class Fn>
concept Inherits = std::is_same_v<T, Fn>;
#define VEL_HOOK_BIT(Member, Signature, Bit) \
  (requires { requires Inherits<decltype(&T::Member), Signature>; } ? 0u : static_cast<uint32_t>(Bit))
template <class T>
constexpr uint32_t HandledHooks() {
  return VEL_HOOK_BIT(FixedUpdate, void (Component::*)(), kHookFixedUpdate) |
         VEL_HOOK_BIT(Update, void (Component::*)(), kHookUpdate) |
         VEL_HOOK_BIT(LateUpdate, void (Component::*)(), kHookLateUpdate) |
         VEL_HOOK_BIT(OnTriggerEnter2D, void (Component::*)(Collider2D*), kHookTriggerEnter) |
         VEL_HOOK_BIT(OnTriggerStay2D, void (Component::*)(Collider2D*), kHookTriggerStay) |
         VEL_HOOK_BIT(OnTriggerExit2D, void (Component::*)(Collider2D*), kHookTriggerExit) |
         VEL_HOOK_BIT(OnCollisionEnter2D, void (Component::*)(const Collision2D&), kHookCollisionEnter) |
         VEL_HOOK_BIT(OnCollisionStay2D, void (Component::*)(const Collision2D&), kHookCollisionStay) |
         VEL_HOOK_BIT(OnCollisionExit2D, void (Component::*)(const Collision2D&), kHookCollisionExit) |
         (requires { requires T::kVelWatchEnable; } ? static_cast<uint32_t>(kHookWatchEnable) : 0u);
}
#undef VEL_HOOK_BIT

template <class T>
TypeInfo* BuildType(const char* name) {
  static_assert(std::is_same_v<typename T::VelThisClass, T>, "the class body needs VEL_COMPONENT(Class, Base)");
  static_assert(std::is_base_of_v<typename T::Super, T>, "VEL_COMPONENT's Base must be a base class of Class");
  auto* t = new TypeInfo();  // lives for the whole run, like the class itself
  t->name = name;
  t->cppType = &typeid(T);
  t->hooks = HandledHooks<T>();
  if constexpr (!std::is_same_v<T, typename T::Super>) t->base = &T::Super::StaticType();
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    t->create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
    TypeBuilder<T> b(*t);
    T::Reflect(b);
  }
  TypeInfo::Register(t);
  T::velTypeCache_ = t;
  return t;
}

// A class that declares VEL_COMPONENT itself (not one that only inherits a base's), so that its
// TypeInfo names exactly it.
template <class T>
concept RegisteredComponent = requires { typename T::VelThisClass; } && std::is_same_v<typename T::VelThisClass, T>;

template <RegisteredComponent T>
const TypeInfo& TypeOf() {
  if (const TypeInfo* t = T::velTypeCache_) return *t;
  return T::StaticType();
}

// A component known to be a T by its registered type.
template <class T>
T* DownCast(Component* c) {
  if constexpr (requires { static_cast<T*>(std::declval<Component*>()); }) return static_cast<T*>(c);
  else return dynamic_cast<T*>(c);  // Component is a virtual base of T
}

}  // namespace detail

#define VEL_CONCAT_INNER(a, b) a##b
#define VEL_CONCAT(a, b) VEL_CONCAT_INNER(a, b)

// In the class body: `VEL_COMPONENT(Mainbehavier, Clipwright)`.
#define VEL_COMPONENT(Class, Base)                                              \
 public:                                                                        \
  using Super = Base;                                                           \
  using VelThisClass = Class;                                                   \
  static const ::engine::TypeInfo& StaticType();                                \
  [[nodiscard]] const ::engine::TypeInfo& GetType() const override { return StaticType(); } \
  /* engine use: set once the class is registered, read by lookups by type */   \
  static inline const ::engine::TypeInfo* velTypeCache_ = nullptr;              \
                                                                                \
 private:

// In one .cpp: registers the class under the name content uses (the class name by default).
#define VEL_REGISTER_COMPONENT_AS(Class, Name)                                   \
  const ::engine::TypeInfo& Class::StaticType() {                                \
    static const ::engine::TypeInfo* t = ::engine::detail::BuildType<Class>(Name); \
    return *t;                                                                   \
  }                                                                              \
  [[maybe_unused]] static const ::engine::TypeInfo& VEL_CONCAT(velRegistered_, __COUNTER__) = Class::StaticType()
#define VEL_REGISTER_COMPONENT(Class) VEL_REGISTER_COMPONENT_AS(Class, #Class)

// ---------------------------------------------------------------- field codecs

template <class T>
  requires(std::is_arithmetic_v<T>)
struct FieldCodec<T> {
  static void Load(T& v, const Json& j, LoadContext& c, const std::string& p) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) c.Fail(p, "a boolean");
      v = j.get<bool>();
    } else {
      if (!j.is_number()) c.Fail(p, "a number");
      if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) c.Fail(p, "a whole number (got " + detail::JsonValueText(j) + ")");
      }
      if (!JsonNumberFits(j, v)) c.Fail(p, NumberRangeText<T>() + " (got " + detail::JsonValueText(j) + ")");
    }
  }
  static Json Dump(const T& v) {
    if constexpr (std::is_floating_point_v<T>) {
      if (!std::isfinite(v)) return Json(nullptr);
    }
    return Json(v);
  }
  static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static void Load(std::string& v, const Json& j, LoadContext& c, const std::string& p) {
    if (!j.is_string()) c.Fail(p, "a string");
    v = j.get<std::string>();
  }
  static Json Dump(const std::string& v) { return v; }
  static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
};

template <class E>
  requires(std::is_enum_v<E>)
struct FieldCodec<E> {
  static void Load(E& v, const Json& j, LoadContext& c, const std::string& p) {
    if (j.is_number_integer()) {
      std::underlying_type_t<E> raw{};
      if (!JsonNumberFits(j, raw)) c.Fail(p, "an enumeration value (got " + detail::JsonValueText(j) + ")");
      v = static_cast<E>(raw);
      return;
    }
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        if (const int* val = EnumNames<E>::Table().ValueOf(j.get<std::string>())) { v = static_cast<E>(*val); return; }
        c.Fail(p, "one of the enumeration's names");
      }
      c.Fail(p, "an enumeration name or value");
    } else {
      c.Fail(p, "an enumeration value");
    }
  }
  static Json Dump(const E& v) {
    if constexpr (NamedEnum<E>) {
      if (const std::string* n = EnumNames<E>::Table().NameOf(static_cast<int>(v))) return *n;
    }
    return static_cast<int>(v);
  }
  static void Copy(E& d, const E& s, CloneContext&) { d = s; }
};

namespace detail {
void LoadFloats(float* out, int n, const Json& j, LoadContext& c, const std::string& p, const char* keys);
Json DumpFloats(const float* v, int n);
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
  static void Load(Vec2& v, const Json& j, LoadContext& c, const std::string& p) { detail::LoadFloats(&v.x, 2, j, c, p, "xy"); }
  static Json Dump(const Vec2& v) { return detail::DumpFloats(&v.x, 2); }
  static void Copy(Vec2& d, const Vec2& s, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Vec3> {
  static void Load(Vec3& v, const Json& j, LoadContext& c, const std::string& p) { detail::LoadFloats(&v.x, 3, j, c, p, "xyz"); }
  static Json Dump(const Vec3& v) { return detail::DumpFloats(&v.x, 3); }
  static void Copy(Vec3& d, const Vec3& s, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Vec4> {
  static void Load(Vec4& v, const Json& j, LoadContext& c, const std::string& p) { detail::LoadFloats(&v.x, 4, j, c, p, "xyzw"); }
  static Json Dump(const Vec4& v) { return detail::DumpFloats(&v.x, 4); }
  static void Copy(Vec4& d, const Vec4& s, CloneContext&) { d = s; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void Load(Color& v, const Json& j, LoadContext& c, const std::string& p);
  static Json Dump(const Color& v) { return detail::DumpFloats(&v.r, 4); }
  static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<LayerMask> {
  static void Load(LayerMask& v, const Json& j, LoadContext& c, const std::string& p);
  static Json Dump(const LayerMask& v) { return v.value; }
  static void Copy(LayerMask& d, const LayerMask& s, CloneContext&) { d = s; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Load(std::vector<T>& v, const Json& j, LoadContext& c, const std::string& p) {
    if (!j.is_array()) c.Fail(p, "an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Load(v[i], j[i], c, p + "[" + std::to_string(i) + "]");
  }
  static Json Dump(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Dump(e));
    return a;
  }
  static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& c) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(d[i], s[i], c);
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Load(std::array<T, N>& v, const Json& j, LoadContext& c, const std::string& p) {
    if (!j.is_array() || j.size() > N) c.Fail(p, "an array of at most " + std::to_string(N) + " entries");
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Load(v[i], j[i], c, p + "[" + std::to_string(i) + "]");
  }
  static Json Dump(const std::array<T, N>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Dump(e));
    return a;
  }
  static void Copy(std::array<T, N>& d, const std::array<T, N>& s, CloneContext& c) {
    for (size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(d[i], s[i], c);
  }
};

template <ReflectedRecord S>
struct FieldCodec<S> {
  static void Load(S& v, const Json& j, LoadContext& c, const std::string& p) {
    if (!j.is_object()) c.Fail(p, "an object");
    LoadFields({&RecordFields<S>()}, &v, j, c, p);
  }
  static Json Dump(const S& v) {
    Json o = Json::object();
    for (const auto& f : RecordFields<S>()) o[f.name] = f.dump(&v);
    return o;
  }
  static void Copy(S& d, const S& s, CloneContext& c) {
    for (const auto& f : RecordFields<S>()) f.copy(&d, &s, c);
  }
};

// References to objects of the same scene or template, written as a path ("Parent/Child") from the
// load root, or null. A reference to a component names the object that carries it.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Load(Ref<T>& v, const Json& j, LoadContext& c, const std::string& p) {
    v.Reset();
    if (j.is_null()) return;
    if (!j.is_string()) c.Fail(p, "an object path or null");
    Ref<T>* slot = &v;
    c.DeferReference(p, j.get<std::string>(), [slot](GameObject* o, const LoadContext& ctx, const std::string& path) {
      T* target = detail::RefFromObject<T>(o);
      if (!target) ctx.Fail(path, "an object that carries the referenced component");
      *slot = target;
    });
  }
  static Json Dump(const Ref<T>& v) {
    T* t = v.Get();
    if (!t) return nullptr;
    return detail::PathOf(detail::OwnerObject(const_cast<std::remove_const_t<T>*>(t)));
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& c) {
    T* t = s.Get();
    if (!t) { d.Reset(); return; }
    if (Object* mapped = c.Find(t)) d = static_cast<T*>(mapped);
    else d = t;
  }
};

// References to shared assets by name (templates, sprites, clips, controllers, sounds, text...).
// `T` provides `static std::shared_ptr<T> LoadAsset(const std::string& name)` which throws
// ContentError for a broken asset and returns nullptr for a missing one.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string name) : name_(std::move(name)) {}
  AssetRef(std::shared_ptr<T> asset, std::string name) : name_(std::move(name)), asset_(std::move(asset)) {}
  // Points at another loaded asset, reusing this reference's storage for the name (a flipbook
  // changes its sprite every few frames without allocating).
  void Assign(std::shared_ptr<T> asset, const std::string& name) {
    name_.assign(name);
    asset_ = std::move(asset);
    tried_ = false;
  }
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] bool Empty() const { return name_.empty() && !asset_; }
  // Loads on first use when the load was deferred (a template that names itself).
  [[nodiscard]] T* Get() const {
    if (!asset_ && !name_.empty() && !tried_) {
      tried_ = true;
      asset_ = T::LoadAsset(name_);
    }
    return asset_.get();
  }
  [[nodiscard]] std::shared_ptr<T> Shared() const { (void)Get(); return asset_; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const AssetRef& o) const { return name_ == o.name_ && Get() == o.Get(); }

 private:
  std::string name_;
  mutable std::shared_ptr<T> asset_;
  mutable bool tried_ = false;
};

template <class T>
struct FieldCodec<AssetRef<T>> {
  static void Load(AssetRef<T>& v, const Json& j, LoadContext& c, const std::string& p) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { v = AssetRef<T>(); return; }
    if (!j.is_string()) c.Fail(p, "an asset name or null");
    std::string name = j.get<std::string>();
    std::shared_ptr<T> a;
    try {
      a = T::LoadAsset(name);
    } catch (const ContentError&) {
      throw;
    }
    if (!a && !T::IsLoading(name)) c.Fail(p, "the name of an existing " + std::string(T::kAssetKind));
    v = a ? AssetRef<T>(a, name) : AssetRef<T>(name);
  }
  static Json Dump(const AssetRef<T>& v) { return v.Name().empty() ? Json(nullptr) : Json(v.Name()); }
  static void Copy(AssetRef<T>& d, const AssetRef<T>& s, CloneContext&) { d = s; }
};

}  // namespace engine
