// The clip events: nothing else calls them.
#include "combat/fx/fxmanager.h"
#include "combat/body/parryproperty.h"
#include "combat/audio/soundmanager.h"
#include "engine/core/random.h"
#include "enemies/kaltheri/kaltheri.h"
#include "heroes/input/playerinput.h"

// `state` names a moment in a clip, not a state to enter: Attack2 and Attack3 swap the clip while
// `currentState` stays as it is, and a value without a case does nothing.
void Kaltheri::AnimTrigger(State state) {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  switch (state) {
    case State::Attack2:  // the hero slipped behind during the slash: a turning combo stab
      if (!HeroBehind()) break;
      // StartAttack closed this gate and facetodirection returns early while it is closed, so it
      // opens for one turn and shuts again before the stab runs on.
      turnaroundable = true;
      Play("KaltheriAttackComboStab");
      body->FlipDirection();
      facetodirection(-1);
      turnaroundable = false;
      break;
    case State::Attack3:  // behind during the stab: a second stab that keeps turning
      if (!HeroBehind()) break;
      // The body's gate must open too: each physics step copies it over this one, so the copy
      // alone would be shut again at the next step.
      turnaroundable = body->turnaroundable = true;
      Play("KaltheriAttackStab2");
      facetodirection(-1);
      break;
    case State::Clone: {
      if (iscopy) break;
      Kaltheri* clone = Get();  // its health as it came back
      if (!clone) break;
      TakeBossOrders(*clone);
      const engine::Vec3 me = Position();
      // Two thirds of the way to the hero: from x = 0 with the hero at 9, the clone appears at 6.
      clone->transform()->SetPosition(
          {me.x + (tp.x - me.x) * 2 / 3, me.y + (tp.y - me.y) * 2 / 3, me.z / 3});
      clone->turnaroundable = true;
      clone->facetodirection(-1);
      clone->SwitchState(engine::Random::Range(0, 2) == 0 ? State::SplitAttack : State::SplitAttack2);
      break;
    }
    case State::Charging:  // the end of the charge
      RecallAllClone();
      SwitchState(halfhealth ? State::ULT : State::ULT2);
      break;
    case State::ULT: following = false; break;
    case State::ULT2: {
      Kaltheri* clone = Get();
      if (!clone) break;
      TakeBossOrders(*clone);
      clone->turnaroundable = true;
      if (::Enemy* cb = clone->maincode.Get()) cb->direction = body->direction;
      // No position is set here: entering ULT turns on `following`, and the late step then puts
      // the clone on its boss.
      clone->SwitchState(State::ULT);
      break;
    }
    default: break;
  }
}

// A clone sent out by a clip fights the boss's fight.
void Kaltheri::TakeBossOrders(Kaltheri& clone) {
  ::Enemy* body = maincode.Get();
  ::Enemy* cb = clone.maincode.Get();
  if (body && cb) {
    cb->Target = body->Target;
    cb->anger = 10;
  }
  // Handed over now because the clone is faced at once, before its own step has copied `tp` from
  // its body.
  clone.tp = tp;
}

void Kaltheri::Warning() {
  const ::Enemy* body = maincode.Get();
  if (!body) return;
  const engine::Vec3 p = Position();
  // The window runs from 6 units ahead back to this object: at x = 10 facing left, from 4 to 10.
  ParryProperty::CreateParryProperty({p.x + body->direction * kWindowReach, p.y}, {p.x, p.y}, kWindowStrength,
                                     transform(), kWindowDuration);
  // Effect 6 tells the hero its parry meter can answer the blow, 7 that it cannot.
  const PlayerInput* hub = PlayerInput::instance.Get();
  const int effect = hub && hub->ParryTime >= PlayerInput::kParryCost ? 6 : 7;
  FXManager* fx = FXManager::instance.Get();
  engine::Transform* child = FirstChild();
  if (!fx || !child) return;
  if (engine::GameObject* warning = fx->PlayFX(effect, child->position(), child->gameObject()))
    engine::Destroy(warning, kWarningLife);
}

void Kaltheri::ScreamEffect() {
  FXManager* fx = FXManager::instance.Get();
  engine::Transform* child = FirstChild();
  if (fx) fx->PlayFX(2, child ? child->position() : Position());
}

void Kaltheri::PlaySound(int i) {
  if (i < 0 || i >= static_cast<int>(SoundEffects.size())) return;
  if (SoundManager* sounds = SoundManager::Instance.Get())
    sounds->PlaySFX(SoundEffects[static_cast<size_t>(i)].Shared(), kSoundVolume, 1);
}

void Kaltheri::Move(float speed) {
  // Signed by the facing: 5 while facing left gives -5, and a negative `speed` moves it backwards.
  if (::Enemy* body = maincode.Get()) body->WalkForce = body->direction * speed;
}

void Kaltheri::LockDirection() {
  turnaroundable = false;
  if (::Enemy* body = maincode.Get()) body->turnaroundable = false;
}
