#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace engine {

struct World::RoutineEntry {
  uint64_t id;
  Ref<Component> owner;
  const Component* ownerRaw;
  const GameObject* ownerObject;
  Routine::Handle handle;
  bool stopped = false;
  bool running = false;  // inside resume: its frame must not be destroyed now
};

struct World::InvokeEntry {
  Ref<Component> owner;
  const Component* ownerRaw;
  std::string method;
  double due;
  float repeat;
  bool cancelled = false;
};

namespace {
template <class Fn>
void ForEachInTree(GameObject* o, Fn&& fn) {
  fn(o);
  for (size_t i = 0; i < o->children().size(); ++i) ForEachInTree(o->children()[i].get(), fn);
}
}  // namespace

World& World::Get() {
  static World w;
  return w;
}

World::World() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) { persistent_->loaded_ = true; }

void World::AddSystem(std::unique_ptr<EngineSystem> s) { systems_.push_back(std::move(s)); }

// ------------------------------------------------------------------ creation and activation

void World::OnObjectCreated(GameObject* root) {
  ForEachInTree(root, [this](GameObject* o) {
    auto& list = tagIndex_[o->tag()];
    auto pos = std::upper_bound(list.begin(), list.end(), o, [](GameObject* a, GameObject* b) {
      return a->GetInstanceID() < b->GetInstanceID();
    });
    list.insert(pos, o);
    for (const auto& c : o->components()) components_.push_back(c.get());
  });
}

void World::OnComponentAdded(Component* c) {
  components_.push_back(c);
  GameObject* o = c->gameObject();
  if (!o->activeInHierarchy()) return;
  c->awoken_ = true;
  c->Awake();
  if (c->enabled_ && !c->enableCalled_ && !c->destroyed_ && o->activeInHierarchy()) {
    c->enableCalled_ = true;
    c->OnEnable();
  }
  if (!c->started_) pendingStart_.push_back(c);
}

void World::AwakeIfActive(GameObject* root) {
  if (!root->activeInHierarchy()) return;
  ActivationChanged(root, false);
}

void World::ActivationChanged(GameObject* root, bool wasActive) {
  const bool nowActive = root->activeInHierarchy();
  if (nowActive == wasActive) return;
  if (nowActive) {
    // Depth first; per component Awake (once) then OnEnable. Hooks may change the tree, so index.
    std::function<void(GameObject*)> enable = [&](GameObject* o) {
      if (!o->activeInHierarchy() || o->destroyed()) return;
      for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->destroyed_ || !o->activeInHierarchy()) continue;
        if (!c->awoken_) {
          c->awoken_ = true;
          c->Awake();
        }
        if (c->enabled_ && !c->enableCalled_ && !c->destroyed_ && o->activeInHierarchy()) {
          c->enableCalled_ = true;
          c->OnEnable();
        }
        if (!c->started_ && std::find(pendingStart_.begin(), pendingStart_.end(), c) == pendingStart_.end())
          pendingStart_.push_back(c);
      }
      for (size_t i = 0; i < o->children().size(); ++i) enable(o->children()[i].get());
    };
    enable(root);
  } else {
    ForEachInTree(root, [this](GameObject* o) {
      for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->enableCalled_) {
          c->enableCalled_ = false;
          c->OnDisable();
        }
      }
      StopRoutinesOfObject(o);
    });
  }
}

void World::ComponentEnabledChanged(Component* c) {
  GameObject* o = c->gameObject();
  if (!o->activeInHierarchy() || c->destroyed_) return;
  if (c->enabled_) {
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (!c->enableCalled_) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
    if (!c->started_ && std::find(pendingStart_.begin(), pendingStart_.end(), c) == pendingStart_.end())
      pendingStart_.push_back(c);
  } else if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
}

void World::TagChanged(GameObject* o, const std::string& oldTag) {
  if (o->isTemplate()) return;
  auto it = tagIndex_.find(oldTag);
  if (it != tagIndex_.end()) std::erase(it->second, o);
  auto& list = tagIndex_[o->tag()];
  auto pos = std::upper_bound(list.begin(), list.end(), o, [](GameObject* a, GameObject* b) {
    return a->GetInstanceID() < b->GetInstanceID();
  });
  list.insert(pos, o);
}

const std::vector<GameObject*>& World::ObjectsWithTag(const std::string& tag) const {
  static const std::vector<GameObject*> empty;
  auto it = tagIndex_.find(tag);
  return it == tagIndex_.end() ? empty : it->second;
}

void World::RunPendingStarts() {
  // Starts may create more components; keep going until none that can start is left.
  for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    std::sort(batch.begin(), batch.end(),
              [](Component* a, Component* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    bool ranAny = false;
    for (Component* c : batch) {
      if (c->destroyed_ || c->started_) continue;
      if (!c->isActiveAndEnabled()) {
        pendingStart_.push_back(c);  // waits for its activation
        continue;
      }
      c->started_ = true;
      ranAny = true;
      c->Start();
    }
    if (!ranAny) break;
  }
}

// ------------------------------------------------------------------ destruction

void World::MarkDestroy(Object* o, float delay) {
  if (delay > 0) {
    delayedDestroys_.push_back({o->RegistrySlot(), o->RegistryGeneration(), Time::timeAsDouble() + delay});
    return;
  }
  // Keep the handle, not the pointer: a parent's destruction may free a queued child first.
  delayedDestroys_.push_back({o->RegistrySlot(), o->RegistryGeneration(), -1});
}

void World::FlushDestroys() {
  for (int guard = 0; guard < 64; ++guard) {
    std::vector<Object*> due;
    const double now = Time::timeAsDouble();
    std::vector<DelayedDestroy> keep;
    for (const auto& d : delayedDestroys_) {
      if (d.at < 0 || d.at <= now) {
        if (Object* o = Object::Resolve(d.slot, d.generation)) {
          if (std::find(due.begin(), due.end(), o) == due.end()) due.push_back(o);
        }
      } else {
        keep.push_back(d);
      }
    }
    delayedDestroys_.swap(keep);
    if (due.empty()) break;
    // Resolve again before each destruction: destroying one may have freed another.
    std::vector<std::pair<uint32_t, uint32_t>> handles;
    for (Object* o : due) handles.emplace_back(o->RegistrySlot(), o->RegistryGeneration());
    for (auto [slot, gen] : handles)
      if (Object* o = Object::Resolve(slot, gen)) DestroyNow(o);
  }
  if (componentsDirty_) {
    std::erase(components_, nullptr);
    componentsDirty_ = false;
  }
  // Finished or stopped routines whose frames can go now.
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
    if (!r->stopped || r->running) return false;
    if (r->handle) r->handle.destroy();
    return true;
  });
}

void World::DestroyNow(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) DestroyObjectTree(g);
  else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponent(c);
}

void World::DestroyObjectTree(GameObject* root) {
  if (root->destroyed_) return;
  if (root->isTemplate()) {
    Log::Error("cannot destroy the template object \"" + root->name() + "\"");
    return;
  }
  ForEachInTree(root, [](GameObject* o) { o->destroyed_ = true; });
  ForEachInTree(root, [this](GameObject* o) {
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      if (c->awoken_ && !c->destroyed_) c->OnDestroy();
      c->destroyed_ = true;
      CancelInvoke(c, nullptr);
    }
    StopRoutinesOfObject(o);
    RemoveFromIndexes(o);
  });
  // Free it: out of the parent's children or the scene's roots.
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == root) {
        std::unique_ptr<GameObject> doomed = std::move(*it);
        v.erase(it);
        return;
      }
  };
  if (root->parent()) take(root->parent()->children_);
  else if (root->scene()) take(root->scene()->roots_);
}

void World::DestroyComponent(Component* c) {
  if (c->destroyed_) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("a Transform cannot be destroyed on its own; destroy its object");
    return;
  }
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  CancelInvoke(c, nullptr);
  StopRoutinesOf(c);
  for (auto& p : components_)
    if (p == c) p = nullptr;
  componentsDirty_ = true;
  std::erase(pendingStart_, c);
  GameObject* o = c->gameObject();
  for (auto it = o->components_.begin(); it != o->components_.end(); ++it)
    if (it->get() == c) {
      std::unique_ptr<Component> doomed = std::move(*it);
      o->components_.erase(it);
      o->RecomputeHooks();
      break;
    }
}

void World::RemoveFromIndexes(GameObject* o) {
  auto it = tagIndex_.find(o->tag());
  if (it != tagIndex_.end()) std::erase(it->second, o);
  for (const auto& c : o->components()) {
    for (auto& p : components_)
      if (p == c.get()) p = nullptr;
    std::erase(pendingStart_, c.get());
  }
  componentsDirty_ = true;
}

// ------------------------------------------------------------------ routines

RoutineHandle World::StartRoutine(Component* owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return {};
  if (!owner || owner->destroyed_ || !owner->gameObject()->activeInHierarchy()) {
    Log::Warning("a routine cannot start on an inactive or destroyed object; it does not run");
    h.destroy();
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = ++nextRoutineId_;
  e->owner = owner;
  e->ownerRaw = owner;
  e->ownerObject = owner->gameObject();
  e->handle = h;
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  // Runs synchronously up to its first wait.
  ResumeOne(*raw);
  return raw->stopped ? RoutineHandle{} : RoutineHandle{raw->id};
}

bool World::ResumeOne(RoutineEntry& r) {
  r.running = true;
  r.handle.resume();
  r.running = false;
  if (r.handle.done()) {
    r.stopped = true;
    return true;
  }
  return false;
}

void World::StopRoutine(RoutineHandle h) {
  for (auto& r : routines_)
    if (r->id == h.id) r->stopped = true;
}

void World::StopRoutinesOf(const Component* owner) {
  for (auto& r : routines_)
    if (r->ownerRaw == owner) r->stopped = true;
}

void World::StopRoutinesOfObject(const GameObject* o) {
  for (auto& r : routines_)
    if (r->ownerObject == o) r->stopped = true;
}

bool World::IsRoutineRunning(RoutineHandle h) const {
  for (const auto& r : routines_)
    if (r->id == h.id) return !r->stopped;
  return false;
}

void World::ResumeRoutines(WaitKind phase) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry* r = routines_[i].get();
    if (r->stopped || r->running) continue;
    if (!r->owner) {
      r->stopped = true;
      continue;
    }
    const WaitState& w = r->handle.promise().wait;
    bool due = false;
    if (phase == WaitKind::FixedStep) {
      due = w.kind == WaitKind::FixedStep && Time::fixedStepCount() > w.frame;
    } else if (phase == WaitKind::EndOfFrame) {
      due = w.kind == WaitKind::EndOfFrame;
    } else {
      const bool later = Time::frameCount() > w.startFrame;
      switch (w.kind) {
        case WaitKind::ScaledSeconds: due = later && Time::timeAsDouble() >= w.until; break;
        case WaitKind::RealSeconds: due = later && Time::unscaledTimeAsDouble() >= w.until; break;
        case WaitKind::Frames: due = Time::frameCount() >= w.frame; break;
        case WaitKind::Until: due = later && (!w.predicate || w.predicate()); break;
        case WaitKind::None: due = true; break;
        default: break;
      }
    }
    if (due) ResumeOne(*r);
  }
}

// ------------------------------------------------------------------ delayed calls

void World::Invoke(Component* owner, const std::string& method, float delay, float repeat) {
  auto e = std::make_unique<InvokeEntry>();
  e->owner = owner;
  e->ownerRaw = owner;
  e->method = method;
  e->due = Time::timeAsDouble() + std::max(0.0f, delay);
  e->repeat = repeat;
  invokes_.push_back(std::move(e));
}

void World::CancelInvoke(const Component* owner, const std::string* method) {
  for (auto& e : invokes_)
    if (e->ownerRaw == owner && (!method || e->method == *method)) e->cancelled = true;
}

bool World::IsInvoking(const Component* owner, const std::string& method) const {
  for (const auto& e : invokes_)
    if (!e->cancelled && e->ownerRaw == owner && e->method == method && e->owner) return true;
  return false;
}

void World::RunInvokes() {
  const double now = Time::timeAsDouble();
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
    InvokeEntry* e = invokes_[i].get();
    if (e->cancelled || now < e->due) continue;
    Component* c = e->owner.Get();
    if (!c || c->destroyed_) {
      e->cancelled = true;
      continue;
    }
    if (e->repeat > 0) e->due += e->repeat;
    else e->cancelled = true;
    const std::string method = e->method;  // the call may add entries and move the vector
    c->CallMethod(method);
  }
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeEntry>& e) { return e->cancelled; });
}

// ------------------------------------------------------------------ the frame

void World::FixedStep() {
  Time::BeginFixedStep();
  RunPendingStarts();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
  }
  ResumeRoutines(WaitKind::FixedStep);
  FlushDestroys();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
  FlushDestroys();
  Time::EndFixedStep();
}

void World::Frame(float realDelta) {
  Time::BeginFrame(realDelta);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameBegin();
  RunPendingStarts();

  fixedAccumulator_ += Time::deltaTime();
  const double step = Time::fixedDeltaTime();
  int steps = 0;
  const int maxSteps = ProjectSettings::Get().maxFixedStepsPerFrame;
  while (fixedAccumulator_ + 1e-9 >= step && steps < maxSteps) {
    FixedStep();
    fixedAccumulator_ -= step;
    ++steps;
  }
  if (steps == maxSteps && fixedAccumulator_ >= step) fixedAccumulator_ = 0;  // drop a backlog

  RunPendingStarts();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
  }
  ResumeRoutines(WaitKind::None);
  RunInvokes();
  FlushDestroys();

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate();
  FlushDestroys();

  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame();
  FlushDestroys();

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  EndFrame();
}

void World::EndFrame() {
  ResumeRoutines(WaitKind::EndOfFrame);
  FlushDestroys();
  ApplyPendingLoad();
}

void World::RaiseApplicationFocus(bool focused) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
  }
}

// ------------------------------------------------------------------ scenes

Scene* World::CreateScene(const std::string& name) {
  if (!startupRan_) RunStartupHooks(StartupPhase::BeforeSceneLoad);
  UnloadScene(active_);
  active_ = std::make_unique<Scene>(name, SceneManager::GetBuildIndexByName(name));
  active_->loaded_ = true;
  for (auto& s : systems_) s->SceneLoaded(active_.get());
  if (!startupRan_) {
    startupRan_ = true;
    RunStartupHooks(StartupPhase::AfterSceneLoad);
  }
  return active_.get();
}

Scene* World::LoadSceneNow(const std::string& name) {
  if (!SceneManager::SceneExists(name)) throw std::runtime_error("there is no scene named \"" + name + "\" in content/scenes");
  const std::string rel = "scenes/" + name + ".json";
  Json j = Content::ReadJson(rel);
  const bool first = !startupRan_;
  if (first) RunStartupHooks(StartupPhase::BeforeSceneLoad);
  // Everything is built before the old scene goes, so a broken file leaves the game as it was.
  LoadContext ctx(Content::PathOf(rel));
  std::vector<std::unique_ptr<GameObject>> roots = SceneLoader::BuildScene(j, ctx);

  UnloadScene(active_);
  active_ = std::make_unique<Scene>(name, SceneManager::GetBuildIndexByName(name));
  if (j.contains("settings")) active_->settings_ = j["settings"];
  for (auto& s : systems_) s->SceneLoaded(active_.get());
  std::vector<GameObject*> raw;
  for (auto& r : roots) {
    r->SetSceneRecursive(active_.get());
    raw.push_back(r.get());
    active_->roots_.push_back(std::move(r));
  }
  for (GameObject* r : raw) OnObjectCreated(r);
  for (GameObject* r : raw)
    if (!r->destroyed()) AwakeIfActive(r);
  active_->loaded_ = true;
  GameEvents::Emit("scene_load", {{"scene", name}});
  if (first) {
    startupRan_ = true;
    RunStartupHooks(StartupPhase::AfterSceneLoad);
  }
  SceneManager::sceneLoaded.Raise(active_.get());
  return active_.get();
}

void World::UnloadScene(std::unique_ptr<Scene>& s) {
  if (!s) return;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneUnloading(s.get());
  SceneManager::sceneUnloaded.Raise(s.get());
  std::vector<GameObject*> roots;
  for (auto& r : s->roots_) roots.push_back(r.get());
  for (GameObject* r : roots) DestroyObjectTree(r);
  FlushDestroys();
  s.reset();
}

void World::RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op) {
  if (!SceneManager::SceneExists(name)) {
    Log::Error("LoadScene: there is no scene named \"" + name + "\"");
    return;
  }
  pendingLoad_ = name;
  pendingOp_ = std::move(op);
  pendingLoadDelayFrames_ = pendingOp_ ? 1 : 0;
  if (pendingOp_) pendingOp_->progress_ = 0.1f;
}

void World::ApplyPendingLoad() {
  if (pendingLoad_.empty()) return;
  if (pendingOp_) {
    if (pendingLoadDelayFrames_ > 0) {
      --pendingLoadDelayFrames_;
      pendingOp_->progress_ = 0.9f;
      return;
    }
    if (!pendingOp_->allowSceneActivation) {
      pendingOp_->progress_ = 0.9f;
      return;
    }
  }
  const std::string name = std::move(pendingLoad_);
  pendingLoad_.clear();
  auto op = std::move(pendingOp_);
  pendingOp_.reset();
  try {
    LoadSceneNow(name);
  } catch (const std::exception& e) {
    Log::Error(std::string("the scene \"") + name + "\" failed to load: " + e.what());
    return;
  }
  if (op) {
    op->done_ = true;
    op->progress_ = 1;
    if (op->completed) op->completed();
  }
}

// ------------------------------------------------------------------ start-up hooks and reset

void World::RegisterStartupHook(StartupPhase phase, std::function<void()> fn, const char* name) {
  hooks_.push_back({phase, std::move(fn), name});
}

void World::RunStartupHooks(StartupPhase phase) {
  for (auto& h : hooks_)
    if (h.phase == phase) h.fn();
}

void World::Reset() {
  UnloadScene(active_);
  if (persistent_) {
    std::vector<GameObject*> roots;
    for (auto& r : persistent_->roots_) roots.push_back(r.get());
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneUnloading(persistent_.get());
    for (GameObject* r : roots) DestroyObjectTree(r);
  }
  FlushDestroys();
  for (auto& r : routines_)
    if (r->handle && !r->running) r->handle.destroy();
  routines_.clear();
  invokes_.clear();
  delayedDestroys_.clear();
  pendingStart_.clear();
  components_.clear();
  tagIndex_.clear();
  fixedAccumulator_ = 0;
  pendingLoad_.clear();
  pendingOp_.reset();
  startupRan_ = false;
  Time::Reset();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Reset();
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  persistent_->loaded_ = true;
  for (auto& s : systems_) s->SceneLoaded(persistent_.get());
}

// ------------------------------------------------------------------ state dump

Json World::DumpState() const {
  std::vector<GameObject*> all;
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    for (const auto& r : s->roots()) ForEachInTree(r.get(), [&](GameObject* o) { if (!o->destroyed()) all.push_back(o); });
  }
  std::sort(all.begin(), all.end(), [](GameObject* a, GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  Json objects = Json::array();
  for (GameObject* o : all) {
    Json jo;
    jo["name"] = o->name();
    jo["tag"] = o->tag();
    jo["layer"] = o->layer();
    jo["active"] = o->activeSelf();
    const Vec3 p = o->transform()->position();
    jo["position"] = detail::DumpFloats(&p.x, 3);
    jo["parent"] = o->parent() ? Json(o->parent()->name()) : Json(nullptr);
    Json comps = Json::object();
    for (const auto& c : o->components()) {
      if (c->destroyed()) continue;
      std::string key = c->GetType().name;
      for (int n = 2; comps.contains(key); ++n) key = c->GetType().name + "#" + std::to_string(n);
      Json fields = Json::object();
      for (const FieldInfo* f : c->GetType().AllFields()) fields[f->name] = f->dump(c.get());
      if (!dynamic_cast<Transform*>(c.get())) fields["enabled"] = c->enabled();
      comps[key] = std::move(fields);
    }
    jo["components"] = std::move(comps);
    objects.push_back(std::move(jo));
  }
  Json out;
  out["scene"] = active_ ? Json(active_->name()) : Json(nullptr);
  out["frame"] = Time::frameCount() + 1;
  out["time"] = Time::time();
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace engine
