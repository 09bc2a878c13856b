// Selvaran's transformation: its two starts (the hold, the ultimate), the Transform state, the end
// request, the transformation-end state with its show (afterimages, the dash onto the target, the
// display swords that spread and gather at the upper body) and the finishing step back to normal.
#include <algorithm>
#include <cmath>

#include "combat/projectiles/flyingsword.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "game/flow/gamemanager.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/characterafterimagepool.h"
#include "roster/selvaran/selvaran.h"
#include "ui/hud/ingameui.h"

namespace {

// ATK 200 becomes 300 while transformed.
constexpr float kTransformedAttackFactor = 1.5f;
constexpr float kHoldLaunch = 15;             // upward push of a hold transformation on the ground
constexpr float kStateSettle = 0.05f;         // a state ends on its clip only after this long
constexpr float kUpgradeHealShare = 0.2f;
// Limits the momentum handed back after an ultimate transformation; a hold transformation hands
// back none.
constexpr int kMomentumKeptCap = 3;
constexpr int kMomentumKeptCapUpgraded = 6;
constexpr float kDisplaySwordTurn = -90;      // display swords point down
constexpr int kTransformedEbar = 5;
constexpr int kNormalEbar = 0;
// Used to look up a child object by name, so it must match the name in the hero's hierarchy.
constexpr const char* kUpperBody = "上半身";

// The shortest turn from `a` to `b` by `t` (both unit rotations).
engine::Quat Slerp(engine::Quat a, engine::Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation. Flipping b when the dot product is negative picks the shorter
  // way round.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa = 1 - t, wb = t;
  // For nearly equal rotations the sine of the angle is close to 0 and dividing by it would be
  // unstable, so the plain linear weights are kept.
  if (dot < 0.9995f) {
    const float angle = std::acos(std::min(dot, 1.0f));
    const float s = std::sin(angle);
    wa = std::sin((1 - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  engine::Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  // Linear weights shorten the result slightly, so it is brought back to unit length.
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return len > 0 ? engine::Quat{q.x / len, q.y / len, q.z / len, q.w / len} : b;
}

// This is a plain flag, not a count: the latest call decides, however many blocks came before it.
void BlockSwitching(bool blocked) {
  if (gamemanager* gm = gamemanager::instance.Get()) gm->changecharacterable = !blocked;
}

}  // namespace

// ------------------------------------------------------------------ starting

int Selvaran::MomentumKeptCap() const {
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(2) ? kMomentumKeptCapUpgraded : kMomentumKeptCap;
}

void Selvaran::EnterTransformState(bool fromUltimate) {
  // Running skill routines are stopped before any state changes, so none of them carries on into
  // the transformed form.
  StopActiveSkillRoutines();
  SetCharacterVisible(true);
  if (engine::Animator* a = animator.Get()) a->speed = 1;
  ClearUltTransformSwords();
  ultTransformRingIndex = 0;
  ultTransformAwaitingUltRelease = transformedByUlt = fromUltimate;
  // With momentum 5 and no upgrade 2, 3 is saved, the counter goes to its maximum, and
  // FinishTransformEndState brings back 3. A hold keeps its counter during the transformation and
  // ends at 0.
  if (fromUltimate) {
    // The ultimate lends full momentum for the duration; what the hero had comes back, capped.
    ultSavedTransformCounter = std::clamp(transformCounter, 0, MomentumKeptCap());
    transformCounter = maxTransformCounter;
  } else {
    ultSavedTransformCounter = 0;
  }
  setResourceUI();
  WearCostume(Transformation);
  isTransformed = true;
  Controlable* body = maincode.Get();
  // The flag keeps the raise from being applied twice. ATK 200 is saved and becomes 300; a second
  // pass would save 300 as the base and the original would be lost.
  if (body && !atkTransformed) {
    baseATK = body->ATK;
    atkTransformed = true;
    body->ATK = body->ATK * kTransformedAttackFactor;
  }
  transformTimer = 0;
  isCharging = !fromUltimate;
  // Moves queued in the normal form are dropped, so they do not fire in the transformed one.
  ClearPendingMove();
  queuedMingxinMove = MingxinMove::None;
  mingxinFollowup = MingxinFollowup::None;
  mingxinFollowupTimer = 0;
  attackIndex = 0;
  isInAirMode = !BodyOnGround();
  AddMingdengWish(1);
  if (body) body->isInvincible = true;
  if (CanUpdateCombatUI())
    if (InGameUI* hud = InGameUI::instance.Get()) hud->SetEbar(kTransformedEbar);
  engine::GameEvents::Emit("transform", {{"hero", gameObject()->name()}, {"from", fromUltimate ? "ultimate" : "hold"}});
  // Comes last, because EnterTransform reads transformedByUlt to choose its launch and its clip.
  ChangeState(State::Transform);
}

void Selvaran::EnterTransform() {
  Controlable* body = maincode.Get();
  // Gravity is off during the change, so the hero does not sink while the clip plays.
  // FinishTransformEndState resets it.
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(0);
  // Only a hold started on the ground lifts the hero; the ultimate and a hold in the air add no
  // push.
  if (body && !transformedByUlt && body->OnGround) body->moveupword(kHoldLaunch);
  if (engine::Animator* a = animator.Get()) a->Play(transformedByUlt ? "Selvaranulttransform" : "transform", -1, 0);
}

void Selvaran::TransformStep() {
  timer += engine::Time::deltaTime();
  // The clip may end with the hero still in the air after the launch, so the next state depends on
  // the ground test.
  if (timer > kStateSettle && AnimaEnd(1)) ChangeState(BodyOnGround() ? State::Idle : State::Fall);
}

// ------------------------------------------------------------------ ending

void Selvaran::ExitTransformState() {
  // A repeated request is ignored until FinishTransformEndState lowers the flag, so the end starts
  // once per transformation.
  if (endingTransformation) return;
  endingTransformation = true;
  Controlable* body = maincode.Get();
  // The target is chosen once here. Facing, the dash and the final area all read this reference,
  // which may become empty if the target goes.
  transformEndTarget = body ? body->FindClosestTarget() : nullptr;
  forceLandingDuringSkill = false;
  transformTimer = transformDuration;
  if (engine::Animator* a = animator.Get()) a->speed = 1;
  // Stored rather than asked again, so the event and the state chosen below agree.
  mingdengFinisherActive = ShouldUseMingdengFinisher();
  engine::GameEvents::Emit("transform_end", {{"hero", gameObject()->name()}, {"finisher", mingdengFinisherActive}});
  ChangeState(mingdengFinisherActive ? State::ULT : State::EndTransform);
}

// Freezes the hero for the end show: no velocity, no gravity, no damage taken and no character
// switching. The velocity is cleared along with gravity because a body without gravity would
// otherwise keep drifting.
void Selvaran::HoldStillForShow() {
  SetVelocity({});
  if (Controlable* body = maincode.Get()) {
    if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetGravityScale(0);
    body->isInvincible = true;
    body->DisableEverything();
  }
  BlockSwitching(true);
}

void Selvaran::EnterEndTransform() {
  HoldStillForShow();
  FaceTransformEndTarget();
  FaceToClosestTarget();
  if (engine::Animator* a = animator.Get()) a->Play("Selvarantransformend", -1, 0);
}

void Selvaran::EndTransformStep() {
  timer += engine::Time::deltaTime();
  // Repeated each frame, because the target may move to the other side during the show.
  FaceTransformEndTarget();
  if (timer > kStateSettle && AnimaEnd(1)) FinishTransformEndState();
}

// Also covers leaving the state by a way other than FinishTransformEndState, which stops the
// afterimages itself.
void Selvaran::ExitEndTransform() {
  if (CharacterAfterimagePool* pool = afterimagePool.Get()) pool->StopEmitting(true);
}

void Selvaran::FaceTransformEndTarget() {
  engine::GameObject* target = transformEndTarget.Get();
  Controlable* body = maincode.Get();
  if (!target || !body) return;
  const float dx = target->transform()->position().x - transform()->position().x;
  // Within 0.01 of the target the facing is kept, so the hero does not flip back and forth once
  // the dash has put it on the target.
  if (std::fabs(dx) > 0.01f) body->FacetoDirection(dx > 0 ? 1.0f : -1.0f);
}

void Selvaran::FinishTransformEndState() {
  // A second call does nothing, so the heal and the event below happen once per ending.
  if (!endingTransformation) return;
  if (CharacterAfterimagePool* pool = afterimagePool.Get()) pool->StopEmitting(true);
  DeleteTransformEndSwords();
  StopRoutine(transformEndMoveRoutine_);
  transformEndMoveRoutine_ = {};
  transformEndTarget = {};

  WearCostume(Normal);
  Controlable* body = maincode.Get();
  if (body && atkTransformed) {
    // Restores the saved value instead of dividing by the factor, so no rounding builds up: 200
    // raised to 300 comes back as exactly 200.
    body->ATK = baseATK;
    atkTransformed = false;
  }
  endingTransformation = isTransformed = isCharging = forceLandingDuringSkill = isInAirMode = false;
  transformTimer = 0;

  // Must run before transformedByUlt is cleared further down, because that flag decides between
  // the saved momentum and 0.
  transformCounter = transformedByUlt ? std::clamp(ultSavedTransformCounter, 0, MomentumKeptCap()) : 0;
  ultSavedTransformCounter = 0;
  setResourceUI();
  ClearPendingMove();
  queuedMingxinMove = MingxinMove::None;
  mingxinFollowup = MingxinFollowup::None;
  mingxinFollowupTimer = 0;

  ClearUltTransformSwords();
  mingdengFinisherActive = transformedByUlt = ultTransformAwaitingUltRelease = false;
  StopActiveSkillRoutines();
  // With upgrade 3 a body of 1000 MaxHealth gets 200 back.
  if (body && body->HasUpgrade(3)) body->RestoreHealth(body->MaxHealth * kUpgradeHealShare);
  DestroyFenShui3Effect();
  if (body) {
    body->isInvincible = false;
    body->EnableEverything();
  }
  ResetGravity();
  if (CanUpdateCombatUI())
    if (InGameUI* hud = InGameUI::instance.Get()) hud->SetEbar(kNormalEbar);
  // Sent after the counter has been restored, so the momentum reported is what the hero keeps.
  engine::GameEvents::Emit("transform_finish", {{"hero", gameObject()->name()}, {"momentum", transformCounter}});
  ChangeState(State::Idle);
}

void Selvaran::StopActiveSkillRoutines() {
  StopRoutine(normalSkillRoutine_);
  StopRoutine(mingxinSkillInputRoutine_);
  StopRoutine(skillChildRoutine_);
  // The handles are emptied as well, so a later stop does not act on a routine that is already
  // gone.
  normalSkillRoutine_ = mingxinSkillInputRoutine_ = skillChildRoutine_ = {};
  readingSkillInput_ = false;
  ResetAlternativeSkillTracking();
  ResetNormalSkillDodgeTracking();
}

void Selvaran::ClearUltTransformSwords() {
  // Swords that have already been destroyed leave empty references, which are skipped.
  for (auto& sword : ultTransformSwords)
    if (engine::GameObject* o = sword.Get()) engine::Destroy(o);
  ultTransformSwords.clear();
}

// ------------------------------------------------------------------ the end show

void Selvaran::StartTransformEndAfterimages() {
  // The pool is added on first use and found again on later transformations. It is configured each
  // time before emitting, so changed settings take effect.
  CharacterAfterimagePool* pool = GetComponent<CharacterAfterimagePool>();
  if (!pool) pool = gameObject()->AddComponent<CharacterAfterimagePool>();
  afterimagePool = pool;
  pool->Configure(transform(), Clonetemplate, transformEndAfterimagePoolSize, transformEndAfterimageInterval,
                  transformEndAfterimageLifetime, transformEndAfterimageColor);
  pool->StartEmitting();
}

void Selvaran::MoveToTransformEndTarget() {
  // An earlier dash is stopped first; two at once would both write the body's position.
  StopRoutine(transformEndMoveRoutine_);
  transformEndMoveRoutine_ = StartRoutine(MoveToTransformEndTargetRoutine());
}

// An eased dash onto the target; it stops short when the target goes or the end is left.
engine::Routine Selvaran::MoveToTransformEndTargetRoutine() {
  Controlable* body = maincode.Get();
  engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr;
  if (!transformEndTarget.Get() || !rb) co_return;
  // The body can be destroyed while the routine is suspended, so it is held by reference and
  // tested again after each wait.
  const engine::Ref<engine::Rigidbody2D> rbRef = rb;
  const engine::Vec2 start = rb->position();
  const float duration = std::max(0.01f, transformEndTargetMoveDuration);
  float elapsed = 0;
  auto stillEnding = [this] { return endingTransformation && currentState == State::EndTransform; };
  while (stillEnding() && transformEndTarget.Get() && rbRef.Get() && elapsed < duration) {
    FaceTransformEndTarget();
    elapsed += engine::Time::deltaTime();
    const float s = engine::mathf::SmoothStep01(elapsed / duration);
    // The start is fixed but the target is read live. Halfway through, with a start at x = 0 and a
    // target at x = 10, the hero is at 5; if the target has moved to 12, it is at 6.
    const engine::Vec2 to = transformEndTarget.Get()->transform()->position().xy();
    rbRef.Get()->SetPosition(start + (to - start) * s);
    // The position is set directly, so leftover velocity must not move the body on top of it.
    rbRef.Get()->SetVelocity({});
    co_await engine::NextFrame();
  }
  engine::GameObject* target = transformEndTarget.Get();
  // Lands on the target's latest position, since it may have moved during the last wait. If the
  // state was left or the target is gone, the hero stays where the dash stopped.
  if (stillEnding() && target && rbRef.Get()) {
    FaceTransformEndTarget();
    rbRef.Get()->SetPosition(target->transform()->position().xy());
    rbRef.Get()->SetVelocity({});
  }
  transformEndMoveRoutine_ = {};
}

// Display swords only display: their flying-sword components are off, so they neither fly nor hit.
void Selvaran::PrepareTransformEndDisplaySword(engine::GameObject* sword) {
  for (飞剑射弹* s : sword->GetComponentsInChildren<飞剑射弹>(true)) s->SetEnabled(false);
}

void Selvaran::DeleteTransformEndSwords() {
  // The routine that moves the swords is stopped before they are destroyed and the list is
  // emptied.
  StopRoutine(transformEndSwordRoutine_);
  transformEndSwordRoutine_ = {};
  for (auto it = transformEndDisplaySwords.rbegin(); it != transformEndDisplaySwords.rend(); ++it)
    if (engine::GameObject* o = it->Get()) engine::Destroy(o);
  transformEndDisplaySwords.clear();
}

void Selvaran::SpreadTransformEndSwords() {
  // Clears the earlier set, so a repeated call replaces the swords instead of adding more.
  DeleteTransformEndSwords();
  engine::Template* tpl = transformEndSwordTemplate.Get();
  if (!tpl) tpl = FlyingSwordTemplate();
  if (!tpl) return;
  const int n = std::max(1, transformEndSwordCount);
  const engine::Vec3 origin = transform()->position();
  const float a = std::max(0.0f, transformEndSwordMinHorizontalSpread);
  const float v = std::max(0.0f, transformEndSwordVerticalSpread);
  std::vector<engine::Vec3> destinations;
  destinations.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    engine::InstantiateParams params;
    params.position = origin;
    params.rotation = engine::Quat::AngleZ(kDisplaySwordTurn);
    engine::GameObject* copy = engine::Instantiate(tpl, params);
    // A failed copy is left out of both lists, so a sword and its destination keep the same index.
    if (!copy) continue;
    PrepareTransformEndDisplaySword(copy);
    transformEndDisplaySwords.emplace_back(copy);
    // A maximum below the minimum is raised to it, so every sword then goes out by exactly the
    // minimum distance.
    const float d = engine::Random::Range(a, std::max(a, transformEndSwordMaxHorizontalSpread));
    const float e = engine::Random::Range(-v, v);
    // Even indices go left and odd ones right: of four swords, 0 and 2 fly left, 1 and 3 right.
    destinations.push_back({origin.x + (i % 2 == 1 ? d : -d), origin.y + e, origin.z});
  }
  transformEndSwordRoutine_ = StartRoutine(SpreadTransformEndSwordsRoutine(origin, std::move(destinations)));
}

// The destinations are taken by value because the routine outlives the call that started it; a
// reference to the caller's vector would dangle after the first wait.
engine::Routine Selvaran::SpreadTransformEndSwordsRoutine(engine::Vec3 origin, std::vector<engine::Vec3> destinations) {
  const float duration = std::max(0.01f, transformEndSwordSpreadDuration);
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    const float s = engine::mathf::SmoothStep01(elapsed / duration);
    const size_t n = std::min(transformEndDisplaySwords.size(), destinations.size());
    for (size_t i = 0; i < n; ++i) {
      engine::GameObject* sword = transformEndDisplaySwords[i].Get();
      // A sword that has a parent already rides on something, so this routine leaves it alone.
      if (sword && !sword->parent()) sword->transform()->SetPosition(origin + (destinations[i] - origin) * s);
    }
    co_await engine::NextFrame();
  }
  transformEndSwordRoutine_ = {};
}

engine::Transform* Selvaran::FindTransformEndUpperBody() const {
  engine::GameObject* upper = gameObject()->FindDescendant(kUpperBody);
  // Without such a child the hero's own transform serves, so the result is not null.
  return upper ? upper->transform() : transform();
}

void Selvaran::FollowTransformEndSwordsToUpperBody() {
  engine::Transform* upper = FindTransformEndUpperBody();
  // Stopped before the list is compacted: the spread pairs swords with destinations by index, and
  // erasing shifts those indices. It would also pull against the new movement.
  StopRoutine(transformEndSwordRoutine_);
  std::erase_if(transformEndDisplaySwords, [](const engine::Ref<engine::GameObject>& s) { return !s.Get(); });
  const size_t n = transformEndDisplaySwords.size();
  const float m = static_cast<float>(std::max<size_t>(1, n));
  const float rx = std::max(0.0f, transformEndSwordUpperBodyRadiusX), ry = std::max(0.0f, transformEndSwordUpperBodyRadiusY);
  std::vector<engine::Vec3> local;
  local.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // Spaces the swords evenly round the ellipse. Four swords with radii 1 and 0.5 get about (1,
    // 0), (0, 0.5), (-1, 0) and (0, -0.5). Only living swords are counted, so no gap is left for a
    // destroyed one.
    const float angle = 2 * engine::kPi * static_cast<float>(i) / m;
    local.push_back({std::cos(angle) * rx, std::sin(angle) * ry, 0});
  }
  transformEndSwordRoutine_ = StartRoutine(AttachTransformEndSwordsToUpperBodyRoutine(upper, std::move(local)));
}

// The swords close in on an ellipse round the upper body, turning to point down, then ride on it.
engine::Routine Selvaran::AttachTransformEndSwordsToUpperBodyRoutine(engine::Ref<engine::Transform> upperBody,
                                                                    std::vector<engine::Vec3> localPositions) {
  if (!upperBody.Get()) co_return;
  std::vector<engine::Vec3> startPositions;
  std::vector<engine::Quat> startRotations;
  // The starting poses are taken once, so the blend runs from fixed points. A missing sword gets a
  // placeholder to keep the indices in line.
  for (const auto& sword : transformEndDisplaySwords) {
    engine::GameObject* o = sword.Get();
    startPositions.push_back(o ? o->transform()->position() : engine::Vec3{});
    startRotations.push_back(o ? o->transform()->rotation() : engine::Quat{});
  }
  const float duration = std::max(0.01f, transformEndSwordAttachDuration);
  float elapsed = 0;
  while (upperBody.Get() && elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    const float s = engine::mathf::SmoothStep01(elapsed / duration);
    engine::Transform* upper = upperBody.Get();
    // Computed anew each frame, because the upper body moves and turns with its animation while
    // the swords close in.
    const engine::Quat target = upper->rotation() * engine::Quat::AngleZ(kDisplaySwordTurn);
    const size_t n = std::min({transformEndDisplaySwords.size(), localPositions.size(), startPositions.size()});
    for (size_t i = 0; i < n; ++i) {
      engine::GameObject* sword = transformEndDisplaySwords[i].Get();
      if (!sword) continue;
      // Turns the ring point from the upper body's space into a world position, so the goal moves
      // along with the body.
      const engine::Vec3 to = upper->TransformPoint(localPositions[i]);
      sword->transform()->SetPosition(startPositions[i] + (to - startPositions[i]) * s);
      sword->transform()->SetRotation(Slerp(startRotations[i], target, s));
    }
    co_await engine::NextFrame();
  }
  // If the upper body has gone, the swords stay unparented where they are.
  if (engine::Transform* upper = upperBody.Get()) {
    const size_t n = std::min(transformEndDisplaySwords.size(), localPositions.size());
    for (size_t i = 0; i < n; ++i) {
      engine::GameObject* sword = transformEndDisplaySwords[i].Get();
      if (!sword) continue;
      // The parent is set first, since the local position and rotation below are relative to it.
      // From then on the swords follow the upper body without a routine.
      sword->transform()->SetParent(upper, false);
      sword->transform()->SetLocalPosition(localPositions[i]);
      sword->transform()->SetLocalRotation(engine::Quat::AngleZ(kDisplaySwordTurn));
    }
  }
  transformEndSwordRoutine_ = {};
}
