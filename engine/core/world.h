// The running game: loaded scenes, the frame loop, the scheduler of starts, destroys, routines and
// delayed calls, and the engine systems (physics, animation, rendering...) that plug into the frame.
//
// One frame, in order:
//   1. systems' FrameBegin (the backend's events; input for the frame is fixed here)
//   2. pending Awake-ed components get Start
//   3. fixed steps driven by scaled time: FixedUpdate of every component, routines waiting for the
//      fixed step, systems' FixedStep (the physics step, then its contact callbacks), destroys
//   4. Update of every component, then routines, then due delayed calls; destroys
//   5. systems' Animate (animators advance, clip events fire, state behaviours run); destroys
//   6. LateUpdate of every component; systems' LateFrame (the camera rig places the cameras);
//      afterLateFrame; destroys
//   7. systems' Render
//   8. end of frame: routines waiting for it, destroys, pending scene load
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  [[nodiscard]] virtual const char* Name() const = 0;
  virtual void FrameBegin() {}
  virtual void FixedStep() {}
  virtual void Animate() {}
  virtual void LateFrame() {}
  virtual void Render() {}
  virtual void SceneLoaded(Scene*) {}
  virtual void SceneUnloading(Scene*) {}
  // The run is being reset (tests, a new run): drop all per-run state.
  virtual void Reset() {}
};

// Project-wide settings from content/project.json: tags, the 32 object layers, their collision
// matrix, sorting layers, the fixed step and gravity.
struct ProjectSettings {
  std::vector<std::string> tags;
  std::array<std::string, 32> layers;
  std::array<uint32_t, 32> collisionMatrix;  // bit j of row i: layer i collides with layer j
  std::vector<std::string> sortingLayers{"Default"};
  float fixedDeltaTime = 0.02f;
  Vec2 gravity{0, -9.81f};
  int maxFixedStepsPerFrame = 8;
  ProjectSettings();

  [[nodiscard]] int NameToLayer(const std::string& name) const;  // -1 when unknown
  [[nodiscard]] const std::string& LayerToName(int layer) const;
  [[nodiscard]] int SortingLayerIndex(const std::string& name) const;  // -1 when unknown
  [[nodiscard]] bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  static ProjectSettings& Get();
  // Loads content/project.json (missing file: defaults). Throws ContentError.
  static void Load(const std::string& file);
};

class World {
 public:
  static World& Get();

  void AddSystem(std::unique_ptr<EngineSystem> s);
  template <class T> T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Destroys every scene and object, clears the scheduler and resets the clocks and systems.
  // Start-up hooks will run again before the next first scene load.
  void Reset();

  // Creates an empty scene and makes it active (tests and code-built scenes).
  Scene* CreateScene(const std::string& name);
  [[nodiscard]] Scene* activeScene() const { return active_.get(); }
  [[nodiscard]] Scene* persistentScene() const { return persistent_.get(); }
  // Loads a scene from content now, replacing the active one (start-up, tests). Throws ContentError.
  Scene* LoadSceneNow(const std::string& name);

  // Raised every frame after the systems' LateFrame and before rendering: work that must see the
  // frame's final poses and camera positions (the entity pixelator) subscribes here, and
  // unsubscribes when it is disabled.
  Event<> afterLateFrame;

  // Runs one whole frame of `realDelta` seconds of real time.
  void Frame(float realDelta);
  void RunFrames(int n, float realDelta = 1.0f / 60.0f) { for (int i = 0; i < n; ++i) Frame(realDelta); }

  // Scene loading requested by SceneManager.
  void RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op);
  [[nodiscard]] bool startupDone() const { return startupRan_; }

  // The run's state as ENGINE.md's --dump-state format.
  [[nodiscard]] Json DumpState() const;

  // --- scheduler internals used by GameObject / Component
  void OnObjectCreated(GameObject* o);
  void OnComponentAdded(Component* c);
  void MarkDestroy(Object* o, float delay);
  void AwakeIfActive(GameObject* o);                 // awake + enable a tree that became active
  void ActivationChanged(GameObject* o, bool wasActive);
  void ComponentEnabledChanged(Component* c);
  void TagChanged(GameObject* o, const std::string& oldTag);
  RoutineHandle StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineHandle h);
  void StopRoutinesOf(const Component* owner);
  void StopRoutinesOfObject(const GameObject* o);
  [[nodiscard]] bool IsRoutineRunning(RoutineHandle h) const;
  void Invoke(Component* owner, const std::string& method, float delay, float repeat);
  void CancelInvoke(const Component* owner, const std::string* method);
  [[nodiscard]] bool IsInvoking(const Component* owner, const std::string& method) const;
  [[nodiscard]] const std::vector<GameObject*>& ObjectsWithTag(const std::string& tag) const;
  // Every component of the loaded scenes, in creation order; an entry reads nullptr between the
  // destruction of its component and the end of that phase.
  [[nodiscard]] const std::vector<Component*>& AllComponents() const { return all_.items; }
  void RunStartupHooks(StartupPhase phase);
  void RegisterStartupHook(StartupPhase phase, std::function<void()> fn, const char* name);
  void RaiseApplicationFocus(bool focused);
  // Counts OnEnable and OnDisable calls on components whose class watches them (kHookWatchEnable:
  // the UI's graphics and canvases), so that a cache of what they show can tell it is stale.
  [[nodiscard]] uint64_t watchedEnableVersion() const { return watchedEnableVersion_; }

  // Runs pending Start hooks (creation order). Called before fixed and frame passes.
  void RunPendingStarts();
  // Removes every object and component whose destruction is due.
  void FlushDestroys();

 private:
  World();
  struct RoutineEntry;
  struct InvokeEntry;
  struct DelayedDestroy {
    uint32_t slot, generation;
    double at;
  };
  // Components in creation order with O(1) removal: a removed entry reads nullptr until the list
  // is compacted at the end of the phase. Each component knows its slot in it.
  struct ComponentList {
    std::vector<Component*> items;
    bool holes = false;
  };
  // The components a step pass calls: only those started, enabled and on an active object (so
  // pooled and switched-off objects cost nothing per frame), in the order of all components
  // (their listSeq_). Joining and leaving cost what changed: one that joins goes to `incoming`
  // (O(1)) and is merged in order before the next pass; one that leaves is found by its
  // sequence number and its entry reads nullptr until then. During a pass, one that joins
  // behind the component being called is put in its place at once, so it is called in this pass
  // as it would have been in a list of every component.
  struct StepEntry {
    uint64_t seq;
    Component* c;
  };
  struct StepList {
    std::vector<StepEntry> run;       // sorted by seq; left entries read c == nullptr
    std::vector<StepEntry> incoming;  // joined since the last merge, in any order
    std::vector<StepEntry> merged;    // the merge's buffer, kept for its capacity
    size_t holes = 0;
    bool passing = false;
    uint64_t cursor = 0;  // during a pass: the seq of the component being called
  };
  enum ListId { kAllList, kFixedList, kUpdateList, kLateList, kListCount };
  static constexpr uint32_t kInRun = ~0u - 1;  // a step slot: in `run` (else ~0u, or its index in `incoming`)
  void ListComponent(Component* c);
  void UnlistComponent(Component* c);
  void CompactLists();
  // Puts a component in (or takes it out of) the step lists of the hooks its class handles, as
  // its started / OnEnable-called / destroyed state now says.
  void JoinSteps(Component* c);
  void LeaveSteps(Component* c);
  void MergeIncoming(ListId id);
  static bool BySeq(const StepEntry& a, const StepEntry& b);
  static constexpr uint32_t kStepHooks[kListCount] = {0, kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
  void QueueStart(Component* c);
  void SendEnable(Component* c);
  void SendDisable(Component* c);
  void EnableTree(GameObject* o);
  void DisableTree(GameObject* o);
  // Runs `hook` on every started, active and enabled component of a step list, in order.
  template <class Fn> void RunStep(ListId list, Fn hook);
  void FixedStep();
  void ResumeRoutines(WaitKind phase);
  bool ResumeOne(RoutineEntry& r);
  void EndRoutine(RoutineEntry& r);
  void EndInvoke(InvokeEntry& e);
  void RunInvokes();
  void DestroyNow(Object* o);
  void DestroyObjectTree(GameObject* o);
  void DestroyComponent(Component* c);
  void RemoveFromIndexes(GameObject* o);
  void UnloadScene(std::unique_ptr<Scene>& s);
  void ApplyPendingLoad();
  void EndFrame();

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  ComponentList all_;
  std::array<StepList, kListCount> steps_;  // kFixedList..kLateList used
  uint64_t nextSeq_ = 0;
  // Components that can start at the next start pass (awake, enabled, on an active object when
  // queued). One that is deactivated before the pass drops out and is queued again when it
  // comes back, so activation, deactivation and the pass cost what changed, not what waits.
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<DelayedDestroy> keptDestroys_;
  std::vector<std::pair<uint32_t, uint32_t>> dueDestroys_;
  std::map<std::string, std::vector<GameObject*>> tagIndex_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::unique_ptr<RoutineEntry>> spareRoutines_;  // ended entries, reused by the next start
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
  uint64_t nextRoutineId_ = 0;
  double fixedAccumulator_ = 0;
  bool startupRan_ = false;
  std::string pendingLoad_;
  std::shared_ptr<AsyncOperation> pendingOp_;
  int pendingLoadDelayFrames_ = 0;
  struct Hook {
    StartupPhase phase;
    std::function<void()> fn;
    std::string name;
  };
  std::vector<Hook> hooks_;
  uint64_t watchedEnableVersion_ = 1;
};

}  // namespace engine
