/*
 * Decides each frame whether the golem is awake, from its body's health, its anger and the
 * nearness of opponents, and passes the answer to the animator.
 */
#include "enemies/bosses/training_golem.h"

#include <cmath>

#include "combat/body/enemy.h"
#include "combat/body/hit_helpers.h"
#include "engine/anim/animator.h"

VEL_REGISTER_COMPONENT(TrainingGolem);

void TrainingGolem::Reflect(engine::TypeBuilder<TrainingGolem>& t) {
  t.Field("wakeDistance", &TrainingGolem::wakeDistance).Field("awake", &TrainingGolem::awake);
}

void TrainingGolem::Update() {
  const Enemy* body = GetComponent<Enemy>();
  if (!body) return;
  // Health is tested first, so a dead golem sleeps even with anger left; the search runs only when
  // anger has not already settled it.
  awake = body->health > 0 && (body->anger > 0 || OpponentNear(*body));
  if (engine::Animator* a = GetComponent<engine::Animator>())
    if (a->HasParameter(kAwakeParameter, engine::AnimatorControllerParameterType::Bool)) a->SetBool(kAwakeParameter, awake);
}

bool TrainingGolem::OpponentNear(const Enemy& body) {
  const float x = transform()->position().x;
  hit_helpers::CollectTagged(body.Mainbehavier::Enemy, opponents_);
  // Height is ignored: at reach 10, a golem at x 50 wakes for a hero at 41 but not at 40.
  for (engine::GameObject* o : opponents_)
    if (std::fabs(o->transform()->position().x - x) < wakeDistance) return true;
  return false;
}
