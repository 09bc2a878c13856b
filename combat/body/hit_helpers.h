// Small lookups that the projectiles and area attacks share.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/physics/collider2d.h"

namespace hit_helpers {

// `circle` touches the first collider of `target` in the contacts of the last physics step.
inline bool Touches(const engine::Collider2D* circle, const engine::GameObject* target) {
  const engine::Collider2D* theirs = target ? target->GetComponent<engine::Collider2D>() : nullptr;
  return circle && theirs && circle->IsTouching(const_cast<engine::Collider2D*>(theirs));
}

// Room made at creation in the lists a projectile or area fills as it hits and touches, so that a
// steady flight among a crowd does not grow them frame by frame (the heap is asked once, at spawn).
inline constexpr size_t kTypicalTargets = 16;

// The creature body on the object, else on its parent.
inline Mainbehavier* BodyOrParentBody(engine::GameObject* o) {
  if (!o) return nullptr;
  if (Mainbehavier* b = o->GetComponent<Mainbehavier>()) return b;
  engine::GameObject* parent = o->parent();
  return parent ? parent->GetComponent<Mainbehavier>() : nullptr;
}

// The body on the object (or its parent) has fallen: attacks pass over it.
inline bool Fallen(engine::GameObject* o) {
  const Mainbehavier* b = BodyOrParentBody(o);
  return b && !b->TakesHits();
}

// Templates name their two circles by object, so two circles on one object cannot be told apart
// by reference: when the template leaves them unset, the smaller circle on the object is the hit
// reach and the larger the pull reach (the same circle for both when there is one).
void FindCircles(engine::GameObject* o, engine::Ref<engine::Collider2D>& small, engine::Ref<engine::Collider2D>& big);

// Reorders `x` nearest first by distance in the plane from `from` (a selection sort: among equally
// near objects the earlier keeps its place; empty entries go last).
void SortNearestFirst(std::vector<engine::GameObject*>& x, engine::Vec3 from);

// Trigger bookkeeping of the objects inside an area, in order of entry.
void AddTouching(std::vector<engine::Ref<engine::GameObject>>& inside, engine::GameObject* o);
void RemoveTouching(std::vector<engine::Ref<engine::GameObject>>& inside, const engine::GameObject* o);

// The pull of an area: every object in `inside` that is still there, carries `tag`, has a creature
// body and is touched by `reach` gets that body's `getgather` toward `to` with `strength`.
void PullToward(const std::vector<engine::Ref<engine::GameObject>>& inside, const std::string& tag,
                const engine::Collider2D* reach, engine::Vec3 to, float strength);

// The names of what an attack has hit are kept for the state dump alone, yet a long name costs the
// heap each time it is copied: the storage of forgotten names goes round. `RememberName` appends a
// copy of `name` in a spare string when there is one; `ForgetNames` empties `names`, keeping their
// storage as spares. Same list contents as push_back and clear.
void RememberName(std::vector<std::string>& names, const std::string& name);
void ForgetNames(std::vector<std::string>& names);
// Spare name strings waiting (tests).
size_t SpareNames();

// The live, active objects carrying `tag`, in creation order, into `out` (cleared first).
void CollectTagged(const std::string& tag, std::vector<engine::GameObject*>& out);

// What CollectTagged leaves once every object whose first collider `circle` does not touch is
// dropped, found from the circle's own contacts: a sweep costs what the circle touches, not how
// many objects carry the tag. Nothing when `circle` is null.
void CollectTouchedTagged(const engine::Collider2D* circle, const std::string& tag, std::vector<engine::GameObject*>& out);

}  // namespace hit_helpers
