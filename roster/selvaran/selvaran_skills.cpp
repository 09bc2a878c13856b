// Selvaran's Skill state routines: the normal skill (three dashes, a half circle of sword-throwing
// clones, an area strike), the counter stance that answers a hit taken during it, the transformed
// tap-or-hold reader with its Feiguang slashes, and the pip a dodged hit gives.
//
// A routine that runs another waits for it to end; stopping the outer one stops the inner one too,
// so a transformation never leaves a stance running under it.
#include <algorithm>
#include <cmath>
#include <utility>

#include "combat/body/attackdata.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"

namespace {

constexpr float kSkillSpeed = 1.5f;
constexpr float kFinaleSpeed = 0.5f;
constexpr float kFirstWait = 0.01f;
constexpr float kCloneTopHeight = 1.5f;
constexpr float kCloneLift = 0.3f;         // the hero waits this share of the clone radius above the top
constexpr float kFinaleReturn = 0.7f;      // of the finale clip: gravity and speed come back
constexpr float kStanceBladeAt = 0.76f;    // of "parry2": the low-energy stance fires its blade
constexpr float kCounterEnd = 0.9f;        // of the counter's "s"
constexpr float kCounterPushBack = -5;

}  // namespace

bool Selvaran::InSkillTransformed() const { return isTransformed && currentState == State::Skill; }

// ------------------------------------------------------------------ the normal skill

engine::Routine Selvaran::SkillRoutine() {
  BeginNormalSkillDodgeTracking();
  Controlable* body = maincode.Get();
  if (!body) co_return;
  const engine::Ref<Controlable> bodyRef = body;
  if (body->energy < requiredSkillEnergy) {
    const engine::RoutineHandle stance = StartRoutine(AlternativeSkillRoutine(true));
    skillChildRoutine_ = stance;
    while (IsRoutineRunning(stance)) co_await engine::NextFrame();
    normalSkillRoutine_ = {};
    co_return;
  }
  ChangeEnergy(-requiredSkillEnergy);
  IncreaseTransformCounter();
  CheckDashEffect();
  if (engine::Animator* a = animator.Get()) a->speed = kSkillSpeed;
  constexpr std::pair<const char*, bool> kDashes[] = {{"d 1", false}, {"d 2", true}, {"d 1", true}};
  for (const auto& [clip, reverse] : kDashes) {
    BeginSkillDash(clip, reverse);
    co_await engine::WaitSeconds(kFirstWait);
    co_await engine::WaitUntil([this] { return ClipPast(dashDuration); });
  }

  SetCharacterVisible(false);
  if (!bodyRef.Get()) co_return;
  engine::Rigidbody2D* rb = bodyRef.Get()->rb.Get();
  if (rb) rb->SetGravityScale(0);
  if (engine::Animator* a = animator.Get()) a->speed = 0;
  const engine::Vec3 top = transform()->position() + engine::Vec3{0, kCloneTopHeight, 0};
  if (rb) rb->SetPosition({top.x, top.y + cloneRadius * kCloneLift});
  for (int i = 0; i < cloneCount; ++i) {
    if (Controlable* b = bodyRef.Get())
      if (engine::Rigidbody2D* r = b->rb.Get()) r->SetGravityScale(0);
    const float angle = engine::Random::Range(0.0f, engine::kPi);
    SpawnSkillClone(top + engine::Vec3{std::cos(angle) * cloneRadius, std::sin(angle) * cloneRadius, 0});
    co_await engine::WaitSeconds(cloneSpawnDelay);
  }

  SetCharacterVisible(true);
  if (engine::Animator* a = animator.Get()) {
    a->speed = kFinaleSpeed;
    a->Play("s");
  }
  LogMove("s");
  Skill3();
  if (Controlable* b = bodyRef.Get()) {
    engine::GameObject* target = b->FindClosestTarget();
    ShootAOE(target ? target->transform()->position().xy() : HeroPosition());
  }
  co_await engine::WaitSeconds(kFirstWait);
  co_await engine::WaitUntil([this] { return ClipPast(kFinaleReturn); });
  normalSkillRoutine_ = {};  // from here on a new skill does not cut this one short
  if (engine::Animator* a = animator.Get()) a->speed = 1;
  ResetGravity();
  co_await engine::WaitUntil([this] { return AnimaEnd(1); });
  ChangeState(State::Idle);
}

// One dash of the skill: with a target each later dash heads for it; without one the reversed
// facing sends the hero back and forth.
void Selvaran::BeginSkillDash(const char* clip, bool reverse) {
  Controlable* body = maincode.Get();
  if (reverse && body) {
    body->FlipDirection();
    facetoneartarget();
  }
  if (engine::Animator* a = animator.Get()) a->Play(clip);
  LogMove(clip);
  if (body) body->moveforword(skillDashDistance);
}

void Selvaran::SpawnSkillClone(engine::Vec3 at) {
  engine::Template* tpl = Clonetemplate.Get();
  Controlable* body = maincode.Get();
  if (!tpl) return;
  engine::InstantiateParams params;
  params.position = at;
  params.rotation = transform()->rotation();
  engine::GameObject* copy = engine::Instantiate(tpl, params);
  if (!copy) return;
  if (auto* c = copy->GetComponent<Controlable>(); c && body) {
    c->isInvincible = true;
    c->Initialize();
    c->team = body->team;
    c->Enemy = body->Enemy;
    if (engine::Rigidbody2D* rb = c->rb.Get()) {
      rb->SetVelocity({});
      rb->SetGravityScale(0);
    }
    c->isControlable = false;
    c->FacetoDirection(body->direction);
  }
  if (auto* kit = copy->GetComponent<Selvaran>()) {
    kit->isClone = true;
    kit->Skill3();
  }
  if (auto* a = copy->GetComponent<engine::Animator>()) a->Play("s");
  engine::Destroy(copy, cloneLifetime);
}

// ------------------------------------------------------------------ the counter stance

engine::Routine Selvaran::AlternativeSkillRoutine(bool isNormalLowEnergySkill) {
  hitDuringAlternativeSkill = false;
  alternativeSkillRoutineActive = true;
  alternativeSkillBladeFired = false;
  hasAlternativeSkillCounterPosition = false;
  normalLowEnergyAlternativeActive = isNormalLowEnergySkill;
  Controlable* body = maincode.Get();
  if (engine::Animator* a = animator.Get()) {
    a->speed = 1;
    a->Play("parry2");
  }
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(1);
  LogMove("parry2");
  co_await engine::WaitSeconds(kFirstWait);
  while (!hitDuringAlternativeSkill) {
    if (AnimaEnd(1)) {
      if (isNormalLowEnergySkill) ShootBlade();  // fires once per stance
      if (hitDuringAlternativeSkill) break;
      ResetGravity();
      ResetAlternativeSkillTracking();
      if (engine::Animator* a = animator.Get()) a->speed = 1;
      ChangeState(State::Idle);
      co_return;
    }
    if (isNormalLowEnergySkill && ClipPast(kStanceBladeAt)) ShootBlade();
    co_await engine::NextFrame();
  }

  // The counter: the low-energy stance also strikes where the attacker stood.
  if (isNormalLowEnergySkill)
    ShootAOE(hasAlternativeSkillCounterPosition ? alternativeSkillCounterPosition : GetAlternativeSkillFallbackTargetPosition());
  ResetAlternativeSkillTracking();
  if (Controlable* b = maincode.Get()) b->moveforword(kCounterPushBack);
  PlayDashEffect();
  if (engine::Animator* a = animator.Get()) a->Play("s");
  LogMove("s");
  co_await engine::WaitSeconds(kFirstWait);
  co_await engine::WaitUntil([this] { return ClipPast(kCounterEnd); });

  ResetGravity();
  hitDuringAlternativeSkill = false;
  if (engine::Animator* a = animator.Get()) a->speed = 1;
  if (!isTransformed) {
    attackIndex = 0;
    ReturnToIdle();
  } else if (transformCounter >= 1) {
    QueueMingxinAttack(MingxinMove::Ji);
  } else {
    ChangeState(State::Idle);
  }
}

// Every incoming hit, raised before the parry gate.
void Selvaran::OnSkillHit(const Attackdata& attackdata) {
  if (currentState != State::Skill) return;
  TryGrantNormalSkillDodgeReward();
  if (currentState != State::Skill || !alternativeSkillRoutineActive) return;
  hitDuringAlternativeSkill = true;
  const Mainbehavier* source = attackdata.Source.Get();
  alternativeSkillCounterPosition = source ? source->transform()->position().xy() : GetAlternativeSkillFallbackTargetPosition();
  hasAlternativeSkillCounterPosition = true;
}

void Selvaran::ResetAlternativeSkillTracking() {
  hitDuringAlternativeSkill = alternativeSkillRoutineActive = normalLowEnergyAlternativeActive = false;
  alternativeSkillBladeFired = hasAlternativeSkillCounterPosition = false;
}

engine::Vec2 Selvaran::GetAlternativeSkillFallbackTargetPosition() {
  Controlable* body = maincode.Get();
  engine::GameObject* target = body ? body->FindClosestTarget() : nullptr;
  return target ? target->transform()->position().xy() : HeroPosition();
}

// ------------------------------------------------------------------ the dodge reward

void Selvaran::BeginNormalSkillDodgeTracking() {
  normalSkillDodgeTrackingActive = !isTransformed;
  normalSkillDodgeRewardGranted = false;
}

// The first hit a normal skill dodges gives one pip (and a Guanzhi stack with upgrade 4).
void Selvaran::TryGrantNormalSkillDodgeReward() {
  const Controlable* body = maincode.Get();
  if (!normalSkillDodgeTrackingActive || normalSkillDodgeRewardGranted || isTransformed || !body || !body->isInvincible)
    return;
  normalSkillDodgeRewardGranted = true;
  IncreaseTransformCounter();
  if (body->HasUpgrade(4)) AddGuanzhi(1);
}

void Selvaran::ResetNormalSkillDodgeTracking() {
  normalSkillDodgeTrackingActive = false;
  normalSkillDodgeRewardGranted = false;
}

// ------------------------------------------------------------------ the transformed skill

engine::Routine Selvaran::MingxinSkillInputRoutine() {
  float held = 0;
  readingSkillInput_ = true;
  while (InSkillTransformed() && IsAbilityHeld() && held < holdThreshold) {
    held += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  readingSkillInput_ = false;
  if (!InSkillTransformed()) {
    mingxinSkillInputRoutine_ = {};
    co_return;
  }
  const bool stillHeld = IsAbilityHeld();
  engine::RoutineHandle child;
  if (transformedByUlt && stillHeld && held >= holdThreshold) {
    ChangeState(State::ULT);
  } else if (mingxinFollowup == MingxinFollowup::AfterJi) {
    QueueMingxinAttack(MingxinMove::FuYao);
  } else if (stillHeld && CanUseFeiguang()) {
    child = StartRoutine(FeiguangContinuousRoutine());
  } else if (!BodyOnGround()) {
    QueueMingxinAttack(MingxinMove::Mie);
  } else if (mingxinFollowup != MingxinFollowup::None && CanUseFeiguang()) {
    child = StartRoutine(FeiguangSingleFollowupRoutine(mingxinFollowup));
  } else {
    child = StartRoutine(AlternativeSkillRoutine(false));
  }
  skillChildRoutine_ = child;
  while (IsRoutineRunning(child)) co_await engine::NextFrame();
  mingxinSkillInputRoutine_ = {};
}

void Selvaran::SetUpFeiguang() {
  mingxinFollowup = MingxinFollowup::None;
  currentMingxinMove = MingxinMove::FeiGuang;
  SetVelocity({});
  Controlable* body = maincode.Get();
  if (body) {
    if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetGravityScale(0);
    body->isInvincible = true;
  }
  if (engine::Animator* a = animator.Get()) a->speed = std::max(0.1f, feiguangAnimationSpeed);
}

// Held: a slash for every pip or Guanzhi stack, a stack spent before a pip; holding to the last one
// ends the transformation.
engine::Routine Selvaran::FeiguangContinuousRoutine() {
  SetUpFeiguang();
  int slash = 0;
  while (InSkillTransformed() && IsAbilityHeld() && CanUseFeiguang() && ConsumeSwordMomentum(1, true)) {
    const engine::RoutineHandle h = StartRoutine(PlayFeiguangSlash(slash++));
    while (IsRoutineRunning(h)) co_await engine::NextFrame();
  }
  if (engine::Animator* a = animator.Get()) a->speed = 1;
  mingxinSkillInputRoutine_ = {};
  currentMingxinMove = MingxinMove::None;
  if (!InSkillTransformed()) co_return;
  if (CanUseFeiguang()) {
    if (Controlable* body = maincode.Get()) body->isInvincible = false;
    ChangeState(BodyOnGround() ? State::Idle : State::Fall);
  } else {
    ExitTransformState();
  }
}

// Tapped after Mie: one slash, then the chain goes on (Ji after Mie, FuYao after Ji).
engine::Routine Selvaran::FeiguangSingleFollowupRoutine(MingxinFollowup followup) {
  if (!ConsumeSwordMomentum(1, true)) {
    mingxinSkillInputRoutine_ = {};
    co_return;
  }
  SetUpFeiguang();
  const engine::RoutineHandle h = StartRoutine(PlayFeiguangSlash(0));
  while (IsRoutineRunning(h)) co_await engine::NextFrame();
  if (engine::Animator* a = animator.Get()) a->speed = 1;
  mingxinSkillInputRoutine_ = {};
  if (!InSkillTransformed()) co_return;
  currentMingxinMove = MingxinMove::None;
  if (followup == MingxinFollowup::AfterMie && transformCounter >= 1) QueueMingxinAttack(MingxinMove::Ji);
  else if (followup == MingxinFollowup::AfterJi) QueueMingxinAttack(MingxinMove::FuYao);
  else ChangeState(BodyOnGround() ? State::Idle : State::Fall);
}

engine::Routine Selvaran::PlayFeiguangSlash(int) {
  facetoneartarget();
  if (engine::Animator* a = animator.Get()) a->Play("Selvaran变身斩击", -1, 0);
  LogMove("Selvaran变身斩击");
  if (Controlable* body = maincode.Get()) body->moveforword(feiguangDashDistance);
  co_await engine::NextFrame();
  const float end = std::clamp(feiguangSlashEndNormalizedTime, 0.0f, 1.0f);
  co_await engine::WaitUntil([this, end] { return !InSkillTransformed() || ClipPast(end); });
}
