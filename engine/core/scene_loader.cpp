/*
 * Builds object trees from scene and template JSON, and deep-copies existing trees. BuildScene and
 * BuildTemplate both go through BuildObject, which recurses into children and clones a template
 * where one is named; references are resolved once the whole tree stands. CloneTree likewise works
 * in two passes, first the objects and components, then the field values. The trees returned
 * belong to no scene and have not been awakened; that is left to the caller. Errors go to ctx.Fail
 * with the JSON path of the value, and the code after such a call relies on it not returning.
 */
#include "engine/core/scene_loader.h"

#include <functional>

#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// BuildObject rejects any key not in this list, so a new object key has to be added here and to
// the error text there.
const std::vector<std::string> kHeaderKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                              "scale", "components", "children", "template", "overrides"};

void LoadComponentFields(Component* c, const Json& j, LoadContext& ctx, const std::string& path) {
  std::vector<const std::vector<FieldInfo>*> tables;
  // Inserting at the front puts base classes first: a type B derived from A gives the tables of A,
  // then B.
  for (const TypeInfo* t = &c->GetType(); t; t = t->base) tables.insert(tables.begin(), &t->fields);
  // The two listed keys are not component fields: the type is handled by AddComponents, and the
  // enabled flag just below.
  LoadFields(tables, c, j, ctx, path, {"type", "enabled"});
  if (j.contains("enabled")) {
    if (!j["enabled"].is_boolean()) ctx.Fail(path + ".enabled", "a boolean");
    c->SetEnabled(j["enabled"].get<bool>());
  }
}

// Visits a parent before its children. The callback must not add or remove children, since the
// loop is iterating over that list.
void ForEachObject(GameObject* o, const std::function<void(GameObject*)>& fn) {
  fn(o);
  for (const auto& c : o->children()) ForEachObject(c.get(), fn);
}

}  // namespace

// Applies only the keys that are present, so a template instance keeps the template's value for
// the rest.
void SceneLoader::ApplyObjectHeader(GameObject* o, const Json& j, LoadContext& ctx, const std::string& path) {
  if (j.contains("name")) {
    if (!j["name"].is_string()) ctx.Fail(path + ".name", "a string");
    o->SetName(j["name"].get<std::string>());
  }
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) ctx.Fail(path + ".tag", "a string");
    o->SetTag(j["tag"].get<std::string>());
  }
  if (j.contains("layer")) {
    const Json& l = j["layer"];
    int layer = -1;
    // A number has to be 0 to 31 and a string has to be a layer name the project knows; 32 or an
    // unknown name ends in Fail.
    if (l.is_number_integer() && JsonNumberFits(l, layer) && layer >= 0 && layer < 32) o->SetLayer(layer);
    else if (l.is_string() && ProjectSettings::Get().NameToLayer(l.get<std::string>()) >= 0)
      o->SetLayer(ProjectSettings::Get().NameToLayer(l.get<std::string>()));
    else ctx.Fail(path + ".layer", "a layer number 0-31 or a layer name from project.json (got " + detail::JsonValueText(l) + ")");
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) ctx.Fail(path + ".active", "a boolean");
    // The flag is written directly, as the object is still being built and nothing is to be
    // awakened. ForgetActivity has to follow, as it does wherever this class changes the flag or
    // the parent.
    o->activeSelf_ = j["active"].get<bool>();
    o->ForgetActivity();
  }
  Transform* t = o->transform();
  if (j.contains("position")) {
    Vec3 p = t->localPosition();
    FieldCodec<Vec3>::Load(p, j["position"], ctx, path + ".position");
    t->SetLocalPosition(p);
  }
  if (j.contains("rotation")) {
    const Json& r = j["rotation"];
    // A single number is a turn about Z in degrees, the usual case in 2D; otherwise the value is
    // read as Euler angles.
    if (r.is_number()) {
      float degrees = 0;
      FieldCodec<float>::Load(degrees, r, ctx, path + ".rotation");
      t->SetLocalRotation(Quat::AngleZ(degrees));
    } else {
      Vec3 e;
      FieldCodec<Vec3>::Load(e, r, ctx, path + ".rotation");
      t->SetLocalRotation(Quat::Euler(e));
    }
  }
  if (j.contains("scale")) {
    const Json& s = j["scale"];
    // A single number scales all axes alike: 2 gives (2, 2, 2).
    if (s.is_number()) {
      float v = 1;
      FieldCodec<float>::Load(v, s, ctx, path + ".scale");
      t->SetLocalScale({v, v, v});
    } else {
      Vec3 v = t->localScale();
      FieldCodec<Vec3>::Load(v, s, ctx, path + ".scale");
      t->SetLocalScale(v);
    }
  }
}

// Adds to whatever the object already carries, so an instance's list extends its template's
// components. Each entry is named by its index in errors, as in "objects[2].components[0].type".
void SceneLoader::AddComponents(GameObject* o, const Json& list, LoadContext& ctx, const std::string& path) {
  if (!list.is_array()) ctx.Fail(path, "an array of components");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    const Json& cj = list[i];
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      ctx.Fail(at, "a component object with a \"type\" string");
    const std::string type = cj["type"].get<std::string>();
    Component* c = nullptr;
    // An object has its Transform from the start, so an entry of this type sets fields on the
    // existing one instead of adding another.
    if (type == "Transform") {
      c = o->transform();
    } else {
      const TypeInfo* info = TypeInfo::Find(type);
      if (!info) ctx.Fail(at + ".type", "a known component type (\"" + type + "\" is none)");
      if (!info->create) ctx.Fail(at + ".type", "a component type that can be created (\"" + type + "\" is abstract)");
      c = o->AddComponent(info->create());
    }
    LoadComponentFields(c, cj, ctx, at);
  }
}

// Changes fields on components of the instance's root only, not on its children. It works on the
// clone, so the shared template keeps its values. A type the root lacks is an error and is not
// added. The enabled flag can be overridden too, since LoadComponentFields handles it.
void SceneLoader::ApplyOverrides(GameObject* o, const Json& overrides, LoadContext& ctx, const std::string& path) {
  if (!overrides.is_object()) ctx.Fail(path, "an object of component overrides by type name");
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string at = path + "." + it.key();
    const TypeInfo* info = TypeInfo::Find(it.key());
    Component* c = info ? o->GetComponentByType(*info) : nullptr;
    if (!c) ctx.Fail(at, "a component type the template's root carries (\"" + it.key() + "\" is not there)");
    if (!it.value().is_object()) ctx.Fail(at, "an object of field values");
    LoadComponentFields(c, it.value(), ctx, at);
  }
}

// The order matters: the template is cloned, then come overrides, the header keys, added
// components and added children, so the instance's own values replace the template's and its
// children follow the template's. Without a name key, an instance keeps the template root's name,
// with no "(Clone)" suffix.
std::unique_ptr<GameObject> SceneLoader::BuildObject(const Json& j, LoadContext& ctx, const std::string& path) {
  if (!j.is_object()) ctx.Fail(path, "an object");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(kHeaderKeys.begin(), kHeaderKeys.end(), it.key()) == kHeaderKeys.end())
      ctx.Fail(path + "." + it.key(), "one of the object keys (name, tag, layer, active, position, rotation, "
                                      "scale, components, children, template, overrides)");
  std::unique_ptr<GameObject> o;
  if (j.contains("template")) {
    if (!j["template"].is_string()) ctx.Fail(path + ".template", "a template name");
    const std::string name = j["template"].get<std::string>();
    std::shared_ptr<Template> t = Template::LoadAsset(name);
    if (!t) ctx.Fail(path + ".template", "the name of a template in content/templates (\"" + name + "\" is none)");
    o = CloneTree(t->root());
    o->isTemplate_ = false;
    // Inside a template file, BuildTemplate flags the finished tree again, nested instances
    // included.
    ForEachObject(o.get(), [](GameObject* g) { g->isTemplate_ = false; });
    if (j.contains("overrides")) ApplyOverrides(o.get(), j["overrides"], ctx, path + ".overrides");
  } else {
    o = std::make_unique<GameObject>("GameObject");
    // Fails instead of ignoring the key, because there is no template whose values could be
    // overridden.
    if (j.contains("overrides")) ctx.Fail(path + ".overrides", "overrides only on a template instance");
  }
  ApplyObjectHeader(o.get(), j, ctx, path);
  if (j.contains("components")) AddComponents(o.get(), j["components"], ctx, path + ".components");
  if (j.contains("children")) {
    const Json& ch = j["children"];
    if (!ch.is_array()) ctx.Fail(path + ".children", "an array of objects");
    for (size_t i = 0; i < ch.size(); ++i) {
      auto child = BuildObject(ch[i], ctx, path + ".children[" + std::to_string(i) + "]");
      child->parent_ = o.get();
      child->ForgetActivity();
      o->children_.push_back(std::move(child));
    }
  }
  return o;
}

std::vector<std::unique_ptr<GameObject>> SceneLoader::BuildScene(const Json& file, LoadContext& ctx) {
  if (!file.is_object()) ctx.Fail("", "a scene object {\"settings\": ..., \"objects\": [...]}");
  // The settings block is accepted here but not read; its contents are not checked.
  for (auto it = file.begin(); it != file.end(); ++it)
    if (it.key() != "settings" && it.key() != "objects") ctx.Fail(it.key(), "only \"settings\" and \"objects\"");
  std::vector<std::unique_ptr<GameObject>> roots;
  if (!file.contains("objects")) return roots;
  const Json& objs = file["objects"];
  if (!objs.is_array()) ctx.Fail("objects", "an array of objects");
  for (size_t i = 0; i < objs.size(); ++i) roots.push_back(BuildObject(objs[i], ctx, "objects[" + std::to_string(i) + "]"));
  std::vector<GameObject*> raw;
  for (auto& r : roots) raw.push_back(r.get());
  // Runs once, after all roots exist, so a field can refer to an object that comes later in the
  // file.
  ctx.ResolveReferences(raw);
  return roots;
}

std::unique_ptr<GameObject> SceneLoader::BuildTemplate(const Json& file, LoadContext& ctx) {
  auto root = BuildObject(file, ctx, "");
  ctx.ResolveReferences({root.get()});
  // The flag makes Instantiate take the root's local pose as the pose of a copy.
  ForEachObject(root.get(), [](GameObject* g) { g->isTemplate_ = true; });
  return root;
}

namespace {

// Copies one object without its children, active flag or component fields. Each object, transform
// and component is entered in ctx, so that the field pass can turn a reference to an original into
// one to its copy.
std::unique_ptr<GameObject> CloneStructure(const GameObject* src, GameObject* parent, CloneContext& ctx,
                                           std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto o = std::make_unique<GameObject>(src->name());
  ctx.Map(src, o.get());
  o->SetTag(src->tag());
  o->SetLayer(src->layer());
  Transform* t = o->transform();
  const Transform* st = src->transform();
  t->SetLocalPosition(st->localPosition());
  t->SetLocalRotation(st->localRotation());
  t->SetLocalScale(st->localScale());
  ctx.Map(st, t);
  for (const auto& c : src->components()) {
    // The new object already has its own Transform, whose pose was copied and mapped above; it is
    // left out of pairs, so no field pass runs on it.
    if (c.get() == st || c->destroyed()) continue;
    const TypeInfo& type = c->GetType();
    // A type that has no create function cannot be instantiated, and its component is left out of
    // the copy.
    if (!type.create) continue;
    std::unique_ptr<Component> copy = type.create();
    Component* raw = copy.get();
    ctx.Map(c.get(), raw);
    // Only raw pointers are kept; the copy's object takes ownership in the next step.
    pairs.emplace_back(c.get(), raw);
    o->AddComponent(std::move(copy));
    if (!c->enabled()) raw->SetEnabled(false);
  }
  return o;
}

// What a copy works in: the map from original to copy and the component pairs. Effects are copied
// many times a second, so the lists are kept for the next copy (one set per copy in progress, in
// case a field's copy makes a copy of its own).
struct CloneScratch {
  CloneContext ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
};

// Borrows a scratch set for the length of one copy. The set leaves the free list while in use, so
// a copy started inside another finds a different set or makes one; two nested copies leave two
// sets in the list afterwards.
class KeptScratch {
 public:
  KeptScratch() {
    std::vector<std::unique_ptr<CloneScratch>>& free = Free();
    if (free.empty()) {
      s_ = std::make_unique<CloneScratch>();
    } else {
      s_ = std::move(free.back());
      free.pop_back();
    }
  }
  ~KeptScratch() {
    // Cleared before going back, so the next copy finds no pointers from this one. Clearing a
    // vector keeps its capacity, which is what makes the reuse worthwhile. As this is a
    // destructor, the set also returns when a copy ends in an exception.
    s_->ctx.Clear();
    s_->pairs.clear();
    Free().push_back(std::move(s_));
  }
  KeptScratch(const KeptScratch&) = delete;
  KeptScratch& operator=(const KeptScratch&) = delete;
  CloneScratch* operator->() const { return s_.get(); }

 private:
  static std::vector<std::unique_ptr<CloneScratch>>& Free() {
    static std::vector<std::unique_ptr<CloneScratch>> free;
    return free;
  }
  std::unique_ptr<CloneScratch> s_;
};

}  // namespace

// Fields are copied only after the whole tree has been built. A component on the root may refer to
// a child that is created later, and in a single pass the map would not hold that child yet.
std::unique_ptr<GameObject> SceneLoader::CloneTree(const GameObject* original) {
  KeptScratch s;
  auto root = CloneObject(original, nullptr, s->ctx, s->pairs);
  for (auto& [src, dst] : s->pairs)
    for (const FieldInfo* f : src->GetType().AllFields()) f->copy(dst, src, s->ctx);
  return root;
}

// Recurses depth first and passes the same ctx and pairs down, so both cover the whole tree at the
// end. The top object gets a null parent, whatever the original's is.
std::unique_ptr<GameObject> SceneLoader::CloneObject(const GameObject* src, GameObject* parent, CloneContext& ctx,
                                                      std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto o = CloneStructure(src, parent, ctx, pairs);
  o->activeSelf_ = src->activeSelf();
  o->parent_ = parent;
  o->ForgetActivity();
  for (const auto& ch : src->children()) {
    // An object marked for destruction can still be in its parent's list; it is left out of the
    // copy with everything below it.
    if (ch->destroyed()) continue;
    o->children_.push_back(CloneObject(ch.get(), o.get(), ctx, pairs));
  }
  return o;
}

}  // namespace engine
