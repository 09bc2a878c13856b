/*
 * Keeps one list of directors and one of animators, both sorted by instance id, and runs through
 * them in Animate. Each pass walks a copy of its list, so a callback may register or unregister
 * without disturbing the loop. Register and Unregister find their place by binary search, which
 * works only while the lists stay sorted.
 */
#include "engine/anim/anim_system.h"

#include <algorithm>
#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/playable_director.h"

namespace engine {

void AnimSystem::Animate() {
  directorScratch_.clear();
  // A director that registers during this pass gets its first Tick in the next one.
  for (const DirectorEntry& e : directors_) directorScratch_.push_back(e.director);
  bool directorGone = false;
  for (const Ref<PlayableDirector>& r : directorScratch_) {
    if (PlayableDirector* d = r.Get()) d->Tick();
    else directorGone = true;
  }
  if (directorGone) std::erase_if(directors_, [](const DirectorEntry& e) { return e.director.IsNull(); });

  // Animators leave the list as they are disabled or destroyed, so an entry that reads empty is
  // rare: the list is swept only when the pass met one, not with a second lookup per animator.
  scratch_.clear();
  // Copied only after the directors have run, so an animator registered by a director's Tick is
  // already advanced in this pass.
  for (const Entry& e : entries_) scratch_.push_back(e.animator);
  bool animatorGone = false;
  for (const Ref<Animator>& r : scratch_) {
    if (Animator* a = r.Get()) a->AnimateFromSystem();
    else animatorGone = true;
  }
  if (animatorGone) std::erase_if(entries_, [](const Entry& e) { return e.animator.IsNull(); });
}

void AnimSystem::Reset() {
  entries_.clear();
  scratch_.clear();
  directors_.clear();
  directorScratch_.clear();
  AnimatorController::ClearCache();
  AnimationClip::ClearCache();
  TimelineAsset::ClearCache();
}

void AnimSystem::Register(Animator* a) {
  const int64_t id = a->GetInstanceID();
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, int64_t v) { return e.id < v; });
  // Registering twice has no effect. A new id goes in before the first larger one: 5 lands between
  // 3 and 7.
  if (it != entries_.end() && it->id == id) return;
  entries_.insert(it, Entry{id, Ref<Animator>(a)});
}

void AnimSystem::Unregister(Animator* a) {
  const int64_t id = a->GetInstanceID();
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, int64_t v) { return e.id < v; });
  // The search may stop at a larger id, so equality must be checked; an animator that is not
  // listed is ignored.
  if (it != entries_.end() && it->id == id) entries_.erase(it);
}

void AnimSystem::Register(PlayableDirector* d) {
  const int64_t id = d->GetInstanceID();
  auto it = std::lower_bound(directors_.begin(), directors_.end(), id,
                             [](const DirectorEntry& e, int64_t v) { return e.id < v; });
  if (it != directors_.end() && it->id == id) return;
  directors_.insert(it, DirectorEntry{id, Ref<PlayableDirector>(d)});
}

void AnimSystem::Unregister(PlayableDirector* d) {
  const int64_t id = d->GetInstanceID();
  auto it = std::lower_bound(directors_.begin(), directors_.end(), id,
                             [](const DirectorEntry& e, int64_t v) { return e.id < v; });
  if (it != directors_.end() && it->id == id) directors_.erase(it);
}

AnimSystem& EnsureAnimSystem() {
  World& w = World::Get();
  if (AnimSystem* s = w.GetSystem<AnimSystem>()) return *s;
  // The World takes ownership, so the pointer is fetched from it again.
  w.AddSystem(std::make_unique<AnimSystem>());
  return *w.GetSystem<AnimSystem>();
}

}  // namespace engine
