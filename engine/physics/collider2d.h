// The base of every 2D collider: a shape that collides (or, as a trigger, only reports overlaps).
//
// Attachment: a collider belongs to the nearest Rigidbody2D on its own object or an ancestor, its
// shape placed by its transform relative to that body (offsets, rotation, x/y scale, and a negative
// x scale that mirrors it). Without a body anywhere up the tree it gets a static body of its own,
// which follows its transform: moving the object moves the collider at the next step.
//
// Lifecycle: the shape exists while the component is enabled on an active object. It is built on
// first use after OnEnable, and rebuilt when a setter changes it or when its transform's scale or
// pose relative to its body changes. A shape too small for Box2D (zero scale, zero size) is simply
// left out and comes back once it grows. A rebuild keeps touching pairs touching (no exit/enter).
//
// Contacts: callbacks are raised after the physics step, per pair of colliders, to every component
// of the collider's object and, when its body sits on an ancestor, of the body's object too, each
// with the other collider. Components that are disabled still receive them; inactive or destroyed
// objects do not. Stay is raised on every step while the pair touches, sleeping bodies included.
// Disabling or destroying a touching collider, or switching its body's simulation off, raises the
// exit callbacks at once, while both colliders are still alive.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics2d.h"

namespace engine {

namespace physics_detail {
struct ColliderBinding;
class PhysicsScene;
class ShapeSink;
}  // namespace physics_detail

class Rigidbody2D;

class Collider2D : public Component {
  VEL_COMPONENT(Collider2D, Component)

 public:
  Collider2D();
  ~Collider2D() override;

  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool t);
  [[nodiscard]] Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o);
  // Used for the body's mass when the body's useAutoMass is set.
  [[nodiscard]] float density() const { return density_; }
  void SetDensity(float d);
  [[nodiscard]] float friction() const { return friction_; }
  void SetFriction(float f);
  [[nodiscard]] float bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  // Lets a PlatformEffector2D on the same object decide this collider's contacts.
  [[nodiscard]] bool usedByEffector() const { return usedByEffector_; }
  void SetUsedByEffector(bool u);

  // The body this collider moves with (nullptr for a collider with a static body of its own).
  [[nodiscard]] Rigidbody2D* attachedRigidbody() const;
  // The world box around the shape; empty (size 0, at the transform's position) without a shape.
  [[nodiscard]] Bounds2D bounds() const;
  // How many Box2D fixtures the shape became (0 while disabled or too small).
  [[nodiscard]] int shapeCount() const;

  // From the contacts of the last step, trigger contacts included; a contact that a one-way
  // platform lets through is no touch.
  [[nodiscard]] bool IsTouching(Collider2D* other) const;
  [[nodiscard]] bool IsTouchingLayers(QueryMask mask = kAllLayers) const;
  // Every collider IsTouching would name (cleared first), in creation order. Costs what this
  // collider touches, not what the world holds: a sweep over "who is inside me" asks this rather
  // than asking IsTouching of every candidate. Returns the number found.
  int GetContacts(std::vector<Collider2D*>& results) const;
  [[nodiscard]] bool OverlapPoint(Vec2 point) const;

  // Sweeps this collider's shape from where its object stands now along `direction`, and fills
  // `results` (cleared first) with every collider hit, nearest first, skipping every collider of
  // this collider's own body. Returns the number of hits.
  int Cast(Vec2 direction, const ContactFilter2D& filter, std::vector<RaycastHit2D>& results,
           float distance = kInfinity) const;
  int Cast(Vec2 direction, std::vector<RaycastHit2D>& results, float distance = kInfinity) const {
    return Cast(direction, ContactFilter2D::NoFilter(), results, distance);
  }
  // The same sweep into a caller's fixed buffer: the nearest results.size() hits, in order; the
  // farther ones are dropped. Returns how many were written. Allocates nothing once warmed up.
  int Cast(Vec2 direction, const ContactFilter2D& filter, std::span<RaycastHit2D> results,
           float distance = kInfinity) const;
  // Of the nearest results.size() hits of the form above, the ones `accept` takes, in order (what
  // a caller keeps that skips the refused ones itself). Whenever every collider the sweep may hit
  // fits in the buffer, the refused ones are left out before their exact test.
  int Cast(Vec2 direction, const ContactFilter2D& filter, std::span<RaycastHit2D> results, float distance,
           ColliderTest accept) const;
  // A sweep that something stops: the nearest hit `stop` takes goes into `stopHit` (left empty
  // when nothing stops it), and `results` gets what the form above finds with no filter along the
  // way up to that hit (the whole `distance` when nothing stops it). The same as the two sweeps
  // made one after the other, at the cost of one search of the world when nothing stops it.
  int CastUntil(Vec2 direction, const ContactFilter2D& stop, RaycastHit2D& stopHit, std::span<RaycastHit2D> results,
                float distance, ColliderTest accept) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Collider2D>& t);

 protected:
  // Adds the collider's shapes, in its object's local space with the offset applied.
  virtual void BuildShapes(physics_detail::ShapeSink& sink) const = 0;
  // Call after changing anything BuildShapes reads.
  void ShapeChanged();

 private:
  friend class physics_detail::PhysicsScene;

  bool isTrigger_ = false;
  Vec2 offset_;
  float density_ = 1;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  bool usedByEffector_ = false;

  std::unique_ptr<physics_detail::ColliderBinding> binding_;
};

}  // namespace engine

#include "engine/physics/colliders2d.h"
