/*
 * Ties the effector to the physics scene of its object: Awake makes sure the physics system exists
 * and adds the effector there, and destruction removes it. The rule fields are plain reflected
 * data.
 */
#include "engine/physics/platform_effector2d.h"

#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/physics_system.h"

namespace engine {

VEL_REGISTER_COMPONENT(PlatformEffector2D);

void PlatformEffector2D::Reflect(TypeBuilder<PlatformEffector2D>& t) {
  t.Field("useOneWay", &PlatformEffector2D::useOneWay)
      .Field("useColliderMask", &PlatformEffector2D::useColliderMask)
      .Field("colliderMask", &PlatformEffector2D::colliderMask)
      .Field("surfaceArc", &PlatformEffector2D::surfaceArc)
      .Field("rotationalOffset", &PlatformEffector2D::rotationalOffset);
}

PlatformEffector2D::~PlatformEffector2D() {
  // Undoes the constructor's increment, so it runs even when Awake never did.
  --instances_;
  if (scene_) scene_->RemoveEffector(this);
}

void PlatformEffector2D::Awake() {
  EnsurePhysicsSystem();
  if (auto* s = physics_detail::PhysicsScene::For(gameObject(), true)) s->AddEffector(this);
}

}  // namespace engine
