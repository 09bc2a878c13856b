// What animator clips can animate on physics (see engine/anim/animated_property.h): a rigid body's
// gravity scale, so that a clip can hold a creature in the air for as long as it plays (a hover, a
// leap) and the state after it brings the body down again.
#include "engine/anim/animated_property.h"
#include "engine/core/gameobject.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {

const bool kPhysicsProperties = [] {
  AnimatedProperties::Register("gravityScale", [](GameObject* o, float v) {
    Rigidbody2D* body = o->GetComponent<Rigidbody2D>();
    if (!body) return false;
    if (body->gravityScale() != v) body->SetGravityScale(v);
    return true;
  });
  return true;
}();

}  // namespace

}  // namespace engine
