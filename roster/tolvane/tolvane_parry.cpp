// Tolvane's parries: the normal-form parry and its stab counter, the transformed stance that soaks
// up hits (each adding 50 attack for the counter that follows), the switch parry the hero switch
// starts, the hooks the kit lends its body, and the small operations clips call.
#include <cmath>

#include "combat/audio/soundmanager.h"
#include "combat/body/attackdata.h"
#include "combat/fx/fxmanager.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/camera/cameramain.h"
#include "heroes/input/playerinput.h"
#include "heroes/kit/controlable.h"
#include "roster/tolvane/tolvane.h"

namespace {

constexpr float kParryZoomDivisor = 2.5f;
constexpr float kParryInvulnerable = 0.2f;
constexpr float kParryEnd = 0.8f;
constexpr float kNormalParryCameraEffect = 20;
constexpr float kTransformedParryCameraEffect = 1;
constexpr float kStanceHitCameraEffect = 5;
constexpr float kStanceChargePerSize = 0.5f;
constexpr float kStanceCounterAfter = 0.3f;
constexpr float kStanceReleasePush = 7;
constexpr float kParryMeterNeed = 10;
// Added to the attack for each soaked hit and taken back by ExitCounter; both must use the same
// value or the attack drifts.
constexpr float kChargeAttackBonus = 50;
constexpr float kStabCounterExtraPercent = 850;
constexpr float kCounterLeap = 25;
constexpr float kCounterPullBack = -5;
constexpr float kCounterDriveFrom = 0.5f;
constexpr float kCounterDriveTo = 2;
constexpr float kCounterDrive = 0.5f;
constexpr float kCounterShake = 0.5f;
constexpr int kParrySound = 0;
constexpr int kStanceHitEffect = 7;
constexpr float kEffectLifetime = 3;
constexpr int kUpgradeFreeParries = 3;
constexpr int kUpgradeSwitchCounter = 4;
constexpr int kUpgradeVulnerability = 5;
constexpr int kUpgradeParryFinisher = 6;

Cameramain* Camera() { return Cameramain::instance.Get(); }

// Divides the camera's top size, so the zoom follows whatever size is in force: a top size of 10
// with a divisor of 2.5 gives 4.
void ZoomFromTop(float divisor) {
  if (Cameramain* camera = Camera()) camera->SetSize(camera->TopSize() / divisor);
}

}  // namespace

// ------------------------------------------------------------------ the switch parry

void Tolvane::StartSwitchParry() {
  // Opens the window without changing the state: currentState stays, and SwitchParryStep holds it
  // still. Opened at time 10, the window expires at 11. Invincibility is turned off so that a hit
  // can arrive and become a parry.
  Controlable* body = maincode.Get();
  if (!body) return;
  switchParryPending = true;
  engine::GameEvents::Emit("switch_parry", {{"hero", gameObject()->name()}, {"transformed", transformed}});
  switchParryExpireTime = engine::Time::time() + SwitchParryWindowDuration;
  body->DisableEverything();
  body->attacking = true;
  body->parrying = true;
  body->isParrying = true;
  body->isInvincible = false;
  SetVelocity({0, 0});
  Play(transformed ? "DusthaneParry" : "TolvaneParry");
}

// True makes Update skip the rest of its frame. On expiry the window closes, the counter boost is
// dropped because no parry earned it, and false lets Update go on from Idle in the same frame.
bool Tolvane::SwitchParryStep() {
  if (!switchParryPending) return false;
  if (engine::Time::time() < switchParryExpireTime) return true;
  ClearSwitchParryWindow();
  switchParryCounterBoosted = false;
  ReturnToIdle();
  return false;
}

void Tolvane::ClearSwitchParryWindow() {
  // ParryAttack calls this on every parry, so without an open window it must leave the body's
  // flags alone.
  if (!switchParryPending) return;
  switchParryExpireTime = 0;
  switchParryPending = false;
  if (Controlable* body = maincode.Get()) {
    body->parrying = false;
    body->isParrying = false;
    body->attacking = false;
    body->EnableEverything();
  }
}

// ------------------------------------------------------------------ parries

void Tolvane::ParryAttack(const Attackdata& data) {
  Controlable* body = maincode.Get();
  if (!body) return;
  // Saved first, because closing the window clears the flag that tells a switch parry from an
  // ordinary one.
  const bool windowWasOpen = switchParryPending;
  ClearSwitchParryWindow();
  const bool switchCounter = windowWasOpen && body->HasUpgrade(kUpgradeSwitchCounter);
  if (switchCounter) waiveNextParryCharge = true;
  // A transformed parry gives its feedback and, with the upgrade, counts towards the finisher, but
  // leaves the current state running.
  if (transformed) {
    if (body->HasUpgrade(kUpgradeParryFinisher)) ++ultParryCount;
    ZoomFromTop(kParryZoomDivisor);
    PlaySound(kParrySound);
    body->cameraeffect = kTransformedParryCameraEffect;
    body->CameraEffect();
    return;
  }
  stabCounterPending = true;
  if (switchCounter && !switchParryCounterBoosted) switchParryCounterBoosted = true;
  ChangeState(State::Parry);  // a parry during a parry drops both again
  // Turned after the state change. An attacker at x 5 with the hero at 3 gives 1; an equal x gives
  // -1. If the attacker is gone, the facing stays.
  if (const Mainbehavier* attacker = data.Source.Get())
    body->FacetoDirection(attacker->transform()->position().x > transform()->position().x ? 1.0f : -1.0f);
}

void Tolvane::EnterParry() {
  Controlable* body = maincode.Get();
  if (transformed) {  // the stance
    // Pushes a copy of the current top size, so ParryStep can shrink that entry and ExitParry can
    // pop it without disturbing the size below. count remembers the starting value.
    count = Camera() ? Camera()->TopSize() : 0;
    if (Cameramain* camera = Camera()) camera->PushSize(count);
    body->OnGethit.Subscribe([this](const Attackdata& a) { onGetHitHandler(a); }, this);
    body->turnaroundable = false;
    FaceInput();
    body->isInvincible = true;
    Play("DusthaneParry");
    SetVelocity({0, 0});
    body->moveforword(0);
    return;
  }
  attacktype = 2;  // the next attack is the stab
  Add_Resource(1);
  ZoomFromTop(kParryZoomDivisor);
  PlaySound(kParrySound);
  body->cameraeffect = kNormalParryCameraEffect;
  body->CameraEffect();
  body->isInvincible = true;
  Play("TolvaneParry");
}

void Tolvane::ParryStep() {
  Controlable* body = maincode.Get();
  if (!body) return;
  if (transformed) {
    // Computed from the size at entry, not the current one, so repeated frames do not shrink it
    // further. From 10 with 3 soaked hits the size is 10 - 0.5 * 3 = 8.5.
    if (Cameramain* camera = Camera()) camera->SetTopSize(count - kStanceChargePerSize * charge);
    Walk();
    const PlayerInput* hub = PlayerInput::instance.Get();
    // The stance lasts while the dash key is held and the parry meter has at least 10; losing
    // either one releases it.
    if (body->IsHoldingDashing() && hub && hub->ParryTime >= kParryMeterNeed) return;
    // The counter, which is the transformed form's Dash state, needs both more than 0.3 s in the
    // stance and at least one soaked hit. Any other release goes to Idle with a push forward.
    if (timer > kStanceCounterAfter && charge > 0) {
      ChangeState(State::Dash);
    } else {
      ChangeState(State::Idle);
      body->moveforword(kStanceReleasePush);
    }
    return;
  }
  // For the first 0.2 s the hero is invincible and cannot cancel. After that the first check that
  // takes an action ends the step, so the later ones do not act on a state already left.
  if (timer > kParryInvulnerable) {
    body->isInvincible = false;
    if (CheckUlting() || CheckDash() || CheckJumping() || CheckAtacking()) return;
  }
  if (timer <= kParryEnd) return;
  // Being airborne is tested first, so a direction held in the air still leads to Fall, not Walk.
  if (!body->OnGround) ChangeState(State::Fall);
  else if (body->HM2 != 0 && body->isControlable) ChangeState(State::Walk);
  else ChangeState(State::Idle);
}

// Undoes both kinds of entry. The pop matches the push made by the stance; removing the OnGethit
// handler in both forms is harmless, as the normal parry never adds it.
void Tolvane::ExitParry() {
  Controlable* body = maincode.Get();
  if (transformed)
    if (Cameramain* camera = Camera()) camera->PopSize();
  body->EnableEverything();
  body->isInvincible = false;
  ResetGravity();
  body->OnGethit.UnsubscribeOwner(this);
}

// A hit soaked up by the stance: a point of energy, the meter's price unless waived, and 50 more
// attack for the counter.
void Tolvane::onGetHitHandler(const Attackdata&) {
  Controlable* body = maincode.Get();
  if (!body) return;
  ChangeEnergy(1);
  if (kStanceHitEffect < static_cast<int>(Effects.size()))
    if (FXManager* fx = FXManager::instance.Get())
      if (engine::GameObject* copy = fx->PlayFX(Effects[kStanceHitEffect], transform()->position())) engine::Destroy(copy, kEffectLifetime);
  // The question also uses up a waiver, so it is asked once per hit.
  if (ShouldConsumeParryCharge())
    if (PlayerInput* hub = PlayerInput::instance.Get()) hub->ChangeParryValue(-1);
  PlaySound(kParrySound);
  body->cameraeffect = kStanceHitCameraEffect;
  body->CameraEffect();
  charge += 1;
  // Rises together with charge, which is the record of how much to take back: three hits add 150
  // and leave charge at 3.
  body->ATK += kChargeAttackBonus;
}

void Tolvane::StartStabCounterAttack() {
  Controlable* body = maincode.Get();
  if (!body) return;
  // One parry pays for one strengthened stab: the flag set by ParryAttack is cleared on use, and
  // later calls start a plain attack until the next parry. onreset drops it too.
  if (stabCounterPending) {
    body->StartAttacking(kStabCounterExtraPercent, 0);
    stabCounterPending = false;
  } else {
    body->StartAttacking();
  }
}

// ------------------------------------------------------------------ the transformed counter

void Tolvane::EnterCounter() {
  Controlable* body = maincode.Get();
  ApplyTransformedAttackSpeed();
  body->turnaroundable = false;
  body->attacking = true;
  FaceInput();
  body->isInvincible = true;
  Play("DusthaneParryAttack");
  // Stops all motion first, so from the ground only the leap remains and in the air the hero
  // starts from rest. Zero gravity then keeps it up until ExitCounter restores the normal pull.
  SetVelocity({0, 0});
  if (body->OnGround) SetVelocity({0, kCounterLeap});
  body->moveforword(kCounterPullBack);
  SetGravity(0);
}

void Tolvane::CounterStep() {
  Controlable* body = maincode.Get();
  if (!body) return;
  body->turnaroundable = false;
  // The ultimate has changed the state by then, so the rest of this step must not run.
  if (CheckUlting()) return;
  Walk();
  // The pull back from the entry is followed by the drive forward, strictly between 0.5 and 2 s,
  // with a shake in each of those frames.
  if (timer > kCounterDriveFrom && timer < kCounterDriveTo) {
    body->moveforword(kCounterDrive);
    body->camerashake(kCounterShake);
  }
  HandleAttack();
}

void Tolvane::ExitCounter() {
  Controlable* body = maincode.Get();
  // Takes back exactly what the stance added, 150 for a charge of 3, then zeroes charge so that
  // another exit does not subtract it again.
  if (charge > 0) {
    body->ATK -= kChargeAttackBonus * charge;
    charge = 0;
  }
  body->turnaroundable = true;
  body->attacking = false;
  ResetGravity();
}

// ------------------------------------------------------------------ hooks lent to the body

void Tolvane::HandleMeleeHitTarget(const Attackdata&, Mainbehavier* target) {
  Controlable* body = maincode.Get();
  // For melee, only the transformed counter's hits apply vulnerability, hence the test of form and
  // state. Projectiles below need the upgrade alone.
  if (body && target && transformed && currentState == State::Dash && body->HasUpgrade(kUpgradeVulnerability))
    target->ApplyVulnerability(vulnerabilityBonus, vulnerabilityDuration);
}

void Tolvane::HandleProjectileHitTarget(BulletCode* projectile, Mainbehavier* target) {
  Controlable* body = maincode.Get();
  if (body && projectile && target && body->HasUpgrade(kUpgradeVulnerability))
    target->ApplyVulnerability(vulnerabilityBonus, vulnerabilityDuration);
}

// Asked by the body after it raised OnParry, so a waiver set by that parry frees it.
bool Tolvane::ShouldConsumeParryCharge() {
  const Controlable* body = maincode.Get();
  // Not a plain query: a pending waiver is spent by the call, even when the transformed form's
  // upgrade would have made the parry free anyway.
  if ((body && transformed && body->HasUpgrade(kUpgradeFreeParries)) || waiveNextParryCharge) {
    waiveNextParryCharge = false;
    return false;
  }
  return true;
}

float Tolvane::ModifyOutgoingMeleeDamage(float damage) const {
  const Controlable* body = maincode.Get();
  // The clip event sets the boost without looking at upgrades, so the upgrade is tested here. With
  // the default 1.5, 200 damage becomes 300.
  if (switchParryCounterBoosted && body && body->HasUpgrade(kUpgradeSwitchCounter))
    return damage * switchParryCounterDamageMultiplier;
  return damage;
}

// ------------------------------------------------------------------ animation events

void Tolvane::PlaySound(int i) {
  SoundManager* sounds = SoundManager::Instance.Get();
  // The index comes from a clip, so one outside the list is ignored.
  if (!sounds || i < 0 || i >= static_cast<int>(SoundEffects.size())) return;
  sounds->PlaySFX(SoundEffects[static_cast<size_t>(i)].Shared());
}

void Tolvane::PlaySelfEffect(int i) {
  FXManager* fx = FXManager::instance.Get();
  if (!fx || i < 0 || i >= static_cast<int>(Effects.size())) return;
  if (engine::GameObject* copy = fx->PlayFX(Effects[static_cast<size_t>(i)], transform()->position()))
    engine::Destroy(copy, kEffectLifetime);
}

void Tolvane::ChangeCameraSize(int i) {
  Cameramain* camera = Camera();
  if (!camera) return;
  // Zero pops the top size and any other value replaces it. A clip that pushes with AddCameraSize
  // must therefore finish with a 0 here, or its size stays on the stack.
  if (i != 0) camera->SetTopSize(static_cast<float>(i));
  else camera->PopSize();
}

void Tolvane::AddCameraSize(int i) {
  if (Cameramain* camera = Camera()) camera->PushSize(static_cast<float>(i));
}
