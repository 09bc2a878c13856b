/*
 * Start gives the first shield; FixedUpdate then times each stretch without one and calls Give
 * again once it is long enough.
 */
#include "combat/body/trainingshield.h"

#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(TrainingShield);

void TrainingShield::Reflect(engine::TypeBuilder<TrainingShield>& t) {
  t.Field("amount", &TrainingShield::amount)
      .Field("element", &TrainingShield::element)
      .Field("duration", &TrainingShield::duration)
      .Field("refillAfter", &TrainingShield::refillAfter)
      .Field("given", &TrainingShield::given);
}

void TrainingShield::Start() { Give(); }

void TrainingShield::FixedUpdate() {
  Mainbehavier* body = GetComponent<Mainbehavier>();
  // A shield from any source restarts the wait, so brokenFor_ measures one unbroken stretch
  // without shields.
  if (!body || !body->AllShield.empty() || refillAfter <= 0) {
    brokenFor_ = 0;
    return;
  }
  brokenFor_ += engine::Time::fixedDeltaTime();
  if (brokenFor_ >= refillAfter) Give();
}

void TrainingShield::Give() {
  Mainbehavier* body = GetComponent<Mainbehavier>();
  if (!body || amount <= 0) return;
  body->addShield(amount, element, duration);
  // Restarts the wait for the next refill.
  brokenFor_ = 0;
  ++given;
}
