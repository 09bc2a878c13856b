/*
 * Runs the game: it holds the active and the persistent scene, calls hooks in a fixed order each
 * frame, and carries out routines, delayed calls, destruction and scene changes. A component is
 * listed when created, then awoken, enabled and queued for Start; once started and enabled it
 * joins the sorted lists that the update passes walk. Hooks can change all this in the middle of a
 * pass, so removals leave holes or flags, destruction waits for FlushDestroys, and a requested
 * scene loads at the end of the frame.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace engine {

// One started coroutine. The entry owns the frame behind handle until FlushDestroys or Reset
// destroys it. Stopping only sets a flag, since a routine may be stopped in the middle of its own
// resume.
struct World::RoutineEntry {
  uint64_t id;
  Ref<Component> owner;
  // Compared by address only, to match entries to a component; owner is what is tested before a
  // resume.
  const Component* ownerRaw;
  GameObject* ownerObject;
  Routine::Handle handle;
  bool stopped = false;
  bool running = false;  // inside resume: its frame must not be destroyed now
};

// One delayed call. due is on the scaled clock, and a repeat of 0 or less means that the call runs
// once.
struct World::InvokeEntry {
  Ref<Component> owner;
  const Component* ownerRaw;
  GameObject* ownerObject;
  std::string method;
  double due;
  float repeat;
  bool cancelled = false;
};

namespace {
// Parent first, then children in order. The child count is read again on each turn, so children
// that fn appends are reached too.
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

namespace {
bool ById(const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); }
}  // namespace

// listSeq_ comes from a growing counter and fixes the component's place in the step lists, even
// after it leaves and joins again. The slot remembers the index in all_, so removal needs no
// search.
void World::ListComponent(Component* c) {
  c->listSeq_ = ++nextSeq_;
  c->listSlots_[kAllList] = static_cast<uint32_t>(all_.items.size());
  all_.items.push_back(c);
}

// Leaves a null in all_ instead of shifting it, which keeps the other slots valid until
// CompactLists runs. The queue for Start holds raw pointers too, so a component about to be freed
// has to leave it here.
void World::UnlistComponent(Component* c) {
  if (uint32_t& slot = c->listSlots_[kAllList]; slot != ~0u) {
    all_.items[slot] = nullptr;
    all_.holes = true;
    slot = ~0u;
  }
  LeaveSteps(c);
  if (c->startQueued_) {
    std::erase(pendingStart_, c);
    c->startQueued_ = false;
  }
}

void World::CompactLists() {
  if (!all_.holes) return;
  size_t out = 0;
  for (Component* c : all_.items) {
    if (!c) continue;
    // The slot moves along with its component; a stale one would make a later UnlistComponent
    // clear another component's entry.
    c->listSlots_[kAllList] = static_cast<uint32_t>(out);
    all_.items[out++] = c;
  }
  all_.items.resize(out);
  all_.holes = false;
}

bool World::BySeq(const StepEntry& a, const StepEntry& b) { return a.seq < b.seq; }

// Needs both started_ and enableCalled_. SendEnable and RunPendingStarts both call this, and
// whichever comes second does the joining. Lists already joined are skipped.
void World::JoinSteps(Component* c) {
  if (!c->started_ || !c->enableCalled_ || c->destroyed_) return;
  for (int id = kFixedList; id < kListCount; ++id) {
    uint32_t& slot = c->listSlots_[static_cast<size_t>(id)];
    if (slot != ~0u || !c->Handles(kStepHooks[id])) continue;
    StepList& l = steps_[static_cast<size_t>(id)];
    const StepEntry e{c->listSeq_, c};
    // Example: in a pass with its cursor at 5, seq 8 goes into run, while seq 3 waits in incoming.
    // So does seq 5 itself, which keeps a component that leaves and rejoins in its own step from
    // being called twice. Outside a pass, with incoming empty and run ending at 9, seq 12 is
    // appended and seq 4 waits.
    if (l.passing ? e.seq > l.cursor : l.incoming.empty() && (l.run.empty() || l.run.back().seq < e.seq)) {
      // Behind the pass's cursor (it is called in this pass), or the newest of all: in place now.
      l.run.insert(std::upper_bound(l.run.begin(), l.run.end(), e, BySeq), e);
      // Indexes in run shift with insertions, so only a marker is kept and LeaveSteps searches by
      // seq. In incoming the slot is the real index.
      slot = kInRun;
    } else {
      slot = static_cast<uint32_t>(l.incoming.size());
      l.incoming.push_back(e);
    }
  }
}

void World::LeaveSteps(Component* c) {
  for (int id = kFixedList; id < kListCount; ++id) {
    uint32_t& slot = c->listSlots_[static_cast<size_t>(id)];
    if (slot == ~0u) continue;
    StepList& l = steps_[static_cast<size_t>(id)];
    if (slot == kInRun) {
      // A left entry keeps its seq, so the list stays sorted; one component may have a left
      // entry and a live one side by side (it left and joined again during a pass).
      auto it = std::lower_bound(l.run.begin(), l.run.end(), StepEntry{c->listSeq_, nullptr}, BySeq);
      while (it != l.run.end() && it->seq == c->listSeq_ && it->c != c) ++it;
      if (it != l.run.end() && it->c == c) {
        // Cleared, not erased: RunStep walks run by index, and an erase before its position would
        // make it skip a component. MergeIncoming drops the hole.
        it->c = nullptr;
        ++l.holes;
      }
    } else {
      // Swap with the last entry and pop; the order is free here because MergeIncoming sorts. If
      // the entry is itself the last, the slot written for it is reset after the branch.
      l.incoming[slot] = l.incoming.back();
      l.incoming.back().c->listSlots_[static_cast<size_t>(id)] = slot;
      l.incoming.pop_back();
    }
    slot = ~0u;
  }
}

// Brings run up to date before a pass. Example: run 1, 4 (a hole), 7 with incoming 5, 2 becomes 1,
// 2, 5, 7. Indexes shift, so it must not run while the list is walked; RunStep tests passing
// first.
void World::MergeIncoming(ListId id) {
  StepList& l = steps_[id];
  if (l.incoming.empty()) {
    if (l.holes) std::erase_if(l.run, [](const StepEntry& e) { return e.c == nullptr; });
    l.holes = 0;
    return;
  }
  std::sort(l.incoming.begin(), l.incoming.end(), BySeq);
  l.merged.clear();
  l.merged.reserve(l.run.size() + l.incoming.size());
  auto a = l.run.begin();
  for (const StepEntry& e : l.incoming) {
    for (; a != l.run.end() && a->seq < e.seq; ++a)
      if (a->c) l.merged.push_back(*a);
    l.merged.push_back(e);
    e.c->listSlots_[id] = kInRun;
  }
  for (; a != l.run.end(); ++a)
    if (a->c) l.merged.push_back(*a);
  // The old run becomes the scratch buffer of the next merge, so its memory is reused.
  l.run.swap(l.merged);
  l.incoming.clear();
  l.holes = 0;
}

// OnEnable and OnDisable go through here, so that a change of what is enabled is counted for the
// classes that watch it (kHookWatchEnable).
void World::SendEnable(Component* c) {
  // The flag goes first: JoinSteps requires it, and a change of activation made inside OnEnable
  // must find it set, or OnEnable would be sent again.
  c->enableCalled_ = true;
  JoinSteps(c);
  if (c->Handles(kHookWatchEnable)) ++watchedEnableVersion_;
  c->OnEnable();
}

void World::SendDisable(Component* c) {
  // Cleared before the hook, so that a nested deactivation does not send OnDisable a second time.
  c->enableCalled_ = false;
  LeaveSteps(c);
  if (c->Handles(kHookWatchEnable)) ++watchedEnableVersion_;
  c->OnDisable();
}

void World::QueueStart(Component* c) {
  // A disabled component is not queued; the paths that enable it later call this again.
  if (c->started_ || c->startQueued_ || !c->enabled_ || c->destroyed_) return;
  c->startQueued_ = true;
  pendingStart_.push_back(c);
}

// Has to come before AwakeIfActive, as in LoadSceneNow: the whole tree is then indexed, and an
// Awake can find the other objects by tag.
void World::OnObjectCreated(GameObject* root) {
  ForEachInTree(root, [this](GameObject* o) {
    auto& list = tagIndex_[o->tag()];
    list.insert(std::upper_bound(list.begin(), list.end(), o, ById), o);
    for (const auto& c : o->components()) ListComponent(c.get());
  });
}

void World::OnComponentAdded(Component* c) {
  ListComponent(c);
  GameObject* o = c->gameObject();
  if (!o->activeInHierarchy()) return;
  // Set before the call, so that an activation triggered inside Awake does not awake the component
  // again. The conditions are tested afresh afterwards, because Awake may disable the component,
  // switch its object off, or have caused OnEnable already.
  c->awoken_ = true;
  c->Awake();
  if (c->enabled_ && !c->enableCalled_ && !c->destroyed_ && o->activeInHierarchy()) {
    SendEnable(c);
  }
  QueueStart(c);
}

void World::AwakeIfActive(GameObject* root) {
  if (!root->activeInHierarchy()) return;
  ActivationChanged(root, false);
}

// Depth first; per component Awake (once) then OnEnable. Hooks may change the tree, so index.
void World::EnableTree(GameObject* o) {
  if (!o->activeInHierarchy() || o->destroyed()) return;
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    // Tested for each component: a hook of an earlier one may have switched the object off, and
    // the rest then waits for the next activation.
    if (c->destroyed_ || !o->activeInHierarchy()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enableCalled_ && !c->destroyed_ && o->activeInHierarchy()) {
      SendEnable(c);
    }
    QueueStart(c);
  }
  for (size_t i = 0; i < o->children().size(); ++i) EnableTree(o->children()[i].get());
}

void World::DisableTree(GameObject* o) {
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (c->enableCalled_) {
      SendDisable(c);
    }
  }
  // Deactivation ends the object's routines for good but leaves its delayed calls queued, and
  // RunInvokes still makes them.
  StopRoutinesOfObject(o);
  for (size_t i = 0; i < o->children().size(); ++i) DisableTree(o->children()[i].get());
}

// wasActive is the state in the hierarchy before the change. Switching an object on under an
// inactive parent leaves both values false, so no hook runs.
void World::ActivationChanged(GameObject* root, bool wasActive) {
  const bool nowActive = root->activeInHierarchy();
  if (nowActive == wasActive) return;
  if (nowActive) EnableTree(root);
  else DisableTree(root);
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
      SendEnable(c);
    }
    QueueStart(c);
  } else if (c->enableCalled_) {
    // Routines go on: only deactivating the object stops them, not disabling the component that
    // started them.
    SendDisable(c);
  }
}

namespace {
// The tag lists are sorted by creation order.
void EraseFromTagList(std::vector<GameObject*>& list, GameObject* o) {
  auto it = std::lower_bound(list.begin(), list.end(), o, ById);
  if (it != list.end() && *it == o) list.erase(it);
  else std::erase(list, o);
}
}  // namespace

// Called once the tag has changed: oldTag finds the list to leave, and the object's own tag names
// the list to enter. Templates are not indexed.
void World::TagChanged(GameObject* o, const std::string& oldTag) {
  if (o->isTemplate()) return;
  auto it = tagIndex_.find(oldTag);
  if (it != tagIndex_.end()) EraseFromTagList(it->second, o);
  auto& list = tagIndex_[o->tag()];
  list.insert(std::upper_bound(list.begin(), list.end(), o, ById), o);
}

// The result is the live list, so creating, destroying or retagging objects while walking it
// shifts the entries. An unknown tag gives a shared empty list and adds nothing to the index.
const std::vector<GameObject*>& World::ObjectsWithTag(const std::string& tag) const {
  static const std::vector<GameObject*> empty;
  auto it = tagIndex_.find(tag);
  return it == tagIndex_.end() ? empty : it->second;
}

void World::RunPendingStarts() {
  // Starts may create more components; keep going until none that can start is left.
  for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
    // Taking the whole batch leaves pendingStart_ free to collect what these Starts create, which
    // the next round handles. After 64 rounds the rest waits for the next call, so components that
    // keep creating components cannot hang the frame.
    startBatch_.swap(pendingStart_);
    if (!std::is_sorted(startBatch_.begin(), startBatch_.end(), ById))
      std::sort(startBatch_.begin(), startBatch_.end(), ById);
    // Cleared for the whole batch before the first Start, because QueueStart refuses a component
    // still marked as queued.
    for (Component* c : startBatch_) c->startQueued_ = false;
    for (Component* c : startBatch_) {
      // Deactivated, disabled or destroyed since it was queued: it is queued again when it can start.
      if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
      // Marked and joined before Start, so the component is already listed for the pass that
      // follows in the same frame.
      c->started_ = true;
      JoinSteps(c);
      c->Start();
    }
    startBatch_.clear();
  }
}

// ------------------------------------------------------------------ destruction

void World::MarkDestroy(Object* o, float delay) {
  if (delay > 0) {
    // Measured on the scaled clock: a delay of 2 asked for at time 10 comes due at 12, and time
    // scale 0 holds it back.
    delayedDestroys_.push_back({o->RegistrySlot(), o->RegistryGeneration(), Time::timeAsDouble() + delay});
    return;
  }
  // Keep the handle, not the pointer: a parent's destruction may free a queued child first.
  delayedDestroys_.push_back({o->RegistrySlot(), o->RegistryGeneration(), -1});
}

// Goes round again while something is due, as OnDestroy can queue more, for at most 64 rounds.
// Requests with a later time are carried over.
void World::FlushDestroys() {
  for (int guard = 0; guard < 64 && !delayedDestroys_.empty(); ++guard) {
    const double now = Time::timeAsDouble();
    dueDestroys_.clear();
    keptDestroys_.clear();
    for (const auto& d : delayedDestroys_) {
      if (d.at < 0 || d.at <= now) {
        const std::pair<uint32_t, uint32_t> h{d.slot, d.generation};
        // A handle that no longer resolves is dropped here, and an object queued twice is listed
        // once.
        if (Object::Resolve(d.slot, d.generation) && std::find(dueDestroys_.begin(), dueDestroys_.end(), h) == dueDestroys_.end())
          dueDestroys_.push_back(h);
      } else {
        keptDestroys_.push_back(d);
      }
    }
    delayedDestroys_.swap(keptDestroys_);
    // Without this the loop would keep going round on entries whose time has not come.
    if (dueDestroys_.empty()) break;
    // Resolved again before each destruction: destroying one may have freed another. The list is
    // a copy, as destructions may queue more.
    const std::vector<std::pair<uint32_t, uint32_t>> due = dueDestroys_;
    for (auto [slot, gen] : due)
      if (Object* o = Object::Resolve(slot, gen)) DestroyNow(o);
  }
  CompactLists();
  // Finished or stopped routines whose frames can go now; their entries wait for the next start.
  size_t kept = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::unique_ptr<RoutineEntry>& r = routines_[i];
    // A coroutine may be destroyed only while suspended, so the frame of a running one is kept for
    // a later flush.
    if (!r->stopped || r->running) {
      if (kept != i) routines_[kept] = std::move(r);
      ++kept;
      continue;
    }
    if (r->handle) r->handle.destroy();
    spareRoutines_.push_back(std::move(r));
  }
  routines_.resize(kept);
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
  // The whole tree is marked before the first hook runs, so hooks already see these objects as
  // destroyed, and EnableTree or a second DestroyObjectTree turns back at once.
  ForEachInTree(root, [](GameObject* o) { o->destroyed_ = true; });
  ForEachInTree(root, [this](GameObject* o) {
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      if (c->enableCalled_) {
        SendDisable(c);
      }
    }
    // A second loop, so that the object's OnDisable calls all come before its first OnDestroy. A
    // component that was never awoken gets no OnDestroy.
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
        // Moved out first and freed at the end of the scope, so the destructors run when the
        // vector is whole again.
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
    SendDisable(c);
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  CancelInvoke(c, nullptr);
  StopRoutinesOf(c);
  // The lists hold raw pointers, so the component has to leave them before it is freed below.
  UnlistComponent(c);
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
  if (it != tagIndex_.end()) EraseFromTagList(it->second, o);
  for (const auto& c : o->components()) UnlistComponent(c.get());
}

// ------------------------------------------------------------------ routines

RoutineHandle World::StartRoutine(Component* owner, Routine r) {
  // The coroutine frame now belongs to this method, so each way out must store or destroy it. The
  // caller gets an empty handle if the routine is refused or ends before its first wait.
  Routine::Handle h = r.Release();
  if (!h) return {};
  if (!owner || owner->destroyed_ || !owner->gameObject()->activeInHierarchy()) {
    Log::Warning("a routine cannot start on an inactive or destroyed object; it does not run");
    h.destroy();
    return {};
  }
  std::unique_ptr<RoutineEntry> e;
  if (spareRoutines_.empty()) {
    e = std::make_unique<RoutineEntry>();
  } else {
    e = std::move(spareRoutines_.back());
    spareRoutines_.pop_back();
    *e = RoutineEntry{};
  }
  e->id = ++nextRoutineId_;
  e->owner = owner;
  e->ownerRaw = owner;
  e->ownerObject = owner->gameObject();
  e->handle = h;
  ++e->ownerObject->routineCount_;
  // The entry stays put on the heap if the first run starts more routines and routines_ grows. It
  // is listed before that run, so the routine can already be stopped from inside.
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  // Runs synchronously up to its first wait.
  ResumeOne(*raw);
  return raw->stopped ? RoutineHandle{} : RoutineHandle{raw->id};
}

bool World::ResumeOne(RoutineEntry& r) {
  // While this is set, ResumeRoutines skips the routine and FlushDestroys keeps its frame.
  r.running = true;
  r.handle.resume();
  r.running = false;
  if (r.handle.done()) {
    EndRoutine(r);
    return true;
  }
  return false;
}

// Every routine ends here while its object is alive: objects and components stop their routines
// before they go.
void World::EndRoutine(RoutineEntry& r) {
  // Stopping twice must not lower the count twice: the searches by owner are skipped at 0, so a
  // count too low would leave routines running.
  if (r.stopped) return;
  r.stopped = true;
  --r.ownerObject->routineCount_;
}

void World::StopRoutine(RoutineHandle h) {
  for (auto& r : routines_)
    if (r->id == h.id) EndRoutine(*r);
}

void World::StopRoutinesOf(const Component* owner) {
  if (!owner->gameObject() || owner->gameObject()->routineCount_ == 0) return;
  for (auto& r : routines_)
    if (r->ownerRaw == owner) EndRoutine(*r);
}

void World::StopRoutinesOfObject(const GameObject* o) {
  if (o->routineCount_ == 0) return;
  for (auto& r : routines_)
    if (r->ownerObject == o) EndRoutine(*r);
}

bool World::IsRoutineRunning(RoutineHandle h) const {
  for (const auto& r : routines_)
    if (r->id == h.id) return !r->stopped;
  return false;
}

void World::ResumeRoutines(WaitKind phase) {
  // Routines started during this pass have already run up to their first wait, so they are left
  // for a later pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry* r = routines_[i].get();
    if (r->stopped || r->running) continue;
    if (!r->owner) {
      r->stopped = true;  // its object went without stopping it; nothing left to count
      continue;
    }
    const WaitState& w = r->handle.promise().wait;
    bool due = false;
    if (phase == WaitKind::FixedStep) {
      // With 12 in w.frame, the routine goes on in step 13 at the earliest.
      due = w.kind == WaitKind::FixedStep && Time::fixedStepCount() > w.frame;
    } else if (phase == WaitKind::EndOfFrame) {
      due = w.kind == WaitKind::EndOfFrame;
    } else {
      // Keeps a wait from ending in the frame it began in: with startFrame 40, a wait of 0 seconds
      // ends in frame 41 at the earliest.
      const bool later = Time::frameCount() > w.startFrame;
      switch (w.kind) {
        case WaitKind::ScaledSeconds: due = later && Time::timeAsDouble() >= w.until; break;
        case WaitKind::RealSeconds: due = later && Time::unscaledTimeAsDouble() >= w.until; break;
        case WaitKind::Frames: due = Time::frameCount() >= w.frame; break;
        // A missing predicate counts as met.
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
  e->ownerObject = owner->gameObject();
  e->method = method;
  // A negative delay counts as 0. At time 10, a delay of 2 with a repeat of 0.5 gives calls due at
  // 12, 12.5, 13 and so on.
  e->due = Time::timeAsDouble() + std::max(0.0f, delay);
  e->repeat = repeat;
  if (e->ownerObject) ++e->ownerObject->invokeCount_;
  invokes_.push_back(std::move(e));
}

// Like routines, every delayed call ends here while its object is alive.
void World::EndInvoke(InvokeEntry& e) {
  if (e.cancelled) return;
  e.cancelled = true;
  if (e.ownerObject) --e.ownerObject->invokeCount_;
}

// A null method cancels all calls of the owner. Entries are only marked, because a method called
// by RunInvokes may cancel; they are erased at the end of that walk.
void World::CancelInvoke(const Component* owner, const std::string* method) {
  if (owner->gameObject() && owner->gameObject()->invokeCount_ == 0) return;
  for (auto& e : invokes_)
    if (e->ownerRaw == owner && (!method || e->method == *method)) EndInvoke(*e);
}

bool World::IsInvoking(const Component* owner, const std::string& method) const {
  for (const auto& e : invokes_)
    if (!e->cancelled && e->ownerRaw == owner && e->method == method && e->owner) return true;
  return false;
}

void World::RunInvokes() {
  const double now = Time::timeAsDouble();
  // Calls queued by the methods below wait for the next frame even without a delay; otherwise a
  // method that queues itself again could keep the loop going forever.
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
    InvokeEntry* e = invokes_[i].get();
    if (e->cancelled || now < e->due) continue;
    Component* c = e->owner.Get();
    if (!c || c->destroyed_) {
      e->cancelled = true;  // its object went without cancelling it; nothing left to count
      continue;
    }
    // Counted from the due time, so the rhythm does not drift: due at 12 with a repeat of 0.5 but
    // made at 12.2, the next is due at 12.5. A single call is ended before it is made, so
    // IsInvoking no longer reports it inside the method.
    if (e->repeat > 0) e->due += e->repeat;
    else EndInvoke(*e);
    // Entries live on the heap and leave the list only below: the name stays put through the call.
    c->CallMethod(e->method);
  }
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeEntry>& e) { return e->cancelled; });
}

// ------------------------------------------------------------------ the frame

template <class Fn>
void World::RunStep(ListId list, Fn hook) {
  StepList& l = steps_[list];
  if (l.passing) return;  // a pass never runs inside itself
  MergeIncoming(list);
  // Clears the flag even when a hook throws; left set, it would shut this list out of later
  // passes.
  struct Passing {
    StepList& l;
    ~Passing() { l.passing = false; }
  } passing{l};
  l.passing = true;
  for (size_t i = 0; i < l.run.size(); ++i) {  // index: a step may put components behind the cursor
    // A copy, because a hook can insert into run and move its storage.
    const StepEntry e = l.run[i];
    if (!e.c) continue;
    l.cursor = e.seq;
    Component* c = e.c;
    // isActiveAndEnabled() spelt out: a call per listed component per pass is measurable.
    if (c->started_ && c->enableCalled_ && c->enabled_ && !c->destroyed_ && c->gameObject_ &&
        c->gameObject_->activeInHierarchy())
      hook(c);
  }
}

void World::FixedStep() {
  // From here to EndFixedStep, Time::time and Time::deltaTime answer with the fixed clock and step
  // length.
  Time::BeginFixedStep();
  RunPendingStarts();
  RunStep(kFixedList, [](Component* c) { c->FixedUpdate(); });
  ResumeRoutines(WaitKind::FixedStep);
  // Flushed on both sides of the systems: they step without what FixedUpdate destroyed, and what
  // their own step destroys goes before the next one.
  FlushDestroys();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
  FlushDestroys();
  Time::EndFixedStep();
}

void World::Frame(float realDelta) {
  Time::BeginFrame(realDelta);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameBegin();
  RunPendingStarts();

  // With a step of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next frame. Scaled
  // time goes in, so time scale 0 adds nothing.
  fixedAccumulator_ += Time::deltaTime();
  const double step = Time::fixedDeltaTime();
  int steps = 0;
  const int maxSteps = ProjectSettings::Get().maxFixedStepsPerFrame;
  // The tolerance lets a sum that rounding left just under a step count as a full one.
  while (fixedAccumulator_ + 1e-9 >= step && steps < maxSteps) {
    FixedStep();
    fixedAccumulator_ -= step;
    ++steps;
  }
  // With a cap of 5 and 0.13 saved up, five steps of 0.02 leave 0.03, which is dropped; a rest of
  // 0.01 would be kept.
  if (steps == maxSteps && fixedAccumulator_ >= step) fixedAccumulator_ = 0;  // drop a backlog

  // Again, for what the fixed steps created: Start has to come before the first Update.
  RunPendingStarts();
  RunStep(kUpdateList, [](Component* c) { c->Update(); });
  ResumeRoutines(WaitKind::None);
  RunInvokes();
  FlushDestroys();

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate();
  FlushDestroys();

  RunStep(kLateList, [](Component* c) { c->LateUpdate(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame();
  afterLateFrame.Raise();
  FlushDestroys();

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  EndFrame();
}

void World::EndFrame() {
  ResumeRoutines(WaitKind::EndOfFrame);
  FlushDestroys();
  // Last in the frame, after the step passes, because a load frees the objects of the old scene.
  ApplyPendingLoad();
}

void World::RaiseApplicationFocus(bool focused) {
  const std::vector<Component*>& all = all_.items;
  // By index, with the size read each time: a hook may add components and move the storage.
  // Removed ones show up as null.
  for (size_t i = 0; i < all.size(); ++i) {
    Component* c = all[i];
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
    // Set before the hooks run, so that a hook which itself creates or loads a scene does not
    // start them over.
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
  // Systems hear of the scene while it is still empty, before its objects awake.
  for (auto& s : systems_) s->SceneLoaded(active_.get());
  std::vector<GameObject*> raw;
  for (auto& r : roots) {
    r->SetSceneRecursive(active_.get());
    raw.push_back(r.get());
    active_->roots_.push_back(std::move(r));
  }
  // All roots are indexed before the first one awakes, so an Awake also finds objects under later
  // roots. raw is a separate list because hooks may change roots_.
  for (GameObject* r : raw) OnObjectCreated(r);
  for (GameObject* r : raw)
    if (!r->destroyed()) AwakeIfActive(r);
  // Set only now: during the Awake calls above, the scene still counts as not loaded.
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
  // A copy, since DestroyObjectTree takes each root out of roots_.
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
  // A later request replaces one still pending. Nothing is loaded here, as the caller may belong
  // to the scene that would go.
  pendingLoad_ = name;
  pendingOp_ = std::move(op);
  // With an operation, the load waits one more end of frame, with progress at 0.9 meanwhile;
  // without one, it happens at the next end of frame.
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
    // Asked again at each end of frame until activation is allowed.
    if (!pendingOp_->allowSceneActivation) {
      pendingOp_->progress_ = 0.9f;
      return;
    }
  }
  // Taken out before loading, so that a request made by the new scene's hooks stays pending
  // instead of being cleared.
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

// Systems and start-up hooks stay registered, and clearing startupRan_ makes the hooks run again
// with the next scene. The routine id counter goes on, so a handle from before matches no new
// routine.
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
  all_.items.clear();
  all_.holes = false;
  for (StepList& l : steps_) {
    l.run.clear();
    l.incoming.clear();
    l.holes = 0;
    l.passing = false;
  }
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
  // Sorted by instance id, so the order does not depend on where an object sits in the hierarchy.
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
      // The second component of a type gets the key "Type#2", the third "Type#3".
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
  // frameCount starts at -1, so this is the number of frames begun: 0 before the first.
  out["frame"] = Time::frameCount() + 1;
  out["time"] = Time::time();
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace engine
