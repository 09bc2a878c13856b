// Selvaran's fields and attack lists, its creation and destruction, the frame, late and physics
// steps, switch-in and parking on the bench.
#include "roster/selvaran/selvaran.h"

#include <cmath>

#include "combat/body/attackdata.h"
#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/slider.h"
#include "game/camera/cameramain.h"
#include "game/flow/gamemanager.h"
#include "heroes/kit/controlable.h"
#include "heroes/input/playerkeybindings.h"
#include "roster/selvaran/characterafterimagepool.h"
#include "ui/hud/ingameui.h"

VEL_REGISTER_COMPONENT(Selvaran);

namespace {

constexpr float kDriftStop = 0.05f;       // a hovering hero's vertical speed below this is none
constexpr float kLandedFallSpeed = -2;    // the forced landing leaves at most this vertical speed

// Fills in the three values that differ between most steps and leaves the flags at the record's
// defaults; the constructor then raises flags on chosen entries.
Selvaran::AttackData Step(const char* animation, int next, float gravity = 0) {
  Selvaran::AttackData a;
  a.Animation = animation;
  a.NextAttack = next;
  a.Gravity = gravity;
  return a;
}

}  // namespace

// The element type of the three attack lists describes itself here; Selvaran's own Reflect
// registers just the lists that hold it.
void Selvaran::AttackData::Reflect(engine::RecordBuilder<AttackData>& b) {
  b.Field("Animation", &AttackData::Animation)
      .Field("NextAttack", &AttackData::NextAttack)
      .Field("EnterAir", &AttackData::EnterAir)
      .Field("ExitAir", &AttackData::ExitAir)
      .Field("Gravity", &AttackData::Gravity)
      .Field("Invincible", &AttackData::Invincible)
      .Field("StickTarget", &AttackData::StickTarget);
}

Selvaran::Selvaran() {
  // Each NextAttack is the index of the following entry in the same list, and the last one points
  // back to 0, so this chain runs 0, 1, 2, 3, 4, 0. Inserting or removing a step means renumbering
  // the ones around it.
  normal = {Step("a 1", 1), Step("a 2", 2), Step("a 3", 3), Step("LiftUp", 4), Step("drop", 0, 2)};
  transformGround = {Step("Selvarana4", 1), Step("Selvaranspecialattack1", 2), Step("LiftUp", 0)};
  // Flags are set by position, so they must move with the step if the list is reordered: index 2
  // here is "LiftUp", the step that enters the air.
  transformGround[2].Invincible = transformGround[2].EnterAir = true;
  transformAir = {Step("air 1", 1), Step("air 2", 2), Step("drop", 0, 1)};
  transformAir[0].StickTarget = transformAir[0].EnterAir = true;
  transformAir[1].StickTarget = transformAir[1].EnterAir = true;
  // Index 2 is "drop", the one step of this chain that leaves the air; the two before it enter it
  // and stick to the target.
  transformAir[2].Invincible = transformAir[2].ExitAir = true;
}

// Every name is registered as a string, so renaming a member in C++ does not change it. The method
// strings must go on matching the events that call them, since the compiler cannot check that
// link.
void Selvaran::Reflect(engine::TypeBuilder<Selvaran>& t) {
  using S = Selvaran;
  t.Field("normal", &S::normal).Field("transformGround", &S::transformGround).Field("transformAir", &S::transformAir);
  t.Field("holdThreshold", &S::holdThreshold)
      .Field("leftMouseHoldTime", &S::leftMouseHoldTime)
      .Field("transformHoldPending", &S::transformHoldPending)
      .Field("attackHeldLastFrame", &S::attackHeldLastFrame)
      .Field("eKeyHoldTime", &S::eKeyHoldTime);
  t.Field("transformEnergy", &S::transformEnergy)
      .Field("transformCounter", &S::transformCounter)
      .Field("maxTransformCounter", &S::maxTransformCounter)
      .Field("guanzhiStacks", &S::guanzhiStacks)
      .Field("mingdengWishStacks", &S::mingdengWishStacks)
      .Field("requiredSkillEnergy", &S::requiredSkillEnergy)
      .Field("ultTransformEnergyCost", &S::ultTransformEnergyCost)
      .Field("pendingSwordMomentumCost", &S::pendingSwordMomentumCost)
      .Field("pendingGuanzhiOnHit", &S::pendingGuanzhiOnHit)
      .Field("ultUIReady", &S::ultUIReady);
  t.Field("skillDashDistance", &S::skillDashDistance)
      .Field("dashDuration", &S::dashDuration)
      .Field("cloneCount", &S::cloneCount)
      .Field("cloneRadius", &S::cloneRadius)
      .Field("cloneSpawnDelay", &S::cloneSpawnDelay)
      .Field("cloneLifetime", &S::cloneLifetime)
      .Field("Clonetemplate", &S::Clonetemplate)
      .Field("isClone", &S::isClone)
      .Field("hitDuringAlternativeSkill", &S::hitDuringAlternativeSkill)
      .Field("alternativeSkillRoutineActive", &S::alternativeSkillRoutineActive)
      .Field("normalLowEnergyAlternativeActive", &S::normalLowEnergyAlternativeActive)
      .Field("alternativeSkillBladeFired", &S::alternativeSkillBladeFired)
      .Field("hasAlternativeSkillCounterPosition", &S::hasAlternativeSkillCounterPosition)
      .Field("alternativeSkillCounterPosition", &S::alternativeSkillCounterPosition)
      .Field("normalSkillDodgeTrackingActive", &S::normalSkillDodgeTrackingActive)
      .Field("normalSkillDodgeRewardGranted", &S::normalSkillDodgeRewardGranted);
  // From this group the frame step advances transformTimer towards transformDuration, and
  // transformedByUlt decides which of two endings follows when it gets there.
  t.Field("isTransformed", &S::isTransformed)
      .Field("transformTimer", &S::transformTimer)
      .Field("transformDuration", &S::transformDuration)
      .Field("baseATK", &S::baseATK)
      .Field("atkTransformed", &S::atkTransformed)
      .Field("isInAirMode", &S::isInAirMode)
      .Field("transformedAirVerticalMomentumDecay", &S::transformedAirVerticalMomentumDecay)
      .Field("transformedLandingSkillSpeed", &S::transformedLandingSkillSpeed)
      .Field("forceLandingDuringSkill", &S::forceLandingDuringSkill)
      .Field("isCharging", &S::isCharging)
      .Field("transformedByUlt", &S::transformedByUlt)
      .Field("ultTransformAwaitingUltRelease", &S::ultTransformAwaitingUltRelease)
      .Field("ultSavedTransformCounter", &S::ultSavedTransformCounter)
      .Field("ultTransformRingIndex", &S::ultTransformRingIndex)
      .Field("endingTransformation", &S::endingTransformation)
      .Field("transformEndTarget", &S::transformEndTarget)
      .Field("mingdengFinisherActive", &S::mingdengFinisherActive)
      .Field("transformEndSwordTemplate", &S::transformEndSwordTemplate)
      .Field("transformEndSwordCount", &S::transformEndSwordCount)
      .Field("transformEndSwordMinHorizontalSpread", &S::transformEndSwordMinHorizontalSpread)
      .Field("transformEndSwordMaxHorizontalSpread", &S::transformEndSwordMaxHorizontalSpread)
      .Field("transformEndSwordVerticalSpread", &S::transformEndSwordVerticalSpread)
      .Field("transformEndSwordSpreadDuration", &S::transformEndSwordSpreadDuration)
      .Field("transformEndSwordAttachDuration", &S::transformEndSwordAttachDuration)
      .Field("transformEndSwordUpperBodyRadiusX", &S::transformEndSwordUpperBodyRadiusX)
      .Field("transformEndSwordUpperBodyRadiusY", &S::transformEndSwordUpperBodyRadiusY)
      .Field("transformEndDisplaySwords", &S::transformEndDisplaySwords)
      .Field("transformEndAfterimagePoolSize", &S::transformEndAfterimagePoolSize)
      .Field("transformEndAfterimageInterval", &S::transformEndAfterimageInterval)
      .Field("transformEndAfterimageLifetime", &S::transformEndAfterimageLifetime)
      .Field("transformEndAfterimageColor", &S::transformEndAfterimageColor)
      .Field("afterimagePool", &S::afterimagePool)
      .Field("transformEndTargetMoveDuration", &S::transformEndTargetMoveDuration);
  t.Field("currentMingxinMove", &S::currentMingxinMove)
      .Field("queuedMingxinMove", &S::queuedMingxinMove)
      .Field("mingxinFollowup", &S::mingxinFollowup)
      .Field("mingxinFollowupTimer", &S::mingxinFollowupTimer)
      .Field("mingxinFollowupDuration", &S::mingxinFollowupDuration)
      .Field("feiguangAnimationSpeed", &S::feiguangAnimationSpeed)
      .Field("feiguangSlashEndNormalizedTime", &S::feiguangSlashEndNormalizedTime)
      .Field("feiguangDashDistance", &S::feiguangDashDistance)
      .Field("jiLiftUpCancelNormalizedTime", &S::jiLiftUpCancelNormalizedTime)
      .Field("jiLiftUpRequested", &S::jiLiftUpRequested)
      .Field("enhancedMieActive", &S::enhancedMieActive)
      .Field("fenShui3Effect", &S::fenShui3Effect);
  t.Field("parryCounterTeleportDistance", &S::parryCounterTeleportDistance)
      .Field("parryCounterMoveDuration", &S::parryCounterMoveDuration)
      .Field("parriedAttackSource", &S::parriedAttackSource);
  // ultCameraOriginalMinimumOrthoSize belongs with ultCameraTransposer: destruction writes the
  // saved size back to that camera part, and does so only while the reference is set.
  t.Field("ultAnimationPhase", &S::ultAnimationPhase)
      .Field("ultCameraBaseSize", &S::ultCameraBaseSize)
      .Field("ultCameraTransposer", &S::ultCameraTransposer)
      .Field("ultCameraOriginalMinimumOrthoSize", &S::ultCameraOriginalMinimumOrthoSize)
      .Field("ultCameraZoomRate", &S::ultCameraZoomRate)
      .Field("ult1FinalCameraMultiplier", &S::ult1FinalCameraMultiplier)
      .Field("ult2InitialCameraMultiplier", &S::ult2InitialCameraMultiplier)
      .Field("ult2FinalCameraMultiplier", &S::ult2FinalCameraMultiplier)
      .Field("ult2SlowZoomEnd", &S::ult2SlowZoomEnd)
      .Field("ult2BurstZoomEnd", &S::ult2BurstZoomEnd)
      .Field("ult2SlowZoomRate", &S::ult2SlowZoomRate)
      .Field("ult2BurstZoomRate", &S::ult2BurstZoomRate)
      .Field("ultThirdPhaseCameraMultiplier", &S::ultThirdPhaseCameraMultiplier);
  t.Field("ResourceTemplate", &S::ResourceTemplate)
      .Field("ResourceSlider", &S::ResourceSlider)
      .Field("Resource1", &S::Resource1)
      .Field("Resource2", &S::Resource2)
      .Field("portraitIndex", &S::portraitIndex)
      .Field("skillIcon", &S::skillIcon)
      .Field("ultIcon", &S::ultIcon)
      .Field("onCase", &S::onCase);
  t.Field("blade", &S::blade)
      .Field("bladesprite", &S::bladesprite)
      .Field("swordTrailMaterial", &S::swordTrailMaterial)
      .Field("Eposition", &S::Eposition)
      .Field("bladeScript", &S::bladeScript)
      .Field("transformBladeCount", &S::transformBladeCount)
      .Field("transformBladeInterval", &S::transformBladeInterval)
      .Field("transformBladeRainWidth", &S::transformBladeRainWidth)
      .Field("transformBladeRainHeight", &S::transformBladeRainHeight)
      .Field("transformBladeDownwardSpread", &S::transformBladeDownwardSpread)
      .Field("dropSwordCount", &S::dropSwordCount)
      .Field("dropSwordInterval", &S::dropSwordInterval)
      .Field("dropSwordRainWidth", &S::dropSwordRainWidth)
      .Field("dropSwordRainHeight", &S::dropSwordRainHeight)
      .Field("enhancedMieSwordCountMultiplier", &S::enhancedMieSwordCountMultiplier)
      .Field("enhancedMieWidthMultiplier", &S::enhancedMieWidthMultiplier)
      .Field("swordTrailTime", &S::swordTrailTime)
      .Field("swordTrailWidth", &S::swordTrailWidth)
      .Field("skill1SwordCount", &S::skill1SwordCount)
      .Field("skill1SwordSpawnInterval", &S::skill1SwordSpawnInterval)
      .Field("skill1SwordHoldDuration", &S::skill1SwordHoldDuration)
      .Field("skill1SwordBackDistance", &S::skill1SwordBackDistance)
      .Field("skill1SwordVerticalRange", &S::skill1SwordVerticalRange)
      .Field("ultTransformSwordsPerRing", &S::ultTransformSwordsPerRing)
      .Field("ultTransformRingRadii", &S::ultTransformRingRadii)
      .Field("ultTransformRingWidthMultiplier", &S::ultTransformRingWidthMultiplier)
      .Field("ultTransformRingHeightStep", &S::ultTransformRingHeightStep)
      .Field("ultTransformSwordSpreadDuration", &S::ultTransformSwordSpreadDuration)
      .Field("ultTransformSwordHoverAmplitudeMin", &S::ultTransformSwordHoverAmplitudeMin)
      .Field("ultTransformSwordHoverAmplitudeMax", &S::ultTransformSwordHoverAmplitudeMax)
      .Field("ultTransformSwordHoverFrequencyMin", &S::ultTransformSwordHoverFrequencyMin)
      .Field("ultTransformSwordHoverFrequencyMax", &S::ultTransformSwordHoverFrequencyMax)
      .Field("ultTransformSwordFallRandomDelay", &S::ultTransformSwordFallRandomDelay)
      .Field("ultTransformSwordFallSpeed", &S::ultTransformSwordFallSpeed)
      .Field("ultTransformSwordDamagePercent", &S::ultTransformSwordDamagePercent)
      .Field("ultTransformSwords", &S::ultTransformSwords)
      .Field("upgradeTrackingBladeDamagePercent", &S::upgradeTrackingBladeDamagePercent)
      .Field("upgradeTrackingBladeInterval", &S::upgradeTrackingBladeInterval)
      .Field("upgradeTrackingBladeTurnRate", &S::upgradeTrackingBladeTurnRate)
      .Field("upgradeFinisherDamagePercent", &S::upgradeFinisherDamagePercent)
      .Field("upSwordSpawnInterval", &S::upSwordSpawnInterval)
      .Field("upSwordSpawnSpeed", &S::upSwordSpawnSpeed);
  // What animation events call, by name.
  t.Method("PlayFx", &S::PlayFx)
      .Method("SummonSwordFlow", &S::SummonSwordFlow)
      .Method("PlaySound2", &S::PlaySound2)
      .Method("SetCharacterVisible", &S::SetCharacterVisible)
      .Method("DestroyFenShui3Effect", &S::DestroyFenShui3Effect)
      .Method("facetoneartarget", &S::facetoneartarget)
      .Method("ResetGravity", &S::ResetGravity)
      .Method("Skill1", &S::Skill1)
      .Method("Skill2", &S::Skill2)
      .Method("Skill3", &S::Skill3)
      .Method("ShootBlade", &S::ShootBlade)
      .Method("StartTransformBladeRain", &S::StartTransformBladeRain)
      .Method("SpawnUltTransformSwordRing", &S::SpawnUltTransformSwordRing)
      .Method("ReleaseUltTransformSwords", &S::ReleaseUltTransformSwords)
      .Method("StartSpawningUpSwords", &S::StartSpawningUpSwords)
      .Method("StopSpawningUpSwords", &S::StopSpawningUpSwords)
      .Method("BeginDropLanding", &S::BeginDropLanding)
      .Method("SpawnSwordAboveTarget", &S::SpawnSwordAboveTarget)
      .Method("SpawnTransformEndBladeAtTarget", &S::SpawnTransformEndBladeAtTarget)
      .Method("StartTransformEndAfterimages", &S::StartTransformEndAfterimages)
      .Method("MoveToTransformEndTarget", &S::MoveToTransformEndTarget)
      .Method("SpreadTransformEndSwords", &S::SpreadTransformEndSwords)
      .Method("FollowTransformEndSwordsToUpperBody", &S::FollowTransformEndSwordsToUpperBody)
      .Method("ResetNormalSkillDodgeTracking", &S::ResetNormalSkillDodgeTracking)
      .Method("PlayMieBeforeSwitchOut", &S::PlayMieBeforeSwitchOut);
}

// ------------------------------------------------------------------ creation and destruction

// Replaces the base's creation: no widget is made before the hero first comes in.
void Selvaran::Awake() {
  spriteLibrary = GetComponent<engine::SpriteLibrary>();
  animator = GetComponent<engine::Animator>();
  // The body has to be found before the subscription below, which reads it and registers nothing
  // when it is missing.
  maincode = GetComponent<Controlable>();
  SubscribeToBody();
  transformTimer = 0;
  // Starting off the field matters twice: the physics step parks the hero until this changes, and
  // the first reset with a body counts as an arrival from the bench.
  oncontrol = false;
  WearCostume(Normal);
}

// Every handler is registered with this kit as owner, so destruction removes all of them at once.
void Selvaran::SubscribeToBody() {
  Controlable* body = maincode.Get();
  if (!body) return;
  // The handlers hold a bare pointer to this kit, so they must be gone before it is. There are
  // five on four events, because OnHit carries two: OnAttackHit and OnHit.
  body->OnParry.Subscribe([this](const Attackdata& d) { ParryAttack(d); }, this);
  body->OnGethit.Subscribe([this](const Attackdata& d) { OnSkillHit(d); }, this);
  body->OnHit.Subscribe([this](const Attackdata& d) { OnAttackHit(d); }, this);
  body->Resource = Resource;
  body->OnReset.Subscribe([this] { onreset(); }, this);
  body->OnHit.Subscribe([this](const Attackdata& d) { OnHit(d); }, this);
}

// Undoes what the kit may have left in things that outlive it: camera settings, handlers on the
// body, and loose sword and effect objects. It does not rely on any state having ended normally,
// so it is right to call it halfway through a move.
void Selvaran::OnDestroy() {
  // Runs whether or not a move had changed the camera; with no camera in the scene the step is
  // skipped.
  if (Cameramain* camera = Cameramain::instance.Get()) {
    camera->autoRestoreSize = true;
    camera->focusPlayerOnly = false;
  }
  // The saved size goes back only if a camera part is still referenced, and the reference is
  // cleared next so it cannot be restored twice.
  if (engine::FramingBody* framing = ultCameraTransposer.Get()) framing->minimumOrthoSize = ultCameraOriginalMinimumOrthoSize;
  ultCameraTransposer = {};
  // The body may outlive its kit: none of the five handlers may stay behind.
  if (Controlable* body = maincode.Get()) {
    // One call per event is enough, because removal goes by owner: the OnHit call takes away both
    // handlers registered on it.
    body->OnParry.UnsubscribeOwner(this);
    body->OnGethit.UnsubscribeOwner(this);
    body->OnHit.UnsubscribeOwner(this);
    body->OnReset.UnsubscribeOwner(this);
  }
  ClearUltTransformSwords();
  // A sword that has already gone gives a null reference and is passed over; the list is emptied
  // afterwards so no stale references remain.
  for (auto& sword : transformEndDisplaySwords)
    if (engine::GameObject* o = sword.Get()) engine::Destroy(o);
  transformEndDisplaySwords.clear();
  DestroyFenShui3Effect();
}

// ------------------------------------------------------------------ the steps

void Selvaran::Update() {
  RunHoldGesture();
  // Adds up the unbroken time the Skill key is down, so three frames of 0.02 seconds make 0.06.
  // The first frame with the key up sets it back to 0, and a later press starts afresh.
  if (PlayerKeyBindings::GetKey(PlayerKeyBindings::Action::Skill)) eKeyHoldTime += engine::Time::deltaTime();
  else eKeyHoldTime = 0;
  // The clock stands still while the ending plays, so the time-out cannot fire a second time
  // during it.
  if (isTransformed && !endingTransformation) TickTransformation();
  Controlable* body = maincode.Get();
  // Clears the waiting flag the first time the body is found outside its ultimate, and a missing
  // body counts as outside. It comes after the tick, which may itself have just entered the ULT
  // state.
  if (transformedByUlt && ultTransformAwaitingUltRelease && !(body && body->IsULT())) ultTransformAwaitingUltRelease = false;
}

// The transformation's clock, its HUD and its end; Attack let go ends a hold's charge.
void Selvaran::TickTransformation() {
  AdvanceFollowupWindow();
  transformTimer += engine::Time::deltaTime();
  // Drawn before the end is tested, so the HUD gets the timer's last value on the frame the
  // transformation runs out.
  DrawTransformTimer();
  // The timer is not reset here, so this stays true on later frames. An ordinary transformation
  // exits directly; one started by the ultimate goes into the ULT state instead, and the check on
  // the current state keeps it from being entered again each frame.
  if (transformTimer >= transformDuration) {
    if (!transformedByUlt) ExitTransformState();
    else if (currentState != State::ULT) ChangeState(State::ULT);
  }
  // A clone ignores the player's Attack key, so its charge flag is left as it is.
  if (!isClone && !AttackHeld()) isCharging = false;
}

// The base runs first, so the number drawn is the energy as the base leaves it this frame.
void Selvaran::LateUpdate() {
  角色基础代码::LateUpdate();
  ChangeText(ult_energy);
  UpdateUltButtonUI(false);
}

void Selvaran::FixedUpdate() {
  // A clone is neither parked nor steered; without this it would be sent to the bench position
  // along with an inactive hero.
  if (isClone) return;
  // Comes before the physics check on purpose. A hero taken off the field has its simulation
  // switched off, so it would never be parked if the check below came first.
  if (!oncontrol) ParkBenched();
  Controlable* body = maincode.Get();
  engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr;
  if (!rb || !rb->simulated()) return;
  // The landing takes precedence over the hover damping, which in Idle or Fall would shrink the
  // downward speed the landing has just set.
  if (forceLandingDuringSkill) ForceDropLanding(*body);
  else if (isTransformed) DampHoverDrift(*body);
}

// A benched kit waits 100 units above the hero on the field; with no hero on the field it stays.
void Selvaran::ParkBenched() {
  gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  // The comparison with its own object is essential: a hero following itself would rise by the
  // park height on every physics step.
  if (!hero || hero == gameObject()) return;
  const engine::Vec3 p = hero->transform()->position();
  // Recomputed from the hero's place each step, not added up: with the hero at (5, 2) the kit
  // waits at (5, 102), however long it has been there.
  const engine::Vec3 parked{p.x, p.y + kParkHeight, p.z};
  transform()->SetPosition(parked);
  // The rigid body is given the same place, so that the transform and the physics position do not
  // disagree.
  if (auto* rb = GetComponent<engine::Rigidbody2D>()) rb->SetPosition({parked.x, parked.y});
}

// The Mie's landing: down at the landing speed until the ground is reached.
void Selvaran::ForceDropLanding(Controlable& body) {
  engine::Rigidbody2D* rb = body.rb.Get();
  engine::Vec2 v = rb->velocity();
  if (!body.OnGround) {
    // Up is positive, so the smaller value is the faster fall. With a landing speed of 20, a rise
    // of 8 and a fall of -5 both become -20, while -30 is kept. A negative setting counts as 0, so
    // it can never push the hero up. Sideways speed is untouched.
    v.y = std::min(v.y, -std::max(0.0f, transformedLandingSkillSpeed));
    rb->SetVelocity(v);
    body.StickToGround2();
    // Leaves the flag set, so the next physics step pushes down again until OnGround is true.
    return;
  }
  forceLandingDuringSkill = false;
  // The limit is signed: a vertical speed of 0 becomes -2, keeping a slight push into the ground,
  // and -20 stays -20.
  v.y = std::min(v.y, kLandedFallSpeed);
  rb->SetVelocity(v);
}

// A hovering hero's vertical drift dies away.
void Selvaran::DampHoverDrift(Controlable& body) {
  // Other states keep their vertical speed, so the rise or fall of an attack is not damped.
  if ((currentState != State::Idle && currentState != State::Fall) || body.OnGround) return;
  engine::Rigidbody2D* rb = body.rb.Get();
  engine::Vec2 v = rb->velocity();
  // Applied once per physics step, so the fade depends on the step length. With a decay of 0.2 a
  // speed of 1 goes 0.8, 0.64, 0.512 and so on; a decay of 1 stops it at once and 0 leaves it
  // alone.
  v.y *= 1 - transformedAirVerticalMomentumDecay;
  // Repeated scaling alone would never reach zero. In that example the speed falls below 0.05 on
  // the fourteenth step and is cut to 0.
  if (std::fabs(v.y) < kDriftStop) v.y = 0;
  rb->SetVelocity(v);
}

// ------------------------------------------------------------------ switch-in and switch-out

void Selvaran::onreset() {
  // Clears the key timers and hold flags, so that a press begun before the reset is not counted as
  // part of a new hold.
  eKeyHoldTime = leftMouseHoldTime = 0;
  transformHoldPending = attackHeldLastFrame = false;
  Controlable* body = maincode.Get();
  // Both answers are taken before the base's reset runs, so nothing it changes on the kit or the
  // body can affect the test below.
  const bool arriving = !oncontrol && body;
  const bool controlled = body && body->isControlable;
  角色基础代码::onreset();
  // Arriving from the bench only: a second OnReset on the field grants nothing.
  if (arriving && controlled) {
    // The two upgrades are checked separately and can both apply, giving a full transform counter
    // and two wishes on the same arrival.
    if (body->HasUpgrade(1)) transformCounter = maxTransformCounter;
    if (body->HasUpgrade(6)) AddMingdengWish(2);
  }
  // Comes after the grants, so the HUD is drawn with the values they have just set.
  if (CanUpdateCombatUI()) DrawSwitchInHud();
}

// Parks the hero once its Idle runs off the field: widget hidden, physics off, control gone.
void Selvaran::setactivefalse() {
  // A clone leaves the widget alone, so a clone going away does not hide the hero's.
  if (!isClone)
    if (engine::Transform* r = Resource.Get()) r->gameObject()->SetActive(false);
  // The widget is hidden even on a repeated call, but everything below runs once per stay on the
  // field.
  if (!oncontrol) return;
  // Cleared before the body is told anything, so a call coming back into this method would stop at
  // the test above. From here on the physics step parks the kit, and the next reset counts as an
  // arrival.
  oncontrol = false;
  Controlable* body = maincode.Get();
  if (!body) return;
  // With simulation off, the physics step still parks the hero but skips its velocity work.
  if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetSimulated(false);
  body->isControlable = false;
  body->DisableEverything();
  body->setactivefalse();
}
