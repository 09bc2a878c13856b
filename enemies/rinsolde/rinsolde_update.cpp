// Rinsolde's frame rules: what each state does every frame, the idle and walk decisions, the taunt's
// answer and the counter.
#include <cmath>

#include "enemies/rinsolde/rinsolde.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerinput.h"
#include "heroes/input/playerkeybindings.h"

void Rinsolde::StateUpdate() {
  timer += engine::Time::deltaTime();
  ::Enemy* body = maincode.Get();
  if (!body) return;
  switch (currentstate) {
    case State::Idle:
      UpdateIdle();
      break;
    case State::Walk:
      HandleWalk();
      break;
    case State::AttackCharge:
    case State::AttackUltCharge:
      FullPoise();
      Face();
      if (ClipEnded()) NextOrIdle();
      break;
    case State::Attack1:
    case State::Attack2:
    case State::Dash:
      HandleAttack();
      break;
    case State::Attack3:
      FullPoise();
      Face();
      Push(1);
      if (timer > 1) HandleAttack();
      break;
    case State::Attack4:
    case State::AttackStab:
    case State::AttackStab2:
      HandleAttack();
      FullPoise();
      body->stiffness = -1;
      break;
    case State::AttackDash:
      UpdateAttackDash();
      break;
    case State::AttackSpin:
      UpdateAttackSpin();
      break;
    case State::GetHurt:
      UpdateGetHurt();
      break;
    case State::Taunt:
      UpdateTaunt();
      break;
    case State::AttackComboOne:
    case State::AttackComboTwo:
      break;
  }
}

// The stagger test and the decision run in this order, and the wake test after both, even when one
// of them has already changed the state.
void Rinsolde::UpdateIdle() {
  ::Enemy* body = maincode.Get();
  body->EnableEverything();
  isStopable();
  HandleIdle();
  if (body->anger > 0) {
    body->anger = kAngerHeld;
  } else {
    WakeOnHero();
  }
}

void Rinsolde::WakeOnHero() {
  engine::GameObject* hero = HeroOnField();
  if (!hero) return;
  const engine::Vec2 d = hero->transform()->position().xy() - transform()->position().xy();
  if (d.Length() > kWakeDistance) return;
  ::Enemy* body = maincode.Get();
  body->anger = kAngerHeld;
  body->Target = hero;
  ChangeState(State::Taunt);
}

void Rinsolde::HandleIdle() {
  const ::Enemy* body = maincode.Get();
  const float d = Distance();
  if (body->peace) {
    if (d > kNear) ChangeState(State::Walk);
    return;
  }
  if (timer > 1 && body->walkable && body->Target && d > kNear) {
    ChangeState(engine::Random::Range(0, 3) != 0 ? State::Walk : State::Taunt);
    return;
  }
  if (d <= kNear && count >= kChargedCombo) {
    ChangeState(State::AttackUltCharge);
    count = 0;
  } else if (timer > 1) {
    ChangeState(d > kNear ? State::AttackComboOne : State::AttackSpin);
  }
}

// Calm, it walks back to its home point (the body's walk point when no one rouses it) and stands
// there; roused, it walks at its target and attacks once it has walked 2 s within reach.
void Rinsolde::HandleWalk() {
  ::Enemy* body = maincode.Get();
  const float d = Distance();
  if (body->peace) {
    // Walking in place would strand it in Walk, where it never looks for a hero.
    if (d <= kNear) {
      ChangeState(State::Idle);
      return;
    }
    Face();
    body->Move();
    return;
  }
  Face();
  if (d > kNear) body->Move();
  if (timer <= 2 || d >= kWalkReach) return;
  if (d > kNear) {
    if (body->attackable) ChangeState(State::AttackComboOne);
    return;
  }
  if (!body->attackable) {
    ChangeState(State::Idle);
  } else if (count >= kChargedCombo) {
    ChangeState(State::AttackUltCharge);
    count = 0;
  } else {
    ChangeState(State::AttackSpin);
  }
}

void Rinsolde::UpdateAttackDash() {
  if (Distance() < kDashNear || timer > 0.7f) {
    Push(0);
    Push(1);
    NextOrIdle();
  } else {
    Push(6);
  }
}

void Rinsolde::UpdateAttackSpin() {
  Face();
  isStopable();
  FullPoise();
  if (timer > 0.5f) {
    PlayClip("Attack2");
    Push(1.5f);
  }
  if (timer > 3) HandleAttack();
}

void Rinsolde::UpdateGetHurt() {
  ::Enemy* body = maincode.Get();
  BreakPoise();  // reeling, it has no poise left
  if (body->stiffness <= 0 || timer > 3) {
    ChangeState(State::AttackStab);
    Warn();
    return;
  }
  if (timer > 2) {
    SetInvincible(true);
    if (gethit) Counter();
  }
}

void Rinsolde::UpdateTaunt() {
  HandleAttack();
  // Its clip has ended: the taunt is over, and an attack now answers nothing (it would leave the
  // body untouchable outside the taunt, whose exit no longer comes).
  if (currentstate != State::Taunt) return;
  if (HeroAnswersTaunt()) {
    trigger = true;
    answeredBy_ = HeroOnField();
    SetInvincible(true);
  }
  DropLapsedAnswer();
  if (trigger) {
    if (Distance() > kDashNear) {
      ChangeState(State::Dash);
      PlayVoice(engine::Random::Range(0, kTauntVoices));
    } else if (gethit) {
      PlayVoice(engine::Random::Range(0, kTauntVoices));
      Counter();
    }
  } else if (gethit) {
    Counter();
  }
}

bool Rinsolde::HeroAnswersTaunt() {
  using Action = PlayerKeyBindings::Action;
  const PlayerInput* hub = PlayerInput::instance.Get();
  if (hub && (hub->attackPressed || hub->abilityPressed)) return true;
  return PlayerKeyBindings::GetKey(Action::Attack) || PlayerKeyBindings::GetKey(Action::Skill);
}

// The hero that answered has left the field (switched out, fallen, gone), or there was none on it
// when the attack came: nobody will walk into the dash or strike into the counter, so the taunt goes
// on as if unanswered, and the body can be hit.
void Rinsolde::DropLapsedAnswer() {
  if (!trigger) return;
  engine::GameObject* hero = HeroOnField();
  if (hero && hero == answeredBy_.Get()) return;
  trigger = false;
  answeredBy_.Reset();
  SetInvincible(false);
}

void Rinsolde::Counter() {
  ::Enemy* body = maincode.Get();
  body->cameraeffect = kCounterCameraEffect;
  FullPoise();
  body->stiffness = 0;
  body->CameraEffect();
  body->EnableEverything();
  ChangeState(State::Attack4);
}

engine::GameObject* Rinsolde::HeroOnField() {
  const gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  if (!hero || !hero->activeInHierarchy()) return nullptr;
  const Mainbehavier* body = hero->GetComponent<Mainbehavier>();
  if (body && !body->TakesHits()) return nullptr;
  return hero;
}
