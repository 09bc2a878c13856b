/*
 * Keeps each setting twice: in a component field, and in the Box2D body once there is one. Setters
 * check numeric input, store it, then pass it on if record_ is set; a refused value changes
 * neither side. Motion calls go through Body(), which creates the body on demand after Awake.
 * Until then velocities come from the fields and the pose from the transform.
 */
#include "engine/physics/rigidbody2d.h"

#include "engine/core/log.h"
#include "engine/physics/internal/physics_limits.h"
#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/physics_system.h"

// The numbers repeat the order of the enumerators in the header, so reordering one side alone
// would pair names with the wrong values.
VEL_ENUM(engine::RigidbodyType2D, {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2});
VEL_ENUM(engine::CollisionDetectionMode2D, {"Discrete", 0}, {"Continuous", 1});
VEL_ENUM(engine::RigidbodyInterpolation2D, {"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2});

namespace engine {

using namespace physics_detail;  // the limits
using physics_detail::BodyRecord;
using physics_detail::FromB2;
using physics_detail::kFromBox2D;
using physics_detail::kToBox2D;
using physics_detail::PhysicsScene;
using physics_detail::ToB2;

VEL_REGISTER_COMPONENT(Rigidbody2D);

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
  // These bind the fields and not the setters: a value written this way reaches Box2D when the
  // body is created.
  t.Field("bodyType", &Rigidbody2D::bodyType_)
      .Field("simulated", &Rigidbody2D::simulated_)
      .Field("gravityScale", &Rigidbody2D::gravityScale_)
      .Field("linearDrag", &Rigidbody2D::linearDrag_)
      .Field("angularDrag", &Rigidbody2D::angularDrag_)
      .Field("mass", &Rigidbody2D::mass_)
      .Field("useAutoMass", &Rigidbody2D::useAutoMass_)
      .Field("freezeRotation", &Rigidbody2D::freezeRotation_)
      .Field("collisionDetection", &Rigidbody2D::collisionDetection_)
      .Field("interpolation", &Rigidbody2D::interpolation_)
      .Field("velocity", &Rigidbody2D::velocity_)
      .Field("angularVelocity", &Rigidbody2D::angularVelocity_);
}

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
  PhysicsScene::ForgetOrphan(this);
  // Covers a component whose OnDestroy did not run; OnDestroy clears scene_, so the cleanup is not
  // done twice.
  if (scene_) {
    scene_->ForgetBody(this);
    scene_->DestroyBody(this);
  }
}

// Even a const getter may create the body here, hence the cast. Callers must handle null, which
// they get before Awake or when there is no physics scene.
BodyRecord* Rigidbody2D::Body() const {
  if (record_) return record_;
  if (!awoken()) return nullptr;
  PhysicsScene* s = PhysicsScene::For(gameObject(), true);
  return s ? s->EnsureBody(const_cast<Rigidbody2D*>(this)) : nullptr;
}

// ------------------------------------------------------------------ lifecycle

void Rigidbody2D::Awake() {
  EnsurePhysicsSystem();
  if (PhysicsScene* s = PhysicsScene::For(gameObject(), true)) s->QueueBody(this);
}

void Rigidbody2D::OnEnable() {
  // Stored before the call because UpdateBodyEnabled is given only the component and not the new
  // state. SetSimulated keeps the same order.
  live_ = true;
  if (record_) record_->scene->UpdateBodyEnabled(this);
}

void Rigidbody2D::OnDisable() {
  live_ = false;
  if (record_) record_->scene->UpdateBodyEnabled(this);
}

void Rigidbody2D::OnDestroy() {
  if (!scene_) return;
  scene_->ForgetBody(this);
  scene_->DestroyBody(this);
  scene_ = nullptr;
}

// ------------------------------------------------------------------ settings

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
  bodyType_ = t;
  if (record_) record_->scene->ApplyBodyType(*record_);
}

void Rigidbody2D::SetGravityScale(float s) {
  if (!SaneScalar(this, "gravity scale", s, -kMaxFactor, kMaxFactor)) return;
  gravityScale_ = s;
  if (record_) record_->body->SetGravityScale(s);
}

// Box2D divides by 1 + step × drag: a negative drag can make that zero.
void Rigidbody2D::SetLinearDrag(float d) {
  if (!SaneScalar(this, "linear drag", d, 0, kMaxFactor)) return;
  linearDrag_ = d;
  if (record_) record_->body->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDrag(float d) {
  if (!SaneScalar(this, "angular drag", d, 0, kMaxFactor)) return;
  angularDrag_ = d;
  if (record_) record_->body->SetAngularDamping(d);
}

float Rigidbody2D::mass() const {
  // Box2D reports zero mass for static and kinematic bodies, so those return the stored value
  // instead. A dynamic body may differ from mass_ when its colliders give the mass.
  if (record_ && record_->body->GetType() == b2_dynamicBody) return record_->body->GetMass();
  return mass_;
}

void Rigidbody2D::SetMass(float m) {
  if (!SaneScalar(this, "mass", m, kMinMass, kMaxMass)) return;
  mass_ = m;
  if (record_) record_->scene->ApplyMass(*record_);
}

void Rigidbody2D::SetUseAutoMass(bool a) {
  useAutoMass_ = a;
  if (record_) record_->scene->ApplyMass(*record_);
}

float Rigidbody2D::inertia() const {
  // Inertia is mass times length squared, so the length factor applies twice: were kFromBox2D 10,
  // an inertia of 2 would be returned as 200. Reading it does not create a body.
  return record_ ? record_->body->GetInertia() * kFromBox2D * kFromBox2D : 0;
}

void Rigidbody2D::SetSimulated(bool s) {
  simulated_ = s;
  if (record_) record_->scene->UpdateBodyEnabled(this);
}

void Rigidbody2D::SetFreezeRotation(bool f) {
  freezeRotation_ = f;
  if (!record_) return;
  record_->body->SetFixedRotation(f);  // Box2D recomputes the mass here
  // Has to come second: the recomputed mass is taken from the fixtures' densities and would
  // otherwise replace the one set on the component.
  record_->scene->ApplyMass(*record_);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D m) {
  collisionDetection_ = m;
  // By default Box2D already sweeps dynamic bodies against static and kinematic ones; the bullet
  // flag adds the sweep against other dynamic bodies.
  if (record_) record_->body->SetBullet(m == CollisionDetectionMode2D::Continuous);
}

// ------------------------------------------------------------------ motion

Vec2 Rigidbody2D::velocity() const {
  const BodyRecord* r = Body();
  return r ? FromB2(r->body->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!SaneLength(this, "velocity", v, kMaxSpeed)) return;
  // Stored first, so a call before Awake is kept for the body's creation. Box2D ignores a velocity
  // set on a static body.
  velocity_ = v;
  if (BodyRecord* r = Body()) r->body->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  const BodyRecord* r = Body();
  return r ? r->body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!SaneScalar(this, "angular velocity", degreesPerSecond, -kMaxAngularSpeed, kMaxAngularSpeed)) return;
  angularVelocity_ = degreesPerSecond;
  if (BodyRecord* r = Body()) r->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vec2 Rigidbody2D::position() const {
  const BodyRecord* r = Body();
  return r ? FromB2(r->body->GetPosition()) : transform()->position().xy();
}

void Rigidbody2D::SetPosition(Vec2 p) {
  if (!SaneVector(this, "position", p, kMaxCoordinate)) return;
  Transform* t = transform();
  t->SetPosition({p.x, p.y, t->position().z});
  if (BodyRecord* r = Body()) {
    r->scene->Teleport(*r, ToB2(p), r->body->GetAngle());
    // Read after the transform write above, so the next step does not take that write for one by
    // game code and teleport again.
    r->syncedVersion = t->version();
  }
}

float Rigidbody2D::rotation() const {
  const BodyRecord* r = Body();
  return r ? r->body->GetAngle() * kRad2Deg : physics_detail::AngleOf(transform()->rotation()) * kRad2Deg;
}

void Rigidbody2D::SetRotation(float degrees) {
  if (!SaneAngle(this, "rotation", degrees)) return;
  Transform* t = transform();
  t->SetRotation(Quat::AngleZ(degrees));
  if (BodyRecord* r = Body()) {
    // The body is handed the full angle, whole turns included: 450 degrees goes in as about 7.85
    // radians, while the transform's quaternion shows 90.
    r->scene->Teleport(*r, r->body->GetPosition(), degrees * kDeg2Rad);
    r->syncedVersion = t->version();
  }
}

void Rigidbody2D::MovePosition(Vec2 p) {
  if (!SaneVector(this, "move target", p, kMaxCoordinate)) return;
  BodyRecord* r = Body();
  if (!r) {
    transform()->SetPosition({p.x, p.y, transform()->position().z});
    return;
  }
  // Only records the target, replacing an earlier one; the physics step does the moving. Without a
  // body the transform jumps at once instead.
  r->moveTarget = ToB2(p);
  // Called before the flag is raised, so NoteMove still sees whether a move was already pending.
  // MoveRotation keeps the same order.
  r->scene->NoteMove(*r);
  r->hasMovePosition = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!SaneAngle(this, "move rotation", degrees)) return;
  BodyRecord* r = Body();
  if (!r) {
    transform()->SetRotation(Quat::AngleZ(degrees));
    return;
  }
  r->moveAngle = degrees * kDeg2Rad;
  r->scene->NoteMove(*r);
  // A flag of its own lets a turn and a move be pending for the same step.
  r->hasMoveRotation = true;
}

// Box2D's forces and impulses are in its own units: with the same mass, a force scales like an
// acceleration (× kToBox2D) and a torque like an acceleration times a length (× kToBox2D²).
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  BodyRecord* r = Body();
  // With no body the push is dropped, not stored for later as a velocity would be.
  if (!r || !SaneVector(this, "force", force, kMaxForce)) return;
  if (mode == ForceMode2D::Impulse) r->body->ApplyLinearImpulseToCenter(ToB2(force), true);
  else r->body->ApplyForceToCenter(ToB2(force), true);
  // An impulse changes the velocity at once, and several accepted ones can add up, so the speed is
  // limited after each call.
  r->scene->LimitVelocity(*r);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  BodyRecord* r = Body();
  // Both vectors are checked before either is used. A push off the centre of mass also turns the
  // body.
  if (!r || !SaneVector(this, "force", force, kMaxForce) || !SaneVector(this, "force position", worldPoint, kMaxCoordinate))
    return;
  if (mode == ForceMode2D::Impulse) r->body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
  else r->body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
  r->scene->LimitVelocity(*r);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  BodyRecord* r = Body();
  if (!r || !SaneScalar(this, "torque", torque, -kMaxTorque, kMaxTorque)) return;
  // Were kToBox2D 0.1, a torque of 500 would go in as 5.
  const float t = torque * kToBox2D * kToBox2D;
  if (mode == ForceMode2D::Impulse) r->body->ApplyAngularImpulse(t, true);
  else r->body->ApplyTorque(t, true);
  r->scene->LimitVelocity(*r);
}

bool Rigidbody2D::IsAwake() const {
  const BodyRecord* r = Body();
  // False without a body, which makes IsSleeping true then.
  return r && r->body->IsAwake();
}

void Rigidbody2D::WakeUp() {
  if (BodyRecord* r = Body()) r->body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Putting a Box2D body to sleep also zeroes its velocities and drops the forces gathered for the
  // next step.
  if (BodyRecord* r = Body()) r->body->SetAwake(false);
}

bool Rigidbody2D::IsTouchingLayers(QueryMask mask) const {
  const BodyRecord* r = Body();
  if (!r) return false;
  for (const Collider2D* c : r->colliders)
    if (c->IsTouchingLayers(mask)) return true;
  return false;
}

void Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& out) const {
  if (!scene_) return;
  // Comes before record_ is read, since flushing queued work may change the record or its
  // colliders. Results are appended; what `out` already holds stays.
  scene_->Flush();
  if (const BodyRecord* r = record_) out.insert(out.end(), r->colliders.begin(), r->colliders.end());
}

}  // namespace engine
