// Rinsolde's entry and exit actions. To face is FaceToTarget(−1); counted is `count` + 1; a clip
// played "from the start" is played at normalized time 0, one played without a time keeps going when
// its state is already playing.
#include "enemies/rinsolde/rinsolde.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"

void Rinsolde::EnterState() {
  ::Enemy* body = maincode.Get();
  switch (currentstate) {
    case State::Idle:
      if (body) body->stiffness = 0;
      Face();
      timer = 0;
      PlayClip("Idle");
      break;
    case State::Walk:
      PlayClip("Walk");
      break;
    case State::AttackComboOne:
      EnterComboOne();
      break;
    case State::AttackComboTwo:
      break;
    case State::AttackCharge:
      Face();
      timer = 0;
      PlayClip("Attack1");
      break;
    case State::Attack1:
      Counted();
      Face();
      timer = 0;
      PlayClip("Attack1-2", 0);
      break;
    case State::Attack2:
      Counted();
      Face();
      timer = 0;
      PlayClip(Chance() ? "Attack1-3" : "Attack1-4", 0);
      break;
    case State::Attack3:
      Counted();
      Face();
      timer = 0;
      PlayClip("Attack2", 0);
      break;
    case State::Attack4:
      EnterCounter();
      break;
    case State::AttackDash:
      timer = 0;
      PlayClip("Attack1-1", 0);
      break;
    case State::AttackSpin:
      PlayVoice(kSpinVoice);
      timer = 0;
      Counted();
      PlayClip("Attack1");
      AddAnim(State::Attack1);
      break;
    case State::GetHurt:
      PlayVoice(kHurtVoice);
      Face();
      timer = 0;
      if (body) body->stiffness *= 0.5f;
      PlayClip("GetHurt");
      break;
    case State::AttackStab:
      Counted();
      Face();
      timer = 0;
      PlayClip("Attack1-1-1", 0);
      break;
    case State::AttackStab2:
      Face();
      timer = 0;
      if (body) body->camerashake(kStab2ShakeLevel);
      PlayClip("Attack1-1-1", kStab2Start);
      break;
    case State::AttackUltCharge:
      EnterUltCharge();
      break;
    case State::Taunt:
      Face();
      timer = 0;
      PlayClip("Taunt");
      trigger = false;
      answeredBy_.Reset();
      break;
    case State::Dash:
      EnterDash();
      break;
  }
}

// Ten counted attacks make the next combo the charged one; otherwise a charge that leads into a
// slash, or into a dash thrust and a cut.
void Rinsolde::EnterComboOne() {
  if (count >= kChargedCombo) {
    ChangeState(State::AttackUltCharge);
    count = 0;
    return;
  }
  Face();
  timer = 0;
  if (Chance()) {
    AddAnim(State::Attack2);
  } else {
    AddAnim(State::AttackDash);
    AddAnim(State::Attack1);
  }
  ChangeState(State::AttackCharge);
}

// The counter: untouchable while it swings, then a charge and a slash or a stab.
void Rinsolde::EnterCounter() {
  PlayEffect(kClashEffect);
  Counted();
  Face();
  timer = 0;
  PlayClip("Attack3", 0);
  SetInvincible(true);
  AddAnim(State::AttackCharge);
  AddAnim(Chance() ? State::Attack2 : State::AttackStab);
}

void Rinsolde::EnterUltCharge() {
  Face();
  timer = 0;
  PlayClip("AttackCharge", 0);
  ClearAnim();
  for (int i = 0; i < kChargedStabs; ++i) AddAnim(State::AttackStab2);
  AddAnim(State::Attack2);
}

// A dash past the hero's attack, untouchable, and one of three follow-ups.
void Rinsolde::EnterDash() {
  Face();
  switch (engine::Random::Range(0, 3)) {
    case 0:
      AddAnim(State::AttackStab);
      break;
    case 1:
      AddAnim(State::Attack3);
      break;
    default:
      AddAnim(State::AttackDash);
      AddAnim(State::Attack1);
      break;
  }
  PlayClip("Dash");
  SetInvincible(true);
}

void Rinsolde::ExitState() {
  switch (currentstate) {
    case State::Attack1:
      if (Distance() < kComboFollowUpNear) AddAnim(Chance() ? State::Attack2 : State::AttackSpin);
      break;
    case State::GetHurt:
    case State::Taunt:
      SetInvincible(false);
      FullPoise();
      break;
    case State::Dash:
      Warn();
      SetInvincible(false);
      break;
    case State::Attack4:
      SetInvincible(false);
      break;
    default:
      break;
  }
}
