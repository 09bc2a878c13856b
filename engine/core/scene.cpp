/*
 * Creates, copies, moves and finds game objects, and answers questions about scene files and the
 * build order. The functions reach live scenes, tags and components through World::Get(), and
 * files through Content. A new object, whether empty or copied, is first linked into its tree and
 * scene, then reported to World, and only then awakened, so its Awake finds it in place. Scene
 * loads are only requested here; World carries them out. The template cache and the build order
 * are kept in function statics that fill on first use.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Objects go first, so component destructors can still reach the scene's extensions. Left to the
  // implicit member destruction, extensions_ would go before roots_, because it is declared after
  // it.
  roots_.clear();
  extensions_.clear();
}

// With a parent, the object joins the parent's scene, even if that is not this one. The owning
// pointer moves into the tree; the returned pointer does not own the object and stays valid across
// that move. AwakeIfActive comes last, so code run from Awake can already find the object's parent
// and scene.
GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
  auto o = std::make_unique<GameObject>(name);
  GameObject* raw = o.get();
  if (parent) {
    raw->parent_ = parent;
    raw->ForgetActivity();
    raw->SetSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(o));
  } else {
    raw->SetSceneRecursive(this);
    roots_.push_back(std::move(o));
  }
  World::Get().OnObjectCreated(raw);
  World::Get().AwakeIfActive(raw);
  return raw;
}

// ------------------------------------------------------------------ templates

namespace {
// Maps a template name to its shared tree. The loader returns null when the file does not exist. A
// template file that itself uses a template calls Load again from inside this loader, through
// BuildObject.
AssetCache<Template>& Templates() {
  // Never destroyed: a template's components must not run their destructors after the engine's
  // other statics are gone at exit.
  static auto& cache = *new AssetCache<Template>([](const std::string& name) -> std::shared_ptr<Template> {
    const std::string rel = "templates/" + name + ".json";
    if (!Content::Exists(rel)) return nullptr;
    LoadContext ctx(Content::PathOf(rel));
    Json j = Content::ReadJson(rel);
    auto root = SceneLoader::BuildTemplate(j, ctx);
    // A name in the file wins over the asset name, so the root's name can differ from the
    // template's.
    if (!j.contains("name")) root->SetName(name);
    return std::make_shared<Template>(name, std::move(root));
  });
  return cache;
}
}  // namespace

Template::Template(std::string name, std::unique_ptr<GameObject> root) : name_(std::move(name)), root_(std::move(root)) {}
Template::~Template() = default;
std::shared_ptr<Template> Template::LoadAsset(const std::string& name) { return Templates().Load(name); }
bool Template::IsLoading(const std::string& name) { return Templates().IsLoading(name); }

// ------------------------------------------------------------------ instantiate

GameObject* Instantiate(const GameObject* original, const InstantiateParams& p) {
  if (!original) return nullptr;
  // A parent decides the scene; the active scene matters only for a copy without one.
  Scene* scene = p.parent ? p.parent->scene() : World::Get().activeScene();
  if (!scene) {
    Log::Error("Instantiate: there is no active scene to put \"" + original->name() + "\" in");
    return nullptr;
  }
  // The clone belongs to no scene and has not been awakened, so name, active flag, parent and pose
  // can all be settled before any of its components run.
  std::unique_ptr<GameObject> copy = SceneLoader::CloneTree(original);
  GameObject* raw = copy.get();
  raw->SetName(p.name ? *p.name : original->name() + "(Clone)");
  // Set before AwakeIfActive, so a copy made with active = false is not awakened by this call,
  // even from an active original.
  if (p.active) raw->activeSelf_ = *p.active;
  raw->ForgetActivity();
  // The copy's pose: the original's world pose unless a position or rotation is given.
  const Transform* ot = original->transform();
  // A template's root is in no scene, so its local pose is used directly as the pose to copy.
  const bool fromTemplate = original->isTemplate();
  const Vec3 srcPos = fromTemplate ? ot->localPosition() : ot->position();
  const Quat srcRot = fromTemplate ? ot->localRotation() : ot->rotation();
  if (p.parent) {
    raw->parent_ = p.parent;
    raw->ForgetActivity();
    raw->SetSceneRecursive(scene);
    p.parent->children_.push_back(std::move(copy));
  } else {
    raw->SetSceneRecursive(scene);
    scene->roots_.push_back(std::move(copy));
  }
  Transform* t = raw->transform();
  // Set after linking, since a world position depends on the parent. Take an original at world x 5
  // with no parent, copied under an unrotated, unscaled parent at x 10. By default the copy stays
  // at world 5, which is local -5. With worldPositionStays it keeps the cloned local 5 and lands
  // at world 15. Without a parent the flag has no effect.
  if (p.position) t->SetPosition(*p.position);
  else if (!(p.parent && p.worldPositionStays)) t->SetPosition(srcPos);
  if (p.rotation) t->SetRotation(*p.rotation);
  else if (!(p.parent && p.worldPositionStays)) t->SetRotation(srcRot);
  World::Get().OnObjectCreated(raw);
  World::Get().AwakeIfActive(raw);
  return raw;
}

GameObject* Instantiate(const Template* t, const InstantiateParams& p) {
  if (!t) return nullptr;
  InstantiateParams q = p;
  // Uses the asset name, not the root's, which the template file may have set to something else.
  if (!q.name) q.name = t->name() + "(Clone)";
  return Instantiate(t->root(), q);
}

void Destroy(Object* o, float delay) {
  if (o) World::Get().MarkDestroy(o, delay);
}

void DontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  // Given a child, this moves the whole tree it belongs to, because only roots are owned by a
  // scene directly.
  GameObject* root = o->root();
  Scene* persistent = World::Get().persistentScene();
  Scene* from = root->scene();
  if (!from || from == persistent) return;
  for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it)
    if (it->get() == root) {
      persistent->roots_.push_back(std::move(*it));
      // The erase invalidates the iterator, so the loop has to end here. The object itself does
      // not move in memory, and root stays valid.
      from->roots_.erase(it);
      root->SetSceneRecursive(persistent);
      return;
    }
}

// ------------------------------------------------------------------ lookups

GameObject* FindWithTag(const std::string& tag) {
  for (GameObject* o : World::Get().ObjectsWithTag(tag))
    if (!o->destroyed() && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* o : World::Get().ObjectsWithTag(tag))
    if (!o->destroyed() && o->activeInHierarchy()) out.push_back(o);
  return out;
}

namespace {
// The earliest-created active object of that name in the trees of `list`, or `best` when none is
// earlier. Instance ids are the creation order, so a child made before its parent's later sibling
// wins over that sibling however deep it sits.
GameObject* EarliestActiveByName(const std::vector<std::unique_ptr<GameObject>>& list, const std::string& n,
                                 GameObject* best) {
  for (const auto& o : list) {
    // Skipping an inactive object skips its whole subtree. As the walk starts at the roots,
    // whatever it reaches is active in the hierarchy, and testing activeSelf is enough.
    if (o->destroyed() || !o->activeSelf()) continue;
    // The walk cannot stop at the first hit: if root A (id 10) has a child X (id 12) and a later
    // root X has id 11, the child is met first but the root wins.
    if (o->name() == n && (!best || o->GetInstanceID() < best->GetInstanceID())) best = o.get();
    best = EarliestActiveByName(o->children(), n, best);
  }
  return best;
}
}  // namespace

GameObject* FindObjectByName(const std::string& nameOrPath) {
  World& w = World::Get();
  const size_t slash = nameOrPath.find('/');
  GameObject* best = nullptr;
  // For a plain name, best carries over from the active scene to the persistent one, so the lower
  // id wins across both. A path instead returns its first match, with the active scene searched
  // first.
  for (Scene* s : {w.activeScene(), w.persistentScene()}) {
    if (!s) continue;
    if (slash != std::string::npos) {
      // "a/b/c" looks for "b/c" under each active root named "a", so a second root of that name is
      // still tried when the first has no such child.
      for (const auto& r : s->roots())
        if (r->name() == nameOrPath.substr(0, slash) && r->activeInHierarchy())
          if (GameObject* f = r->FindChild(nameOrPath.substr(slash + 1)); f && f->activeInHierarchy()) return f;
      continue;
    }
    best = EarliestActiveByName(s->roots(), nameOrPath, best);
  }
  return best;
}

const std::vector<Component*>& detail::SceneComponents() { return World::Get().AllComponents(); }

std::vector<Component*> FindComponentsOfType(const TypeInfo* type, bool includeInactive) {
  std::vector<Component*> out;
  for (Component* c : World::Get().AllComponents()) {
    if (!c || c->destroyed()) continue;  // a component destroyed earlier in this phase
    // A null type matches every component.
    if (type && !c->typeInfo().IsA(*type)) continue;
    if (!includeInactive && !c->isActiveAndEnabled()) continue;
    out.push_back(c);
  }
  return out;
}

// ------------------------------------------------------------------ scene manager

namespace {
constexpr const char* kBuildOrderName = "build";
constexpr const char* kBuildOrderFile = "scenes/build.json";

// Read once per content folder: a game (or a test) that points the content elsewhere gets that
// folder's own build order, not the first one read.
std::vector<std::string>& BuildOrder() {
  static std::vector<std::string> order;
  static std::string loadedFrom;
  static bool loaded = false;
  if (!loaded || loadedFrom != Content::Root()) {
    // Set before the read, so a file that fails to load is reported once and leaves an empty
    // order, rather than being read again on each call.
    loaded = true;
    loadedFrom = Content::Root();
    order.clear();
    try {
      if (Content::Exists(kBuildOrderFile)) {
        Json j = Content::ReadJson(kBuildOrderFile);
        // Entries that are not strings are dropped and the later ones move up: ["a", 5, "b"] puts
        // "b" at index 1. CheckBuildOrder rejects such a list.
        if (j.is_array())
          for (auto& e : j)
            if (e.is_string()) order.push_back(e.get<std::string>());
      }
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  }
  return order;
}
}  // namespace

void SceneManager::LoadScene(const std::string& name) { World::Get().RequestLoad(name, nullptr); }

void SceneManager::LoadScene(int buildIndex) {
  const std::string n = GetSceneNameByBuildIndex(buildIndex);
  if (n.empty()) {
    Log::Error("LoadScene: no scene at build index " + std::to_string(buildIndex));
    return;
  }
  LoadScene(n);
}

// The caller and World share one operation object, through which World reports progress and
// completion.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  World::Get().RequestLoad(name, op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return LoadSceneAsync(GetSceneNameByBuildIndex(buildIndex));
}

Scene* SceneManager::GetActiveScene() { return World::Get().activeScene(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(BuildOrder().size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int i) {
  const auto& o = BuildOrder();
  return i >= 0 && i < static_cast<int>(o.size()) ? o[i] : std::string();
}

// Returns the first index when a name is listed twice, and -1 when it is not listed.
int SceneManager::GetBuildIndexByName(const std::string& name) {
  const auto& o = BuildOrder();
  for (size_t i = 0; i < o.size(); ++i)
    if (o[i] == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::SceneExists(const std::string& name) {
  // Refusing ".." keeps a name from leading out of the scenes folder. A name with a subfolder,
  // such as "a/b", is accepted, though SceneNames lists only the top level.
  return !name.empty() && name != kBuildOrderName && name.find("..") == std::string::npos &&
         Content::Exists("scenes/" + name + ".json");
}

std::vector<std::string> SceneManager::SceneNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code overload, a missing folder gives an empty list instead of an exception.
  // Directory order is unspecified, hence the sort below.
  for (const auto& entry : fs::directory_iterator(Content::PathOf("scenes"), ec)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".json" || !entry.is_regular_file(ec)) continue;
    if (const std::string name = p.stem().string(); name != kBuildOrderName) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SceneManager::CheckBuildOrder() {
  if (!Content::Exists(kBuildOrderFile)) return;
  // Reads the file itself instead of using BuildOrder(), which drops bad entries and only logs
  // read errors; here they have to reach the caller.
  const Json order = Content::ReadJson(kBuildOrderFile);
  const std::string file = Content::PathOf(kBuildOrderFile);
  if (!order.is_array()) throw ContentError(file, "", "a list of scene names");
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string at = '[' + std::to_string(i) + ']';
    if (!order[i].is_string()) throw ContentError(file, at, "a scene name (got " + detail::JsonValueText(order[i]) + ")");
    const std::string name = order[i].get<std::string>();
    if (!SceneExists(name))
      throw ContentError(file, at, "the name of a scene in scenes/ (there is no scene named \"" + name + "\")");
  }
}

// VEL_STARTUP_HOOK calls this during static initialization, so World::Get() has to work that
// early.
void SceneManager::RegisterStartupHook(StartupPhase phase, std::function<void()> fn, const char* name) {
  World::Get().RegisterStartupHook(phase, std::move(fn), name);
}

}  // namespace engine
