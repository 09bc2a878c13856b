#include "roster/traininghero/trainingkit.h"

#include "engine/anim/animator.h"
#include "heroes/controlable.h"
#include "ui/ingameui.h"

VEL_REGISTER_COMPONENT(TrainingKit);

void TrainingKit::Reflect(engine::TypeBuilder<TrainingKit>& t) {
  t.Field("portraitIndex", &TrainingKit::portraitIndex).Field("ebarIndex", &TrainingKit::ebarIndex);
}

void TrainingKit::Awake() {
  角色基础代码::Awake();
  if (const Controlable* body = maincode.Get()) restingCameraEffect_ = body->cameraeffect;
}

void TrainingKit::onreset() {
  角色基础代码::onreset();
  // Benched, the body lost every action; coming back it may turn and act again at once.
  if (Controlable* body = maincode.Get()) body->turnaroundable = body->abilityable = true;
  if (!CanUpdateCombatUI()) return;
  if (InGameUI* hud = InGameUI::instance.Get()) {
    hud->SetPortrait(portraitIndex);
    hud->SetEbar(ebarIndex);
  }
}

void TrainingKit::WhileEnterState(State state) {
  if (state == State::Idle)
    if (Controlable* body = maincode.Get()) body->WalkForce = 0;
  角色基础代码::WhileEnterState(state);
  StateAnimTrigger();
}

void TrainingKit::WhileExitState(State state) {
  角色基础代码::WhileExitState(state);
  if (state == State::Parry)
    if (Controlable* body = maincode.Get()) body->cameraeffect = restingCameraEffect_;
}

void TrainingKit::WhileUpdate(State state) {
  if (Held()) return;
  角色基础代码::WhileUpdate(state);
}

// The swing is the kit's only attack, also in the air.
bool TrainingKit::CheckAtacking() {
  Controlable* body = maincode.Get();
  if (!body || !body->IsAttacking()) return false;
  ChangeState(State::Attack);
  return true;
}

void TrainingKit::StateAnimTrigger() {
  engine::Animator* a = animator.Get();
  if (!a) return;
  switch (currentState) {
    case State::Idle: a->Play("Idle"); break;
    case State::Walk: a->Play("Walk"); break;
    case State::Fall: a->Play("Fall"); break;
    case State::Jump: a->Play("Jump", -1, 0); break;
    case State::Dash: a->Play("Dash", -1, 0); break;
    case State::Attack: a->Play("Attack", -1, 0); break;
    case State::Parry: a->Play("Parry", -1, 0); break;
    default: break;
  }
}

bool TrainingKit::InHurtPose() const {
  const engine::Animator* a = animator.Get();
  return a && a->GetCurrentAnimatorStateInfo(0).IsName("Hurt");
}

// True while the hero may not act: fallen, in a switch-parry stance (its swing flag keeps the parry
// gate open until the stance's own timer ends it or a blow is parried), or in the hurt pose. A
// finished hurt pose ends the move it interrupted.
bool TrainingKit::Held() {
  Controlable* body = maincode.Get();
  if (!body) return true;
  if (body->isdead || body->health <= 0 || body->parrying) {
    body->WalkForce = 0;
    return true;
  }
  if (!InHurtPose()) return false;
  body->WalkForce = 0;
  if (!AnimaEnd(1)) return true;
  // The stagger sets the trigger once more in the physics step that ends it; the pose is over.
  if (engine::Animator* a = animator.Get()) a->ResetTrigger("gethit");
  ReturnToIdle();
  return true;
}
