/*
 * Loads JSON into objects through tables of described fields, and keeps the registry of types by
 * name. LoadFields matches each JSON key to a FieldInfo, whose loader reads the value and reports
 * a mismatch through LoadContext::Fail, which throws a ContentError with the file and JSON path.
 * References to other objects are queued during loading and bound by ResolveReferences once the
 * objects exist. TypeInfo follows base links to collect fields and to pick methods for messages.
 */
#include "engine/core/reflect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace engine {

// The base class is initialized before the members, so the message is built from the strings
// before they are moved away. An empty path is shown as "(top)".
ContentError::ContentError(std::string f, std::string p, std::string e)
    : std::runtime_error(f + ": at " + (p.empty() ? std::string("(top)") : p) + ": expected " + e),
      file(std::move(f)),
      jsonPath(std::move(p)),
      expected(std::move(e)) {}

// Always throws, so callers rely on nothing after a Fail being run and need no return of their
// own.
void LoadContext::Fail(const std::string& jsonPath, const std::string& expected) const {
  throw ContentError(file_, jsonPath, expected);
}

void LoadContext::DeferReference(std::string jsonPath, std::string objectPath,
                                 std::function<void(GameObject*, const LoadContext&, const std::string&)> resolve) {
  pending_.push_back({std::move(jsonPath), std::move(objectPath), std::move(resolve)});
}

namespace {
GameObject* FindPath(const std::vector<GameObject*>& roots, const std::string& path) {
  // With a single root, an empty path or "." names the root itself; with several roots it would be
  // ambiguous and is not accepted here.
  if (roots.size() == 1 && (path.empty() || path == ".")) return roots.front();
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->name() != first) continue;
    if (slash == std::string::npos) return r;
    // For "A/B/C" this asks root A for "B/C". If that fails, the loop goes on, as another root may
    // have the same name.
    if (GameObject* found = r->FindChild(path.substr(slash + 1))) return found;
  }
  // A template's references are relative to its root: "Child/Grandchild".
  if (roots.size() == 1)
    if (GameObject* found = roots.front()->FindChild(path)) return found;
  return nullptr;
}
}  // namespace

// Call this after all objects of the file have been created. The resolver gets the context as
// const, so it cannot queue another reference through it while this loop walks pending_. If a path
// names nothing, the throw leaves earlier references bound and the queue uncleared.
void LoadContext::ResolveReferences(const std::vector<GameObject*>& roots) {
  for (auto& p : pending_) {
    GameObject* o = FindPath(roots, p.objectPath);
    if (!o) Fail(p.jsonPath, "a path to an object of this file (\"" + p.objectPath + "\" names none)");
    p.resolve(o, *this, p.jsonPath);
  }
  pending_.clear();
}

// When several names share a value, the first in the table is returned. The pointer refers into
// the table itself; nullptr means no entry.
const std::string* EnumTable::NameOf(int v) const {
  for (const auto& [n, val] : values)
    if (val == v) return &n;
  return nullptr;
}

const int* EnumTable::ValueOf(const std::string& n) const {
  for (const auto& [name, val] : values)
    if (name == n) return &val;
  return nullptr;
}

LayerMask LayerMask::GetMask(std::initializer_list<const char*> names) {
  LayerMask m;
  for (const char* n : names) {
    int l = ProjectSettings::Get().NameToLayer(n);
    // Unknown layer names are skipped here, unlike in the JSON loader below, which fails on them.
    // Layers 3 and 5 give 8 | 32 = 40.
    if (l >= 0) m.value |= 1 << l;
  }
  return m;
}

void LoadFields(const std::vector<const std::vector<FieldInfo>*>& tables, void* obj, const Json& j, LoadContext& ctx,
                const std::string& path, const std::vector<std::string>& extraKeys) {
  // Walks the keys present in the JSON, not the fields of the type, so a field that is not
  // mentioned keeps its current value.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(extraKeys.begin(), extraKeys.end(), key) != extraKeys.end()) continue;
    const FieldInfo* field = nullptr;
    for (const auto* t : tables)
      for (const auto& f : *t)
        if (f.name == key) field = &f;
    if (!field) ctx.Fail(path + "." + key, "a known field (this type has no field \"" + key + "\")");
    field->load(obj, it.value(), ctx, path + "." + key);
  }
}

// Lists the fields of the root type first and this type's own last. The result is cached, and the
// returned reference is to that cache, so a later rebuild changes what the caller sees.
const std::vector<const FieldInfo*>& TypeInfo::AllFields() const {
  size_t count = 0;
  for (const TypeInfo* t = this; t; t = t->base) count += t->fields.size();
  // The owner check catches a copied TypeInfo, whose cached pointers would still lead to the
  // original's fields. The count check catches fields added anywhere in the chain since the last
  // build.
  if (allFieldsOwner_ == this && count == allFieldsCount_) return allFields_;
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  allFields_.clear();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) allFields_.push_back(&f);
  allFieldsCount_ = count;
  allFieldsOwner_ = this;
  return allFields_;
}

// Searches from this type towards its bases, so a derived method hides a base method of the same
// name.
const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

namespace {
// How well a method taking `param` suits a message carrying `arg`: higher is better, 0 never loses
// to nothing (every method of the name can be called; a mismatched argument reads as zero).
int MatchScore(MessageArgKind param, MessageArgKind arg) {
  // Every score is at least 1 and the search starts from 0, so a method with the right name is
  // always found, however poorly its parameter fits.
  if (param == arg) return 4;
  if (param == MessageArgKind::None) return 3;
  const auto numeric = [](MessageArgKind k) { return k == MessageArgKind::Int || k == MessageArgKind::Float; };
  if (numeric(param) && numeric(arg)) return 2;
  return 1;
}
}  // namespace

// A better match in a base beats a weaker one in a derived class: for a float message, a derived
// method taking an int scores 2 and a base method taking a float scores 4, so the base one is
// called.
const MethodInfo* TypeInfo::FindMethod(const std::string& n, const MessageArg& arg) const {
  const MessageArgKind kind = KindOf(arg);
  const MethodInfo* best = nullptr;
  int bestScore = 0;
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods) {
      if (m.name != n) continue;
      const int score = MatchScore(m.param, kind);
      if (score > bestScore) {  // strictly better: a base never displaces a derived class's equal
        best = &m;
        bestScore = score;
        if (score == 4) return best;
      }
    }
  return best;
}

namespace {
// A function-local static is built on first use, so types can be registered even from static
// initializers in other source files.
std::map<std::string, const TypeInfo*>& Types() {
  static std::map<std::string, const TypeInfo*> m;
  return m;
}
}  // namespace

const TypeInfo* TypeInfo::Find(const std::string& name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

// Stores the pointer itself, so the TypeInfo must outlive its use in the registry, and its base
// links must be set beforehand. Registering a second type under the same name replaces the first
// in the map.
void TypeInfo::Register(TypeInfo* t) {
  static uint32_t nextId = 0;
  t->id = nextId++;
  t->lineage.clear();
  for (const TypeInfo* b = t; b; b = b->base) t->lineage.push_back(b);
  // Reversed to run from the root to this type, which puts the type itself at lineage[depth]. For
  // C derived from B derived from A, lineage is A, B, C and depth is 2.
  std::reverse(t->lineage.begin(), t->lineage.end());
  t->depth = static_cast<uint32_t>(t->lineage.size() - 1);
  Types()[t->name] = t;
}

std::vector<const TypeInfo*> TypeInfo::All() {
  std::vector<const TypeInfo*> v;
  for (auto& [n, t] : Types()) v.push_back(t);
  return v;
}

namespace detail {

std::string JsonValueText(const Json& j) {
  // The replace handler substitutes invalid UTF-8; the default one would throw in the middle of
  // building an error message.
  std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  // 57 bytes plus the three dots keep the text at 60.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

std::string RangeText(double lo, double hi) {
  char buf[96];
  if (std::isinf(hi)) std::snprintf(buf, sizeof buf, "a number of at least %g", lo);
  else std::snprintf(buf, sizeof buf, "a number from %g to %g", lo, hi);
  return buf;
}

int SaturatingInt(float f) {
  // Only NaN differs from itself. It must be caught first, as both comparisons below are false for
  // it and the cast would be undefined.
  if (!(f == f)) return 0;
  if (f <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  // The largest int becomes 2147483648 as a float, one too many for an int, so equality has to
  // saturate too.
  if (f >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(f);
}

// Accepts an array of 2 to n numbers or an object with any subset of the keys; entries not given
// keep their old value. `keys` needs one letter per float, in the order of `out`.
void LoadFloats(float* out, int n, const Json& j, LoadContext& c, const std::string& p, const char* keys) {
  const std::string want = "an array of " + std::to_string(n) + " numbers";
  auto one = [&](const Json& v, const std::string& at) -> float {
    if (!v.is_number()) c.Fail(at, "a number");
    float f = 0;
    if (!JsonNumberFits(v, f)) c.Fail(at, NumberRangeText<float>() + " (got " + JsonValueText(v) + ")");
    return f;
  };
  if (j.is_array()) {
    // A 3D vector may be written with two numbers (z stays as it was).
    if (static_cast<int>(j.size()) > n || j.size() < 2) c.Fail(p, want);
    for (size_t i = 0; i < j.size(); ++i) out[i] = one(j[i], p + "[" + std::to_string(i) + "]");
    return;
  }
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      // A key that is not one character long searches for the terminator, which strchr does find;
      // the `!*k` test below then rejects it. For a valid key the position is the index: "z" in
      // "xyz" writes out[2].
      const char* k = std::strchr(keys, it.key().size() == 1 ? it.key()[0] : '\0');
      if (!k || !*k) c.Fail(p + "." + it.key(), std::string("one of the keys ") + keys);
      out[k - keys] = one(it.value(), p + "." + it.key());
    }
    return;
  }
  c.Fail(p, want);
}

Json DumpFloats(const float* v, int n) {
  Json a = Json::array();
  // JSON has no NaN or infinity, so those are written as null.
  for (int i = 0; i < n; ++i) a.push_back(std::isfinite(v[i]) ? Json(v[i]) : Json(nullptr));
  return a;
}

// Joins names from the topmost parent down, as in "Root/Child/Leaf"; a null object gives an empty
// string.
std::string PathOf(const GameObject* obj) {
  if (!obj) return "";
  std::string p = obj->name();
  for (const GameObject* o = obj->parent(); o; o = o->parent()) p = o->name() + "/" + p;
  return p;
}

// Gives the object itself, or the one a component sits on; null or any other kind of Object gives
// nullptr.
GameObject* OwnerObject(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}

}  // namespace detail

void FieldCodec<Color>::Load(Color& v, const Json& j, LoadContext& c, const std::string& p) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is checked as well because sscanf ignores trailing text. "#ff8000" reads 255,
    // 128, 0 and keeps the preset alpha of 255, giving about (1, 0.502, 0, 1).
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (!ok) c.Fail(p, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (j.is_array() && j.size() == 3) {
    float f[3];
    detail::LoadFloats(f, 3, j, c, p, "rgb");
    // Three numbers set alpha to 1 explicitly; going through the general case below would leave
    // the old alpha in place.
    v = {f[0], f[1], f[2], 1};
    return;
  }
  // Writes through the address of r, so it depends on Color declaring r, g, b, a in that order,
  // matching the key letters.
  detail::LoadFloats(&v.r, 4, j, c, p, "rgba");
}

void FieldCodec<LayerMask>::Load(LayerMask& v, const Json& j, LoadContext& c, const std::string& p) {
  if (j.is_number_integer()) {
    // The 32 bits, written signed (-1: every layer) or unsigned (4294967295: the same).
    int32_t bits = 0;
    uint32_t unsignedBits = 0;
    // The signed form is tried first. 4294967295 does not fit it, fits the unsigned one, and is
    // cast to -1, the same bits.
    if (JsonNumberFits(j, bits)) v.value = bits;
    else if (JsonNumberFits(j, unsignedBits)) v.value = static_cast<int32_t>(unsignedBits);
    else c.Fail(p, "a layer mask of 32 bits (got " + detail::JsonValueText(j) + ")");
    return;
  }
  if (!j.is_array()) c.Fail(p, "a layer mask (a number or a list of layer names)");
  // Cleared first, so a list replaces the old mask instead of adding to it, and an empty list
  // selects no layer.
  v.value = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = p + "[" + std::to_string(i) + "]";
    if (!j[i].is_string()) c.Fail(at, "a layer name");
    const int l = ProjectSettings::Get().NameToLayer(j[i].get<std::string>());
    if (l < 0) c.Fail(at, "a layer named in project.json (\"" + j[i].get<std::string>() + "\" is not)");
    v.value |= 1 << l;
  }
}

}  // namespace engine
