#include "roster/traininghero/trainingkit.h"

#include "engine/anim/animator.h"
#include "heroes/kit/controlable.h"
#include "ui/hud/ingameui.h"

VEL_REGISTER_COMPONENT(TrainingKit);

void TrainingKit::Reflect(engine::TypeBuilder<TrainingKit>& t) {
  t.Field("portraitIndex", &TrainingKit::portraitIndex).Field("ebarIndex", &TrainingKit::ebarIndex);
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
  Controlable* body = maincode.Get();
  // Standing idle is standing still; with a direction held the idle step walks on at once.
  if (body && state == State::Idle && (body->HM2 == 0 || !body->isControlable)) body->WalkForce = 0;
  if (state == State::Parry) {
    EnterParryQuietly();
  } else {
    角色基础代码::WhileEnterState(state);
  }
  // A step starts in the frame the key goes down, not a frame later.
  if (body && state == State::Walk && body->HM2 != 0 && body->isControlable) {
    body->WalkForce = body->HM2 * body->speed;
    body->FacetoDirection(body->HM2);
  }
  StateAnimTrigger();
}

// The base's parry shakes the camera and freezes the fight for a moment; the training heroes' parry
// is the quiet one they always had: only the moment of invulnerability.
void TrainingKit::EnterParryQuietly() {
  if (Controlable* body = maincode.Get()) body->isInvincible = true;
}

void TrainingKit::WhileUpdate(State state) {
  FollowUpgradeHealth();
  if (Held()) return;
  // The end of a hurt pose may have changed the state; the frame goes on in the one now current.
  (void)state;
  角色基础代码::WhileUpdate(currentState);
}

// The swing is the kit's only attack, also in the air.
bool TrainingKit::CheckAtacking() {
  Controlable* body = maincode.Get();
  if (!body || !body->IsAttacking()) return false;
  ChangeState(State::Attack);
  return true;
}

// The base slows time for a plain dash; this kit leaves time alone unless the dash is a perfect dodge.
bool TrainingKit::CheckDashWork() {
  if (!BodyControlled() || !PerfectDodgeAttacker()) return false;
  return 角色基础代码::CheckDashWork();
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
// finished hurt pose ends the move it interrupted, and the hero acts again in that same frame.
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
  return false;
}
