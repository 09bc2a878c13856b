// Interpolated bodies: between two physics steps their transforms show a pose between the last
// two steps (or ahead of the last one), so a body that moves at the 50 Hz step looks smooth at any
// frame rate. The write is marked as exchanged with the body, so it never teleports it; a
// transform that game code wrote since the last exchange is left alone (it teleports at the step).
#include "engine/core/time.h"
#include "engine/physics/internal/physics_scene.h"

namespace engine::physics_detail {

namespace {

bool Interpolates(const BodyRecord& r) {
  const Rigidbody2D* rb = r.rigidbody;
  return rb && rb->interpolation() != RigidbodyInterpolation2D::None && r.body->GetType() != b2_staticBody &&
         r.body->IsEnabled();
}

}  // namespace

void PhysicsScene::RememberPoses() {
  for (auto& r : bodies_)
    if (Interpolates(*r)) {
      r->previousPosition = r->body->GetPosition();
      r->hasPreviousPosition = true;
    }
}

void PhysicsScene::Interpolate(float alpha) {
  if (tornDown_) return;
  const bool agreed = Transform::writeCount() == agreedWrites_;
  ownWritesOnly_ = true;
  for (auto& rp : bodies_) {
    BodyRecord& r = *rp;
    if (!Interpolates(r) || r.owner->transform()->version() != r.syncedVersion) continue;
    const b2Body& b = *r.body;
    b2Vec2 shown = b.GetPosition();
    if (r.hasMovePosition && b.GetType() == b2_kinematicBody) {
      shown = r.moveTarget;
    } else if (r.rigidbody->interpolation() == RigidbodyInterpolation2D::Interpolate) {
      // Before its first step a body has no previous pose: blending from the origin would show it
      // (and hand game code reading its transform) a point between the origin and where it is.
      if (r.hasPreviousPosition) shown = r.previousPosition + alpha * (b.GetPosition() - r.previousPosition);
    } else {
      shown = b.GetPosition() + (alpha * Time::fixedDeltaTime()) * b.GetLinearVelocity();
    }
    ShowPose(r, shown);
  }
  if (agreed && ownWritesOnly_) agreedWrites_ = Transform::writeCount();
}

// Writes a position to the body's transform without moving the body.
void PhysicsScene::ShowPose(BodyRecord& r, b2Vec2 position) {
  Transform* t = r.owner->transform();
  const Vec3 now = t->position();
  const Vec2 p = FromB2(position);
  if (now.x == p.x && now.y == p.y) return;
  // Colliders up to date before this write stay so: their body did not move.
  WriteCarryingColliders(r, [&](Transform* shown) { shown->SetPosition({p.x, p.y, now.z}); });
}

}  // namespace engine::physics_detail
