// Scenes, templates and the lookups game code uses to find objects.
// A scene owns its root objects. Templates are shared assets, loaded once per run as hidden object
// trees that belong to no scene; Instantiate deep-copies them (reflected fields included).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/gameobject.h"

namespace engine {

// Per-scene state of an engine module (the physics world, for instance).
class SceneExtension {
 public:
  virtual ~SceneExtension() = default;
};

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int buildIndex() const { return buildIndex_; }
  [[nodiscard]] bool isLoaded() const { return loaded_; }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // The scene file's own settings block ("settings": {...}), for modules that read it.
  [[nodiscard]] const Json& settings() const { return settings_; }

  template <class T> T* GetExtension() const {
    auto it = extensions_.find(std::type_index(typeid(T)));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T> T* SetExtension(std::unique_ptr<T> e) {
    T* p = e.get();
    extensions_[std::type_index(typeid(T))] = std::move(e);
    return p;
  }

  // Creates an empty active object at the root (or under `parent`).
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);

 private:
  friend class World;
  friend class GameObject;
  friend class SceneLoader;
  friend GameObject* Instantiate(const GameObject*, const struct InstantiateParams&);
  friend void DontDestroyOnLoad(GameObject*);
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  Json settings_ = Json::object();
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
};

// A template: an object tree made in content, instantiated as "<name>(Clone)".
class Template {
 public:
  static constexpr const char* kAssetKind = "template";
  Template(std::string name, std::unique_ptr<GameObject> root);
  ~Template();
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] GameObject* root() const { return root_.get(); }
  static std::shared_ptr<Template> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);

 private:
  std::string name_;
  std::unique_ptr<GameObject> root_;
};

struct InstantiateParams {
  std::optional<Vec3> position;   // world position; the original's local position otherwise
  std::optional<Quat> rotation;   // world rotation; the original's otherwise
  GameObject* parent = nullptr;   // parent of the copy; the active scene's root otherwise
  bool worldPositionStays = false;  // with a parent and no position: keep the original's local pose
  std::optional<bool> active;     // the original's active flag otherwise
  std::optional<std::string> name;  // "<original>(Clone)" otherwise
};

// Deep-copies an object (or a template's tree). Awake runs inside this call for an active copy.
GameObject* Instantiate(const GameObject* original, const InstantiateParams& params = {});
GameObject* Instantiate(const Template* t, const InstantiateParams& params = {});
inline GameObject* Instantiate(const AssetRef<Template>& t, const InstantiateParams& params = {}) {
  return Instantiate(t.Get(), params);
}
// Copies the object and returns the copy's component of type T (the original's own component).
template <class T> T* InstantiateComponent(const T* original, const InstantiateParams& params = {}) {
  if (!original) return nullptr;
  GameObject* copy = Instantiate(original->gameObject(), params);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

// Marks an object or a component for destruction at the end of the current phase, or after
// `delay` scaled seconds. Destroying twice is harmless; children go with their parent.
void Destroy(Object* o, float delay = 0);
inline void Destroy(GameObject* o, float delay = 0) { Destroy(static_cast<Object*>(o), delay); }
inline void Destroy(Component* c, float delay = 0) { Destroy(static_cast<Object*>(c), delay); }
// Moves a root object (and its tree) into the scene that survives loads.
void DontDestroyOnLoad(GameObject* o);

// --- lookups. Tag and name lookups see active objects only; all results are in creation order.
GameObject* FindWithTag(const std::string& tag);
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
// A name: the first active object of that name in creation order, whatever its depth; or a path
// "a/b" from a root object.
GameObject* FindObjectByName(const std::string& nameOrPath);
std::vector<Component*> FindComponentsOfType(const TypeInfo* type, bool includeInactive);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T> T* FindObjectOfType(bool includeInactive = false);

// --- scene loading
class AsyncOperation {
 public:
  [[nodiscard]] bool isDone() const { return done_; }
  [[nodiscard]] float progress() const { return done_ ? 1.0f : progress_; }
  // While false, a finished load waits before it replaces the current scene.
  bool allowSceneActivation = true;
  std::function<void()> completed;

 private:
  friend class World;
  bool done_ = false;
  float progress_ = 0;
};

enum class StartupPhase { BeforeSceneLoad, AfterSceneLoad };

class SceneManager {
 public:
  // Takes effect at the end of the current frame.
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  // Loads over the following frame(s); the returned operation reports progress and completion.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  [[nodiscard]] static Scene* GetActiveScene();
  [[nodiscard]] static int sceneCountInBuildSettings();
  [[nodiscard]] static std::string GetSceneNameByBuildIndex(int i);
  [[nodiscard]] static int GetBuildIndexByName(const std::string& name);
  // A scene file of that name under content/scenes ("build", the build order, is none).
  [[nodiscard]] static bool SceneExists(const std::string& name);
  // The names of every scene file, sorted.
  [[nodiscard]] static std::vector<std::string> SceneNames();
  // Throws ContentError, naming scenes/build.json and the entry, when the build order is not a list
  // of names or names a scene that does not exist: a game that would stop at its first scene change
  // stops at its start instead.
  static void CheckBuildOrder();
  // Raised after a scene finished loading (objects awake, before their Start).
  static inline Event<Scene*> sceneLoaded;
  static inline Event<Scene*> sceneUnloaded;

  // Start-up hooks run once per run, before and after the first scene load.
  static void RegisterStartupHook(StartupPhase phase, std::function<void()> fn, const char* name);
};

#define VEL_STARTUP_HOOK(Phase, Fn)                                                      \
  [[maybe_unused]] static const bool VEL_CONCAT(velStartupHook_, __COUNTER__) = [] {     \
    ::engine::SceneManager::RegisterStartupHook(::engine::StartupPhase::Phase, Fn, #Fn); \
    return true;                                                                         \
  }()

namespace detail {
// Every component of the loaded scenes in creation order; entries of components destroyed during
// the current phase read nullptr.
const std::vector<Component*>& SceneComponents();
template <class T> T* FoundAs(Component* c, bool includeInactive) {
  if (!c || c->destroyed()) return nullptr;
  T* t;
  if constexpr (RegisteredComponent<T>) t = c->typeInfo().IsA(TypeOf<T>()) ? DownCast<T>(c) : nullptr;
  else t = dynamic_cast<T*>(c);
  return t && (includeInactive || c->isActiveAndEnabled()) ? t : nullptr;
}
}  // namespace detail

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (Component* c : detail::SceneComponents())
    if (T* t = detail::FoundAs<T>(c, includeInactive)) out.push_back(t);
  return out;
}
template <class T> T* FindObjectOfType(bool includeInactive) {
  for (Component* c : detail::SceneComponents())
    if (T* t = detail::FoundAs<T>(c, includeInactive)) return t;
  return nullptr;
}

}  // namespace engine
