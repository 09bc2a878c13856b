// A rigid body: makes its object (and the colliders on it and on its children that have no nearer
// body) move under physics. Dynamic bodies are moved by forces and contacts and write their pose
// back to the transform after each step; kinematic bodies move only by their velocity or
// MovePosition; static bodies do not move by themselves.
//
// Lifecycle: the Box2D body is created on first use after Awake (content fields are applied then)
// and lives until the component is destroyed. Disabling the component or its object takes the body
// out of the simulation, like `simulated = false`; touching pairs then get their exit callbacks.
//
// Transform writes: a transform written by game code (or moved with a parent) since the last step
// teleports the body at the start of the next step. SetPosition/SetRotation teleport at once.
//
// Contacts: Box2D makes contacts only when at least one body is dynamic, so kinematic-static,
// kinematic-kinematic and static-static pairs never touch and raise no callbacks.
//
// Mass: 1 unless useAutoMass, in which case the colliders' density × area gives it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics2d.h"

namespace engine {

namespace physics_detail {
struct BodyRecord;
class PhysicsScene;
}  // namespace physics_detail

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };
// How the transform shows the body between physics steps (the simulation itself ignores it):
// None jumps at each step; Interpolate shows the pose between the last two steps (one step
// behind), Extrapolate the last pose carried on by its velocity. A kinematic body with a pending
// MovePosition is shown at its target at once, so code that moves it every frame from its
// transform's position (and casts its colliders from there) adds its moves up between steps. Only the position is smoothed; rotation shows the
// stepped value. Applied after the frame step, so late steps and the render see it.
enum class RigidbodyInterpolation2D { None, Interpolate, Extrapolate };

class Rigidbody2D : public Component {
  VEL_COMPONENT(Rigidbody2D, Component)

 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  [[nodiscard]] RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D t);
  [[nodiscard]] bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

  // Velocity in units per second; angular velocity in degrees per second.
  [[nodiscard]] Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  [[nodiscard]] float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  [[nodiscard]] float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float s);
  // Linear and angular damping per second.
  [[nodiscard]] float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float d);
  [[nodiscard]] float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);

  [[nodiscard]] float mass() const;
  void SetMass(float m);
  [[nodiscard]] bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool a);
  // Rotational inertia about the centre of mass, in mass × units².
  [[nodiscard]] float inertia() const;

  // Off: the body and its colliders leave the simulation (no contacts, not seen by queries).
  [[nodiscard]] bool simulated() const { return simulated_; }
  void SetSimulated(bool s);
  [[nodiscard]] bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool f);
  [[nodiscard]] CollisionDetectionMode2D collisionDetectionMode() const { return collisionDetection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode2D m);
  [[nodiscard]] RigidbodyInterpolation2D interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation2D i) { interpolation_ = i; }

  // The body's pose (world units, degrees). Setting it teleports the body and its transform now.
  [[nodiscard]] Vec2 position() const;
  void SetPosition(Vec2 p);
  [[nodiscard]] float rotation() const;
  void SetRotation(float degrees);

  // Moves the body to `p` during the next physics step, sweeping through what lies between, so
  // contacts and continuous collision see the motion. Only the last call before a step counts.
  // Kinematic bodies arrive exactly at `p`; dynamic ones are driven there and may be stopped.
  void MovePosition(Vec2 p);
  void MoveRotation(float degrees);

  // Force: applied over the next step (Δv = F / m · dt). Impulse: applied at once (Δv = I / m).
  // Only dynamic bodies respond.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  [[nodiscard]] bool IsAwake() const;
  [[nodiscard]] bool IsSleeping() const { return !IsAwake(); }
  void WakeUp();
  void Sleep();

  // Any collider attached to this body touches a collider on one of `mask`'s layers.
  [[nodiscard]] bool IsTouchingLayers(QueryMask mask = kAllLayers) const;
  // The colliders attached to this body, in creation order.
  void GetAttachedColliders(std::vector<Collider2D*>& out) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Rigidbody2D>& t);

 private:
  friend class physics_detail::PhysicsScene;
  // The live body, created on demand; nullptr while the object has never been active.
  [[nodiscard]] physics_detail::BodyRecord* Body() const;

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  float gravityScale_ = 1;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  float mass_ = 1;
  bool useAutoMass_ = false;
  bool freezeRotation_ = false;
  CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
  RigidbodyInterpolation2D interpolation_ = RigidbodyInterpolation2D::None;
  // Content's initial velocities; refreshed from the body after every step.
  Vec2 velocity_;
  float angularVelocity_ = 0;

  bool live_ = false;  // between OnEnable and OnDisable
  physics_detail::PhysicsScene* scene_ = nullptr;  // the world it is queued in or has a body in
  physics_detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine
