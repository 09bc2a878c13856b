/*
 * Supplies the concrete shapes behind the common collider base. Each setter checks its value,
 * stores it and calls ShapeChanged, which queues a rebuild if the collider is enabled and bound to
 * a scene. During the rebuild BuildShapes hands the stored fields and the base's offset to the
 * sink, which does the geometry. Scale is not applied here, so the fields stay in local units.
 */
#include "engine/physics/colliders2d.h"

#include "engine/physics/internal/physics_scene.h"

VEL_ENUM(engine::CapsuleDirection2D, {"Vertical", 0}, {"Horizontal", 1});

namespace engine {

// Setters refuse what is not a number (the old value stays); a finite size too large for Box2D is
// kept, and its shape left out when it is built (see physics_limits.h).
using physics_detail::SaneScalar;
using physics_detail::SaneVector;

VEL_REGISTER_COMPONENT(BoxCollider2D);
VEL_REGISTER_COMPONENT(CircleCollider2D);
VEL_REGISTER_COMPONENT(CapsuleCollider2D);
VEL_REGISTER_COMPONENT(PolygonCollider2D);
VEL_REGISTER_COMPONENT(EdgeCollider2D);

// --- box

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
  t.Field("size", &BoxCollider2D::size_).Field("edgeRadius", &BoxCollider2D::edgeRadius_);
}

void BoxCollider2D::SetSize(Vec2 s) {
  if (!SaneVector(this, "size", s, kInfinity)) return;
  size_ = s;
  ShapeChanged();
}

// Both bounds are infinite, so no finite radius is clamped.
void BoxCollider2D::SetEdgeRadius(float r) {
  if (!SaneScalar(this, "edge radius", r, -kInfinity, kInfinity)) return;
  edgeRadius_ = r;
  ShapeChanged();
}

void BoxCollider2D::BuildShapes(physics_detail::ShapeSink& sink) const { sink.AddBox(offset(), size_, edgeRadius_); }

// --- circle

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) { t.Field("radius", &CircleCollider2D::radius_); }

void CircleCollider2D::SetRadius(float r) {
  if (!SaneScalar(this, "radius", r, -kInfinity, kInfinity)) return;
  radius_ = r;
  ShapeChanged();
}

void CircleCollider2D::BuildShapes(physics_detail::ShapeSink& sink) const { sink.AddCircle(offset(), radius_); }

// --- capsule

void CapsuleCollider2D::Reflect(TypeBuilder<CapsuleCollider2D>& t) {
  t.Field("size", &CapsuleCollider2D::size_).Field("direction", &CapsuleCollider2D::direction_);
}

void CapsuleCollider2D::SetSize(Vec2 s) {
  if (!SaneVector(this, "size", s, kInfinity)) return;
  size_ = s;
  ShapeChanged();
}

// An enumerator has no non-finite value to refuse, so it is stored unchecked.
void CapsuleCollider2D::SetDirection(CapsuleDirection2D d) {
  direction_ = d;
  ShapeChanged();
}

// Size and direction go over unresolved; choosing the long axis is left to the sink.
void CapsuleCollider2D::BuildShapes(physics_detail::ShapeSink& sink) const {
  sink.AddCapsule(offset(), size_, direction_);
}

// --- polygon

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) { t.Field("points", &PolygonCollider2D::points_); }

// The list is taken by value and checked in full before it replaces the old one. One NaN among
// three points refuses all three, and the previous outline stays. An empty list passes the loop
// and is stored.
void PolygonCollider2D::SetPoints(std::vector<Vec2> p) {
  for (Vec2& v : p)
    if (!SaneVector(this, "point", v, kInfinity)) return;
  points_ = std::move(p);
  ShapeChanged();
}

// The points are stored without the offset, so SetOffset moves the outline without rewriting them.
void PolygonCollider2D::BuildShapes(physics_detail::ShapeSink& sink) const { sink.AddPolygon(points_, offset()); }

// --- edge

void EdgeCollider2D::Reflect(TypeBuilder<EdgeCollider2D>& t) {
  t.Field("points", &EdgeCollider2D::points_).Field("edgeRadius", &EdgeCollider2D::edgeRadius_);
}

// As for the polygon, the line changes as a whole or not at all.
void EdgeCollider2D::SetPoints(std::vector<Vec2> p) {
  for (Vec2& v : p)
    if (!SaneVector(this, "point", v, kInfinity)) return;
  points_ = std::move(p);
  ShapeChanged();
}

void EdgeCollider2D::SetEdgeRadius(float r) {
  if (!SaneScalar(this, "edge radius", r, -kInfinity, kInfinity)) return;
  edgeRadius_ = r;
  ShapeChanged();
}

void EdgeCollider2D::BuildShapes(physics_detail::ShapeSink& sink) const {
  sink.AddEdges(points_, offset(), edgeRadius_);
}

}  // namespace engine
