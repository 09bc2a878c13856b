// Ravelle启行's state machine: the input checks, the entry, per-frame and exit actions of every
// state, the two combos, the held attack in both forms, the skill, the transformation into the mech
// and back, the hover and the mech camera.
#include <algorithm>
#include <cmath>
#include <string>

#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "game/camera/cameramain.h"
#include "heroes/kit/controlable.h"
#include "heroes/services/hud.h"
#include "roster/ravelle/ravelle.h"

namespace {

constexpr float kRunFactor = 1.5f;
constexpr float kChainFrom = 0.6f;       // share of an attack clip from which the next input counts
constexpr float kFallGravityAfter = 0.5f;
constexpr float kUltDrag = 0.9f;

}  // namespace

// ------------------------------------------------------------------ small steps

void Ravelle启行::Play(const char* state) {
  // Asks for layer 0 at time 0, so a clip that is already running starts over. Code that runs
  // every frame has to test ClipIs first, as WalkStep does.
  if (engine::Animator* a = animator.Get()) a->Play(state, 0, 0);
}

bool Ravelle启行::ClipIs(const char* state) const {
  const engine::Animator* a = animator.Get();
  return a && a->GetCurrentStateName(0) == state;
}

void Ravelle启行::SetGravity(float scale) {
  Controlable* body = maincode.Get();
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(scale);
}

void Ravelle启行::ResetGravity() { SetGravity(kGravity); }

void Ravelle启行::FaceCurrentTarget() {
  Controlable* body = maincode.Get();
  engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr;
  if (!target) return;
  // A target at exactly the hero's x turns the hero left, as the comparison is strict.
  body->FacetoDirection(target->transform()->position().x > transform()->position().x ? 1.0f : -1.0f);
}

void Ravelle启行::LookUpClosestTarget() {
  if (Controlable* body = maincode.Get()) body->FindClosestTarget();
}

// While jump is held the mech stops sinking and stays where it is; it may still rise.
void Ravelle启行::Hover() {
  if (Velocity().y > 0) return;
  SetGravity(0);
  SetVelocity({Velocity().x, 0});
}

const char* Ravelle启行::WalkClip() const {
  if (transformed) return "机甲walk";
  const Controlable* body = maincode.Get();
  // WalkStep tests the same two conditions, target or dash run, to choose the speed; change both
  // together, or the clip and the pace will no longer match.
  return (body && body->CurrentTarget) || dashRunActive ? "Run" : "Walk";
}

void Ravelle启行::ReturnToIdle() {
  if (Controlable* body = maincode.Get()) body->weaponenchant = false;
  // In the air the move ends in Fall, because entering Idle would set the velocity to zero.
  ChangeState(BodyOnGround() ? State::Idle : State::Fall);
}

void Ravelle启行::OnAnimationEnd() { ChangeState(State::Idle); }

void Ravelle启行::EnterULT() {
  comboTimer = 0;
  attackIndex = 0;
  mechComboIndex = 0;
}

void Ravelle启行::UpdateComboTimer() {
  // At rest the timer is 0, not negative, so each frame takes it below 0, sets it back and clears
  // attackIndex again. The second attack clip can therefore follow only while the time set by
  // EnterAttack is still running.
  if (comboTimer < 0) return;
  comboTimer -= engine::Time::deltaTime();
  if (comboTimer > 0) return;
  comboTimer = 0;
  attackIndex = 0;
}

void Ravelle启行::Walk() { 角色基础代码::Walk(); }

// ------------------------------------------------------------------ input checks

bool Ravelle启行::CheckUlting() {
  Controlable* body = maincode.Get();
  if (!body || !body->IsULT() || ult_energy < MaxUltEnergy || transformed) return false;
  // The energy is paid before the state changes, so the entry code already sees the reduced value.
  ChangeUltEnergy(-MaxUltEnergy);
  ChangeState(State::Transform);
  return true;
}

bool Ravelle启行::CheckAbility() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  const bool pressed = body->IsAbility();
  if (!MechMayUseSkill() || !pressed) return false;
  ChangeState(State::Skill);
  return true;
}

// A held attack without a charge (or, in the mech, a point) starts nothing, not even a shot.
bool Ravelle启行::CheckAtacking() {
  // The order gives the ultimate precedence over the skill, and the skill over both kinds of
  // attack. True means a state change was requested, so the caller must end its own step.
  if (CheckUlting() || CheckAbility()) return true;
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (body->IsHoldingAttack()) {
    if ((transformed && enhancementPoints > 0) || (!transformed && assistCharges > 0)) {
      ChangeState(State::SpecialAttack);
      return true;
    }
    return false;
  }
  if (!body->IsAttacking()) return false;
  ChangeState(State::Attack);
  return true;
}

// ------------------------------------------------------------------ changing state

void Ravelle启行::ChangeState(State newState) { 角色基础代码::ChangeState(newState); }

// Every state entered is a `state` line of the log, with the clip it plays: a scripted run checks
// the kit's moves by them.
void Ravelle启行::WhileEnterState(State state) {
  // The base entry runs first, then the kit's, and the event comes last, so the clip, charges and
  // points it reports are those the kit's entry has left behind.
  角色基础代码::WhileEnterState(state);
  EnterKitState(state);
  const engine::Animator* a = animator.Get();
  engine::GameEvents::Emit("state", {{"hero", gameObject()->name()},
                                     {"state", StateName(state)},
                                     {"clip", a ? a->GetCurrentStateName(0) : std::string()},
                                     {"transformed", transformed},
                                     {"charges", assistCharges},
                                     {"points", enhancementPoints},
                                     {"mech_attacks", mechAttackCount}});
}

void Ravelle启行::EnterKitState(State state) {
  Controlable* body = maincode.Get();
  switch (state) {
    case State::Idle:
      dashRunActive = false;
      Play(transformed ? "机甲idle" : "Idle");
      SetVelocity({0, 0});
      if (body) body->WalkForce = 0;
      break;
    case State::Walk: Play(WalkClip()); break;
    case State::Attack: EnterAttack(); break;
    case State::Skill: EnterSkill(); break;
    case State::Parry: Play(transformed ? "机甲walk" : "Parry"); break;
    case State::Jump: Play(transformed ? "机甲jump" : "Jump"); break;
    case State::Fall: Play(transformed ? "机甲idle" : "Jump"); break;
    case State::Dash:
      // A dash in hero form makes the walk after it a run until Idle clears the flag; a dash in
      // the mech clears it at once.
      dashRunActive = !transformed;
      Play(transformed ? "机甲walk" : "Dash");
      comboTimer = 0;
      attackIndex = 0;
      break;
    case State::Transform:
      if (body) body->isInvincible = true;
      EnableMechCamera();
      Play("Skill");
      break;
    case State::EndTransform: EnterEndSkill(); break;
    case State::ULT:
      SetGravity(0);
      if (body) body->isInvincible = true;
      EnterULT();
      break;
    case State::SpecialAttack:
      if (body) {
        body->turnaroundable = false;
        body->currentElement = Mainbehavier::Element::火;
        // The hero can't be hurt during the special attack, while the mech can. ExitKitState
        // switches the flag off again, and WhileExitState resets the element and the turning.
        body->isInvincible = !transformed;
      }
      EnterSpecialAttack();
      break;
    default: break;
  }
}

void Ravelle启行::WhileExitState(State state) {
  角色基础代码::WhileExitState(state);
  ExitKitState(state);
  // Runs on every exit, which is why ULT and the mech's attacks can set gravity to 0 on entry
  // without giving it back themselves. A state that needs no gravity must say so on its own entry,
  // after this.
  ResetGravity();
  if (Controlable* body = maincode.Get()) {
    body->currentElement = Mainbehavier::Element::无;
    body->turnaroundable = true;
  }
}

void Ravelle启行::ExitKitState(State state) {
  Controlable* body = maincode.Get();
  switch (state) {
    case State::Attack:
      aerialMechAttack = false;
      FaceCurrentTarget();
      if (body) body->walkable = true;
      break;
    case State::EndTransform:
      // Tied to the exit, not to the clip's end, so rifts already cut go off even when the state
      // is left early. Invincibility is dropped after that.
      ExplodeEndSkillRifts();
      if (body) body->isInvincible = false;
      break;
    case State::Transform:
    case State::ULT:
    case State::SpecialAttack:
      if (body) body->isInvincible = false;
      break;
    default: break;
  }
}

// ------------------------------------------------------------------ the frame step of the states

void Ravelle启行::WhileUpdate(State state) {
  UpdateComboTimer();
  // The assist entry holds every state still until "Skill5" has played (or 0.25 s of another clip).
  if (assistEntryPending) {
    assistEntryWaitTime = 0;
    assistEntryPending = false;
    Play("Skill5");
    return;
  }
  if (enteringAssist) {
    assistEntryWaitTime += engine::Time::deltaTime();
    const engine::Animator* a = animator.Get();
    const bool onEntry = ClipIs("Skill5");
    const bool played = onEntry && a && a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1 && !a->IsInTransition(0);
    // The wait limit applies only while another clip is showing. Once Skill5 is on, its own end
    // decides, however long it takes.
    if (played || (!onEntry && assistEntryWaitTime >= kAssistEntryWait)) FinishAssistEntry();
    return;
  }
  // These four states are handled with the base class and return before the line that advances
  // timer, so this function adds nothing to it for them.
  switch (state) {
    case State::Parry:
    case State::Dash: 角色基础代码::WhileUpdate(state); return;
    case State::Jump:
    case State::Fall: JumpOrFallStep(state); return;
    default: break;
  }
  timer += engine::Time::deltaTime();
  switch (state) {
    case State::Idle: IdleStep(); break;
    case State::Walk: WalkStep(); break;
    case State::Attack: AttackStep(); break;
    case State::Skill: SkillStep(); break;
    case State::Transform: TransformStep(); break;
    case State::EndTransform: EndSkillStep(); break;
    case State::ULT:
      // A tenth of the vertical speed is taken each frame: 10 becomes 9, then 8.1. The horizontal
      // speed is kept.
      SetVelocity({Velocity().x, Velocity().y * kUltDrag});
      HandleAttack(1);
      break;
    case State::SpecialAttack: SpecialAttackStep(); break;
    default: break;
  }
}

// A hero falling off a ledge falls: the fall wins over walking in the same frame, so it never walks
// on in the air.
void Ravelle启行::IdleStep() {
  // A hero that is not the current player switches itself off once it reaches Idle, so a move it
  // was still making can finish first. Without a GameState the test is skipped.
  if (GameState* gm = GameState::Current(); gm && gm->player.Get() != gameObject()) {
    setactivefalse();
    return;
  }
  if (CheckDash() || CheckJumping() || CheckAtacking()) return;
  if (Velocity().y < 0) {
    ChangeState(State::Fall);
    return;
  }
  if (InputX() != 0) ChangeState(State::Walk);
}

void Ravelle启行::WalkStep() {
  if (CheckDash() || CheckJumping() || CheckAtacking()) return;
  Controlable* body = maincode.Get();
  if (!body) return;
  // Finding or losing a target in mid-walk swaps Walk and Run. The ClipIs test keeps the clip from
  // starting over every frame; the mech has one walk clip, which the entry has already started.
  if (!transformed && !ClipIs(WalkClip())) Play(WalkClip());
  if (body->HM2 == 0 || !body->isControlable) {
    ReturnToIdle();
    return;
  }
  const float k = body->CurrentTarget || dashRunActive ? kRunFactor : 1.0f;
  // The sign of HM2 carries the direction: HM2 = -1, speed 6 and a target give 1.5 x -1 x 6 = -9.
  body->WalkForce = k * body->HM2 * body->speed;
  body->FacetoDirection(body->HM2);
}

void Ravelle启行::JumpOrFallStep(State state) {
  角色基础代码::WhileUpdate(state);
  // The base step may have changed the state, and then the hover must not touch the gravity of the
  // new one. The hero form never hovers; it just gets normal gravity back after 0.5 s of falling.
  if (currentState != state || !transformed) {
    if (currentState == State::Fall && state == State::Fall && timer >= kFallGravityAfter) ResetGravity();
    return;
  }
  Controlable* body = maincode.Get();
  const bool jumpHeld = body && body->IsPressingJumping();
  if (jumpHeld) Hover();
  else if (state == State::Jump || timer >= kFallGravityAfter) ResetGravity();
}

void Ravelle启行::SkillStep() {
  // A dash or the ultimate can cut the skill short at any point in its clip.
  if (CheckDash() || CheckUlting()) return;
  HandleAttack(1);
}

// ------------------------------------------------------------------ attacks

void Ravelle启行::EnterAttack() {
  Controlable* body = maincode.Get();
  if (!transformed) {
    const int n = attackIndex + 1;
    comboTimer = comboResetTime;
    Play(("Attack" + std::to_string(n)).c_str());
    // Two clips alternate: index 0 plays Attack1 and stores 1, index 1 plays Attack2 and stores 0.
    attackIndex = n > 1 ? 0 : n;
    return;
  }
  // Both conditions are needed for the aerial attack. A mech in the air without jump held plays
  // the melee clip, which earns a point and counts towards the limit like one on the ground.
  aerialMechAttack = body && !body->OnGround && body->IsPressingJumping();
  if (body) body->walkable = false;
  LookUpClosestTarget();
  // The hero is turned to the target before turning is locked; WhileExitState lifts the lock
  // again.
  FaceCurrentTarget();
  if (body) body->turnaroundable = false;
  SetGravity(0);
  SetVelocity({0, 0});
  if (aerialMechAttack) {
    Play("机甲attack");
    return;
  }
  if (engine::Animator* a = animator.Get()) a->CrossFade("机甲melee" + std::to_string(mechComboIndex + 1), 0, 0, 0);
  enhancementPoints = std::min(enhancementPoints + 1, MaxEnhancementPoints);
  // Counted on entry, so while the sixth attack's clip is still playing AttackStep already reads
  // 6. The clip index runs 0, 1, 2 and then back to 0, which plays melee 1, 2, 3, 1.
  mechAttackCount += 1;
  mechComboIndex = (mechComboIndex + 1) % 3;
}

// The sixth grounded mech attack leads, once its clip is past 0.6, into the enhanced burst when a
// point is left and from there, or at once, into the end skill.
void Ravelle启行::AttackStep() {
  if (!transformed || aerialMechAttack || mechAttackCount < MaxMechAttacks) {
    HandleAttack(kChainFrom);
    // HandleAttack may have moved on to another state, so Walk is called only if the attack is
    // still the current one.
    if (transformed && currentState == State::Attack) Walk();
    return;
  }
  Walk();
  if (!AnimaEnd(kChainFrom)) return;
  if (enhancementPoints >= 1) {
    // Set before the state changes, as SpecialAttackStep reads it to choose between the end skill
    // and idle.
    finishAfterEnhancedAttack = true;
    ChangeState(State::SpecialAttack);
  } else {
    ChangeState(State::EndTransform);
  }
}

void Ravelle启行::EnterSpecialAttack() {
  if (!transformed) {
    Play("Skill3");
    if (assistCharges <= 0) {
      ReturnToIdle();
      return;
    }
    assistCharges -= 1;
    RavelleSendDrawn();
  } else {
    mechComboIndex = 0;
    SetGravity(0);
    SetVelocity({0, 0});
    // The points are copied before they are cleared, because the burst below is sized by them.
    const int p = enhancementPoints;
    enhancementPoints = 0;
    Play("机甲attack2");
    LookUpClosestTarget();
    // The first point buys no missiles: p = 1 gives 0 passes, p = 3 gives 6, which is 12 missiles.
    // The max keeps p = 0 from producing a negative count.
    missileRoutine_ = StartRoutine(FireEnhancementMissiles(std::max(p - 1, 0) * 3));
  }
  comboTimer = 0;
  attackIndex = 0;
}

void Ravelle启行::SpecialAttackStep() {
  FaceCurrentTarget();
  if (CheckUlting() || CheckAbility()) return;
  if (!transformed) {
    if (!AnimaEnd(1)) return;
  } else {
    Walk();
    // The mech's attack ends by time and the hero's by its clip. WhileUpdate has already added
    // this frame to timer.
    if (timer < kMechSpecialDuration) return;
  }
  if (finishAfterEnhancedAttack) {
    finishAfterEnhancedAttack = false;
    ChangeState(State::EndTransform);
  } else {
    ReturnToIdle();
  }
}

// ------------------------------------------------------------------ the skill

void Ravelle启行::EnterSkill() {
  mechComboIndex = 0;
  if (Controlable* body = maincode.Get()) body->isInvincible = !transformed;
  // The mech pays a point for the skill, but the count stops at 0, so the skill itself isn't
  // refused here.
  if (transformed) enhancementPoints = std::max(enhancementPoints - 1, 0);
  skillCD = CurrentSkillCooldown();
  // Both forms gain charges, which only the hero form spends. At one below the maximum, the cap
  // turns the gain of two into one.
  assistCharges = std::min(assistCharges + 2, MaxAssistCharges);
  ApplyDamageBuff();
  Play(transformed ? "机甲skill1" : "Skill4");
}

// ------------------------------------------------------------------ the transformation

void Ravelle启行::TransformStep() {
  // One state covers two clips. While transformed is false, "Skill" plays to its end and
  // FinishTransformation starts "Skill2"; from then on this branch waits for that clip. The ClipIs
  // test below keeps the end of some earlier clip from counting.
  if (transformed) {
    if (AnimaEnd(1)) ReturnToIdle();
    return;
  }
  if (ClipIs("Skill") && AnimaEnd(1)) FinishTransformation();
}

// The four body values the mech changes are kept to be given back by EndTransformation.
void Ravelle启行::FinishTransformation() {
  Controlable* body = maincode.Get();
  enhancementPoints = MaxEnhancementPoints;
  if (body) {
    // All four values must be saved before the first of them is overwritten, and this must run
    // once per transformation: a second pass would save the mech's values as the hero's.
    healthBeforeTransformation = body->health;
    damageMultiplierBeforeTransformation = body->incomingDamageMultiplier;
    canParryBeforeTransformation = body->canParry;
    restrictionBeforeTransformation = body->restriction;
    body->incomingDamageMultiplier = CurrentMechDamageTaken();
    body->canParry = false;
    body->restriction = restrictionBeforeTransformation + MechKnockbackResistanceBonus;
  }
  transformed = true;
  Play("Skill2");
  // Stays 0 without a body, which EndTransformation takes as no speed to restore. Otherwise the
  // mech moves at double speed: 6 becomes 12.
  normalSpeed = body ? body->speed : 0;
  mechAttackCount = 0;
  if (body) body->speed = 2 * normalSpeed;
  engine::GameEvents::Emit("transform", {{"hero", gameObject()->name()}});
}

void Ravelle启行::EndTransformation() {
  Controlable* body = maincode.Get();
  finishAfterEnhancedAttack = false;
  ult_energy = 0;
  mechComboIndex = 0;
  DisableMechCamera();
  if (body) {
    body->incomingDamageMultiplier = damageMultiplierBeforeTransformation;
    body->canParry = canParryBeforeTransformation;
    body->restriction = restrictionBeforeTransformation;
  }
  mechAttackCount = 0;
  // Cleared before ChangeState below, so that entering Idle plays the hero's clip and not the
  // mech's.
  transformed = false;
  if (body) {
    // Damage taken as the mech is undone, healing is kept: with 700 before and a maximum of 1000,
    // 400 becomes 700 and 900 stays 900.
    body->health = std::clamp(std::max(body->health, healthBeforeTransformation), 0.0f, body->MaxHealth);
    if (normalSpeed > 0) body->speed = normalSpeed;
  }
  ResetGravity();
  // The energy was set, not changed: draw the counter and the icon now rather than at the next hit.
  if (CanUpdateCombatUI())
    if (UltimateEnergyText* text = UltimateEnergyText::Current()) text->ChangeText(FormatUltEnergy(ult_energy));
  UpdateUltUI(false);
  engine::GameEvents::Emit("transform_end", {{"hero", gameObject()->name()}});
  // Comes last because the exit and entry actions it leads to should find the hero's own values
  // back in place; that exit also explodes the rifts.
  ChangeState(State::Idle);
}

// ------------------------------------------------------------------ the mech camera

void Ravelle启行::EnableMechCamera() {
  Cameramain* camera = Cameramain::instance.Get();
  // The flag allows one extra entry at a time. A front size of 7 puts 9 before it, and the old
  // sizes move back by one place.
  if (mechCameraActive || !camera || camera->Flist.empty()) return;
  mechCameraSize = camera->Flist[0] + 2;
  camera->Flist.insert(camera->Flist.begin(), mechCameraSize);
  mechCameraActive = true;
}

void Ravelle启行::DisableMechCamera() {
  Cameramain* camera = Cameramain::instance.Get();
  // Without a camera the flag stays set, so a later call can still remove the entry.
  if (!mechCameraActive || !camera) return;
  auto& sizes = camera->Flist;
  // Searched by value, since other entries may have shifted its place. The exact float comparison
  // works because mechCameraSize is the very value that was inserted; if it is already gone,
  // nothing is erased.
  if (auto it = std::find(sizes.begin(), sizes.end(), mechCameraSize); it != sizes.end()) sizes.erase(it);
  mechCameraActive = false;
}
