// A platform effector: decides the contacts of the colliders on its object that have
// usedByEffector set. With useOneWay, a body that meets the platform from outside the surface arc
// (from below, for an unrotated platform) passes through it until the two separate; a body that
// lands from above stands on it. With useColliderMask, bodies whose layer is not in colliderMask
// pass through as well; rewriting the mask at run time lets a standing body drop through.
//
// The fields are read at every contact, so game code writes them directly; a change wakes the
// bodies resting on the platform at the next step. Contacts that pass through still raise their
// callbacks (enter, stay, exit), but they are no touch for IsTouching and IsTouchingLayers: a body
// on its way up through the platform, or dropping through it, does not stand on it.
#pragma once

#include "engine/core/component.h"

namespace engine {

namespace physics_detail {
class PhysicsScene;
}

class PlatformEffector2D : public Component {
  VEL_COMPONENT(PlatformEffector2D, Component)

 public:
  PlatformEffector2D() { ++instances_; }
  ~PlatformEffector2D() override;
  // Every effector that exists, templates' included: with none, contacts skip the one-way test.
  [[nodiscard]] static int instanceCount() { return instances_; }
  bool useOneWay = true;
  bool useColliderMask = true;
  LayerMask colliderMask{-1};
  // Width in degrees of the arc around the platform's up direction that holds bodies.
  float surfaceArc = 180;
  // Turns the up direction, in degrees, on top of the object's rotation.
  float rotationalOffset = 0;

  void Awake() override;

  static void Reflect(TypeBuilder<PlatformEffector2D>& t);

 private:
  friend class physics_detail::PhysicsScene;
  physics_detail::PhysicsScene* scene_ = nullptr;
  static inline int instances_ = 0;
};

}  // namespace engine
