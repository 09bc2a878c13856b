/*
 * Connects a collider component to the physics scene through its binding, which holds the wanted
 * flag, the scene, the body and the built fixtures. Enabling a collider or changing its shape only
 * queues it; the fixtures are built when the scene is flushed. Queries that need the geometry
 * therefore flush first, while the touching queries read the contacts as they stand. Disabling
 * removes the fixtures at once, and destruction unbinds the collider from the scene.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cfloat>

#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/physics_system.h"

namespace engine {

using physics_detail::ColliderBinding;
using physics_detail::FromB2;
using physics_detail::PhysicsScene;
using physics_detail::ToB2;

VEL_REGISTER_COMPONENT(Collider2D);

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
  t.Field("isTrigger", &Collider2D::isTrigger_)
      .Field("offset", &Collider2D::offset_)
      .Field("density", &Collider2D::density_)
      .Field("friction", &Collider2D::friction_)
      .Field("bounciness", &Collider2D::bounciness_)
      .Field("usedByEffector", &Collider2D::usedByEffector_);
}

Collider2D::Collider2D() : binding_(std::make_unique<ColliderBinding>()) { binding_->collider = this; }

// The scene is told to drop this pointer first; the unbinding after it covers a binding that still
// names a scene when the object dies.
Collider2D::~Collider2D() {
  PhysicsScene::ForgetOrphan(this);
  if (binding_->scene) binding_->scene->Unbind(this);
}

// ------------------------------------------------------------------ lifecycle

void Collider2D::Awake() { EnsurePhysicsSystem(); }

// The flag is set before queueing because ShapeChanged ignores a collider that is not wanted.
// Without a scene nothing is queued.
void Collider2D::OnEnable() {
  binding_->wanted = true;
  if (PhysicsScene* s = PhysicsScene::For(gameObject(), true)) s->QueueCollider(this);
}

// The flag goes down before the fixtures are removed, so a setter called from an exit callback
// cannot queue the shape again.
void Collider2D::OnDisable() {
  binding_->wanted = false;
  if (binding_->scene) binding_->scene->RemoveFixtures(this, true);
}

void Collider2D::OnDestroy() {
  if (binding_->scene) binding_->scene->Unbind(this);
}

// A disabled collider needs no rebuild here: its fields already hold the new values, and OnEnable
// queues it anyway.
void Collider2D::ShapeChanged() {
  if (binding_->wanted && binding_->scene) binding_->scene->QueueCollider(this);
}

// ------------------------------------------------------------------ settings

void Collider2D::SetIsTrigger(bool t) {
  // Setting the same value must stop here, or a touching pair would get a needless exit and enter.
  if (t == isTrigger_) return;
  isTrigger_ = t;
  // A collision pair does not turn into a trigger pair: it ends, and begins again as the other kind.
  if (PhysicsScene* s = binding_->wanted ? binding_->scene : nullptr) {
    // Removal comes before queueing because a plain rebuild keeps touching pairs touching, and the
    // exit would never be raised.
    s->RemoveFixtures(this, true);
    s->QueueCollider(this);
  }
}

// With an infinite limit only a non-finite offset is refused; a large finite one is kept
// unclamped.
void Collider2D::SetOffset(Vec2 o) {
  if (!physics_detail::SaneVector(this, "offset", o, kInfinity)) return;
  offset_ = o;
  ShapeChanged();
}

// The check clamps d in place, so the stored value is the clamped one: -2 becomes 0 and 2e6
// becomes 1e6. NaN leaves the old density.
void Collider2D::SetDensity(float d) {
  if (!physics_detail::SaneScalar(this, "density", d, 0, physics_detail::kMaxDensity)) return;
  density_ = d;
  ShapeChanged();
}

void Collider2D::SetFriction(float f) {
  if (!physics_detail::SaneScalar(this, "friction", f, 0, physics_detail::kMaxFactor)) return;
  friction_ = f;
  ShapeChanged();
}

void Collider2D::SetBounciness(float b) {
  if (!physics_detail::SaneScalar(this, "bounciness", b, 0, physics_detail::kMaxFactor)) return;
  bounciness_ = b;
  ShapeChanged();
}

// Only the flag is stored; no rebuild is queued.
void Collider2D::SetUsedByEffector(bool u) { usedByEffector_ = u; }

// ------------------------------------------------------------------ queries

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // Once bound, the answer is the body the fixtures really hang on. Before that the hierarchy is
  // searched.
  if (binding_->body) return binding_->body->rigidbody;
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

int Collider2D::shapeCount() const {
  // Builds a queued shape first, so the count reflects setters called just before.
  if (binding_->scene) binding_->scene->Flush();
  return static_cast<int>(binding_->fixtures.size());
}

Bounds2D Collider2D::bounds() const {
  if (binding_->scene) binding_->scene->Flush();
  const ColliderBinding& b = *binding_;
  if (!b.body || b.fixtures.empty()) return {transform()->position().xy(), {}};
  const b2Transform xf = b.scene->CurrentBodyTransform(*b.body);
  // Starts inside out, so the first Combine yields exactly the first fixture's box.
  b2AABB box = {b2Vec2(FLT_MAX, FLT_MAX), b2Vec2(-FLT_MAX, -FLT_MAX)};
  for (const b2Fixture* f : b.fixtures) {
    b2AABB one;
    f->GetShape()->ComputeAABB(&one, xf, 0);
    // Box2D pads polygons and edges with a contact skin; the collider's extent is without it.
    if (f->GetShape()->GetType() != b2Shape::e_circle) {
      const b2Vec2 skin(physics_detail::kSkinBeyondSurface, physics_detail::kSkinBeyondSurface);
      one.lowerBound += skin;
      one.upperBound -= skin;
    }
    box.Combine(one);
  }
  const Vec2 lo = FromB2(box.lowerBound), hi = FromB2(box.upperBound);
  // Centre and size: corners (1, 2) and (3, 6) give centre (2, 4) and size (2, 4).
  return {(lo + hi) * 0.5f, hi - lo};
}

// No flush here: a shape queued since the last step has no new contacts to report yet.
bool Collider2D::IsTouching(Collider2D* other) const {
  return binding_->scene && other && binding_->scene->IsTouching(this, other);
}

int Collider2D::GetContacts(std::vector<Collider2D*>& results) const {
  results.clear();
  if (binding_->scene) binding_->scene->TouchingPartners(this, results);
  return static_cast<int>(results.size());
}

bool Collider2D::IsTouchingLayers(QueryMask mask) const {
  return binding_->scene && binding_->scene->IsTouchingLayers(this, mask.value);
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  if (binding_->scene) binding_->scene->Flush();
  const ColliderBinding& b = *binding_;
  if (!b.body) return false;
  const b2Transform xf = b.scene->CurrentBodyTransform(*b.body);
  const b2Vec2 p = ToB2(point);
  if (!p.IsValid() || !xf.p.IsValid() || !std::isfinite(xf.q.s) || !std::isfinite(xf.q.c)) return false;  // nothing is at NaN
  b2DistanceProxy dot;
  // The proxy keeps a pointer to p rather than a copy, so p must outlive the loop. One vertex with
  // radius 0 stands for the bare point.
  dot.Set(&p, 1, 0);
  for (const b2Fixture* f : b.fixtures) {
    b2DistanceProxy shape;
    physics_detail::SetQueryProxy(shape, *f->GetShape(), 0);
    // The point is already in world space, hence the identity transform; one overlapping fixture
    // is enough.
    if (physics_detail::ProxiesOverlap(shape, xf, dot, b2Transform(b2Vec2(0, 0), b2Rot(0)))) return true;
  }
  return false;
}

int Collider2D::Cast(Vec2 direction, const ContactFilter2D& filter, std::vector<RaycastHit2D>& results,
                     float distance) const {
  results.clear();
  PhysicsScene* s = binding_->scene;
  if (!s) return 0;
  s->Flush();
  return s->CastCollider(this, direction, filter, results, distance);
}

int Collider2D::Cast(Vec2 direction, const ContactFilter2D& filter, std::span<RaycastHit2D> results,
                     float distance) const {
  return Cast(direction, filter, results, distance, ColliderTest{});
}

// Sweeps once through the scene, gathering hits in a reused list and copying the nearest into the
// caller's buffer.
int Collider2D::CastUntil(Vec2 direction, const ContactFilter2D& stop, RaycastHit2D& stopHit,
                          std::span<RaycastHit2D> results, float distance, ColliderTest accept) const {
  static std::vector<RaycastHit2D> all;  // every hit of the sweep; its capacity is kept
  all.clear();
  // Reset before the scene check, so a collider without a scene does not leave the caller an old
  // hit.
  stopHit = {};
  PhysicsScene* s = binding_->scene;
  if (!s) return 0;
  s->Flush();
  const int found = s->CastColliderUntil(this, direction, stop, stopHit, all, distance, accept, results.size());
  // The scene may find more than fits: six hits with room for four return four.
  const int kept = std::min(found, static_cast<int>(results.size()));
  std::copy_n(all.begin(), kept, results.begin());
  // Empties the list but keeps its capacity, so no hits linger until the next sweep.
  all.clear();
  return kept;
}

int Collider2D::Cast(Vec2 direction, const ContactFilter2D& filter, std::span<RaycastHit2D> results, float distance,
                     ColliderTest accept) const {
  static std::vector<RaycastHit2D> all;  // every hit of the sweep; its capacity is kept
  all.clear();
  PhysicsScene* s = binding_->scene;
  if (!s) return 0;
  s->Flush();
  // The buffer size goes along so the scene knows how many of the nearest hits matter to the
  // caller.
  const int found = s->CastCollider(this, direction, filter, all, distance, accept, results.size());
  const int kept = std::min(found, static_cast<int>(results.size()));
  std::copy_n(all.begin(), kept, results.begin());
  all.clear();
  return kept;
}

}  // namespace engine
