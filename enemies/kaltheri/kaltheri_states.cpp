// The entry and exit actions of every state. Every change goes through SwitchState: exit of the
// old state, the assignment, entry of the new one.
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody2d.h"
#include "enemies/kaltheri/kaltheri.h"

// Entering the current state again is not skipped: its exit and entry both run, so the timer
// restarts.
void Kaltheri::SwitchState(State nextState) {
  StateExit(currentState);
  currentState = nextState;
  // A run's log follows the boss through its fight (the clones change state too often to list).
  if (!iscopy) {
    const std::string* name = engine::EnumNames<State>::Table().NameOf(static_cast<int>(nextState));
    engine::GameEvents::Emit("boss_state", {{"boss", gameObject()->name()}, {"state", name ? *name : ""}});
  }
  StateEnter(nextState);
}

void Kaltheri::StateEnter(State state) {
  statetimer = 0;
  // With `cd` at 0 the first clone is due on the first step that counts it down: at once in ULT2,
  // just after 2 s in a half-health charge.
  cd = 0;
  recoveryAttackStarted = false;
  ::Enemy* body = maincode.Get();
  switch (state) {
    case State::Idle:
    case State::Stay: Play("KaltheriIDLE"); break;
    case State::Walk:
      UnfollowIfFirst();
      Play("KaltheriIDLE");  // there is no walking clip
      break;
    case State::Attack:
      // HandleIdle starts a charge above 4: from the 1 of the set-up that takes four counted
      // attacks, from the 0 a charge leaves, five. Attack2 does not count.
      ++attackcount;
      Play("KaltheriAttack1");
      StartAttack();
      break;
    case State::Attack2:
      Play("KaltheriAttackSpilt2");
      StartAttack();
      break;
    case State::Attack3:
      ++attackcount;
      Play("KaltheriAttackStab");
      StartAttack();
      break;
    case State::Dash:
      StartAttack();
      PlayEffect(Position());
      Play("KaltheriDASH");
      break;
    case State::SplitAttack:
    case State::SplitAttack2:
      if (!iscopy) ++attackcount;
      StartAttack();
      Play(state == State::SplitAttack ? "KaltheriAttackSpilt1" : "KaltheriAttackSpilt2");
      PlayEffect();
      break;
    case State::SplitAttack3:
      StartAttack();
      Play("KaltheriULT1");
      PlayEffect();
      break;
    case State::Charging:
      // The hover goal is measured from this fixed spot; measured from the moving position it
      // would rise with the boss every frame.
      tp2 = Position().xy();
      if (halfhealth) {
        // Clones that came back unhurt from the last charges weaken the boss's blows; never below
        // nothing, or its blows would heal.
        if (body) body->ATK = std::max(0.0f, body->ATK - kRecycleAttack * static_cast<float>(recyclecount));
        recyclecount = 0;
        Play("KaltheriAttack2");
      } else {
        Play("KaltheriAttack4");
      }
      StartAttack();
      following = true;
      // A charge that fell straight back to Idle would otherwise find the count still above 4 and
      // start again.
      attackcount = 0;
      FollowByCamera();
      break;
    case State::GetStunk:
      following = false;
      StartAttack();
      attackcount = 0;
      Play("KaltheriGetHit");
      break;
    case State::ULT:
      if (iscopy) {
        if (body) body->ATK += kRecycleAttack * static_cast<float>(recyclecount);
        Play("KaltheriULT4");
      } else {
        Play("KaltheriULT2");
      }
      FaceOnce();
      following = true;
      StartAttack();
      attackcount = 0;
      break;
    case State::ShowUp: {
      for (engine::GameObject* o : engine::FindGameObjectsWithTag("Player")) {
        auto* other = o->GetComponent<Mainbehavier>();
        if (!other || other->team == Mainbehavier::Team::Player) continue;
        other->anger = 100;
        o->SetActive(true);
      }
      if (engine::GameObject* music = engine::FindObjectByName("BGMSource"))
        if (auto* source = music->GetComponent<engine::AudioSource>()) source->Play();
      if (body) body->isInvincible = true;
      StartAttack();
      Play("KaltheriShowingUp");
      FollowByCamera();
      break;
    }
    case State::ULT2:
      following = true;
      // StepULT2 flips the sign after each clone is due: with the hero at x = 10 they appear at
      // 11, 9, 11.
      count = 1;
      StartAttack();
      attackcount = 0;
      Play("KaltheriULT3");
      break;
    // StepState has no rule for these two either, so the boss stays in one until something else
    // calls SwitchState, such as a clip or the half-health stun.
    case State::Attack4:
    case State::Clone: break;
  }
}

void Kaltheri::StateExit(State state) {
  ::Enemy* body = maincode.Get();
  switch (state) {
    case State::Charging:
      UnfollowIfFirst();
      following = false;
      // Kills count per charge: left over, they could stun the boss at the start of the next one.
      destroycount = 0;
      break;
    case State::ULT:
    case State::ULT2:
      if (body) {
        // The entries of ULT and ULT2 change neither invincibility nor gravity; the exit sets both
        // to their normal values whatever happened in between.
        body->isInvincible = false;
        if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetGravityScale(gravityscale);
      }
      break;
    case State::ShowUp:
      if (body) body->isInvincible = false;
      UnfollowIfFirst();
      break;
    default: break;
  }
}
