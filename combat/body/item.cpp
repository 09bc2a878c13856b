/*
 * Turns a prop's decaying push into horizontal velocity each physics step.
 */
#include "combat/body/item.h"

#include "engine/physics/rigidbody2d.h"

VEL_REGISTER_COMPONENT(Item);

void Item::FixedUpdate() {
  // Runs first because it decays Force by a tenth: a push of 10 is applied as 9.
  Mainbehavier::FixedUpdate();
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({Force, body->velocity().y});
}
