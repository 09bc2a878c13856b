// The kit of the flying-sword hero Selvaran, on the hero kit base beside its body `Controlable`.
// The hero fights in two modes:
// - normal: a five-step sword combo ("a 1", "a 2", "a 3", "LiftUp", "drop"; Attack in the air is
//   the plunge "drop"), a dash that leaves it riding its sword for the next walk, and a skill of
//   three dashes, five sword-throwing clones and an area strike for 30 team energy (with less, a
//   counter stance). Attack steps fill the 0-40 momentum gauge (5 per step); a full gauge is one
//   of six sword-momentum pips.
// - transformed, for 20 s: entered by holding Attack 0.5 s in Idle with six pips, or by holding
//   Ultimate with 3000 ultimate energy. It plays the Mingxin moves (ground FenShui1/2/3 and FuYao,
//   air ZhanLiuGuang1/2 and the plunge Mie, the Ji draw cut, the Feiguang slashes that cost a pip
//   or a Guanzhi stack each), hovers in the air on its sword, and ends in the transformation-end
//   show (a dash onto the nearest enemy among display swords) or in the three-phase ultimate.
//
// Resources: team energy (frozen while transformed), ultimate energy, the momentum gauge and pips,
// Guanzhi stacks (1, or 6 with upgrade 2) spent in place of a pip by Feiguang, Mingdeng wishes
// (upgrade 6). Upgrade levels 1-6 are read from the body at the moment of use.
//
// Lifecycle: creation finds the body, animator and sprite library, subscribes five handlers to the
// body's events (OnParry, OnGethit, OnHit twice, OnReset), all removed again at destruction, and
// wears the normal costume; the base's creation is not run (no widget is made before switch-in).
// Switch-in (OnReset) shows the resource widget "Resource3(Clone)" and draws the HUD. The frame step
// runs the hold-to-transform gesture, the state machine and the transformation timer; the late step
// draws the ultimate text and button; the physics step parks the benched kit 100 units above the
// hero on the field (never when there is none), forces the Mie landing and damps the hover drift.
// A benched kit keeps running its state (a transformation goes on on the bench).
//
// Every reference kept past a call is a handle that empties when its object goes: the kept FenShui3
// effect (which the effect service destroys after 3 s whatever the kit does), the display and ring
// swords, the targets, the parried attacker. Failures are quiet: a missing template, target, effect
// service, HUD or camera skips the step that needs it.
//
// The class is split by concern: selvaran.cpp (fields, creation, steps, switch-in and -out),
// selvaran_resources.cpp (energy, momentum, Guanzhi, Mingdeng, the HUD), selvaran_input.cpp (the
// hold gesture and the input checks), selvaran_states.cpp (states, attacks, Mingxin moves),
// selvaran_transform.cpp (transformation, its end and the end show), selvaran_ult.cpp (the ULT
// state and its camera), selvaran_skills.cpp (the skill routines and Feiguang), selvaran_parry.cpp
// (the parry and its counter approach), selvaran_swords.cpp (single swords, blades and areas),
// selvaran_volleys.cpp (volleys, rains, rings, streams, tracking blades), selvaran_effects.cpp
// (effects, sounds and visibility that animation events call).
//
// Warning: routines that the kit starts run on after the state that started them has been left
// (the normal skill and the counter stance change state from their later steps), and run inside
// the frame's routine phase, after the per-frame step.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "heroes/body/heroicons.h"
#include "heroes/kit/herokit.h"

namespace engine {
class FramingBody;
class ParticleSystem;
class Slider;
}  // namespace engine

class BulletCode;
class CharacterAfterimagePool;

class Selvaran : public 角色基础代码, public HeroIcons {
  VEL_COMPONENT(Selvaran, 角色基础代码)

 public:
  enum class MingxinMove {
    None = 0,
    FenShui1 = 1,
    FenShui2 = 2,
    FenShui3 = 3,
    FuYao = 4,
    ZhanLiuGuang1 = 5,
    ZhanLiuGuang2 = 6,
    Mie = 7,
    Ji = 8,
    FeiGuang = 9
  };
  enum class MingxinFollowup { None = 0, AfterMie = 1, AfterJi = 2 };

  // One step of an attack list.
  struct AttackData {
    std::string Animation;
    int NextAttack = 0;
    bool EnterAir = false;
    bool ExitAir = false;
    float Gravity = 0;
    bool Invincible = false;
    bool StickTarget = false;
    static void Reflect(engine::RecordBuilder<AttackData>& b);
  };

  static constexpr float kGaugeFull = 40;
  static constexpr float kGaugePerStep = 5;
  static constexpr float kEnergyPerStep = 2;
  static constexpr int kGuanzhiUpgradedMaximum = 6;
  static constexpr int kMingdengMaximum = 4;
  static constexpr int kMingdengFinisherCost = 3;

  Selvaran();

  // ---------------------------------------------------------------- fields: attack lists
  std::vector<AttackData> normal, transformGround, transformAir;

  // ---------------------------------------------------------------- fields: input
  float holdThreshold = 0.5f;
  float leftMouseHoldTime = 0;
  bool transformHoldPending = false;
  bool attackHeldLastFrame = false;
  float eKeyHoldTime = 0;

  // ---------------------------------------------------------------- fields: resources
  float transformEnergy = 0;
  int transformCounter = 0;
  int maxTransformCounter = 6;
  int guanzhiStacks = 0;
  int mingdengWishStacks = 0;
  float requiredSkillEnergy = 30;
  float ultTransformEnergyCost = 3000;
  int pendingSwordMomentumCost = 0;
  bool pendingGuanzhiOnHit = false;
  bool ultUIReady = false;

  // ---------------------------------------------------------------- fields: normal skill, clones
  float skillDashDistance = 2;
  float dashDuration = 0.2f;
  int cloneCount = 5;
  float cloneRadius = 2;
  float cloneSpawnDelay = 0.15f;
  float cloneLifetime = 2;
  engine::AssetRef<engine::Template> Clonetemplate;
  bool isClone = false;
  bool hitDuringAlternativeSkill = false;
  bool alternativeSkillRoutineActive = false;
  bool normalLowEnergyAlternativeActive = false;
  bool alternativeSkillBladeFired = false;
  bool hasAlternativeSkillCounterPosition = false;
  engine::Vec2 alternativeSkillCounterPosition;
  bool normalSkillDodgeTrackingActive = false;
  bool normalSkillDodgeRewardGranted = false;

  // ---------------------------------------------------------------- fields: transformation
  bool isTransformed = false;
  float transformTimer = 0;
  float transformDuration = 20;
  float baseATK = 0;
  bool atkTransformed = false;
  bool isInAirMode = false;
  float transformedAirVerticalMomentumDecay = 0.25f;
  float transformedLandingSkillSpeed = 25;
  bool forceLandingDuringSkill = false;
  bool isCharging = false;
  bool transformedByUlt = false;
  bool ultTransformAwaitingUltRelease = false;
  int ultSavedTransformCounter = 0;
  int ultTransformRingIndex = 0;
  bool endingTransformation = false;
  engine::Ref<engine::GameObject> transformEndTarget;
  bool mingdengFinisherActive = false;
  engine::AssetRef<engine::Template> transformEndSwordTemplate;
  int transformEndSwordCount = 12;
  float transformEndSwordMinHorizontalSpread = 1.2f;
  float transformEndSwordMaxHorizontalSpread = 4;
  float transformEndSwordVerticalSpread = 1.5f;
  float transformEndSwordSpreadDuration = 0.45f;
  float transformEndSwordAttachDuration = 0.2f;
  float transformEndSwordUpperBodyRadiusX = 0.9f;
  float transformEndSwordUpperBodyRadiusY = 0.65f;
  std::vector<engine::Ref<engine::GameObject>> transformEndDisplaySwords;
  int transformEndAfterimagePoolSize = 18;
  float transformEndAfterimageInterval = 0.045f;
  float transformEndAfterimageLifetime = 0.5f;
  engine::Color transformEndAfterimageColor{0.25f, 0.8f, 1, 0.55f};
  engine::Ref<CharacterAfterimagePool> afterimagePool;
  float transformEndTargetMoveDuration = 0.01f;

  // ---------------------------------------------------------------- fields: Mingxin moves
  MingxinMove currentMingxinMove = MingxinMove::None;
  MingxinMove queuedMingxinMove = MingxinMove::None;
  MingxinFollowup mingxinFollowup = MingxinFollowup::None;
  float mingxinFollowupTimer = 0;
  float mingxinFollowupDuration = 0.8f;
  float feiguangAnimationSpeed = 1.5f;
  float feiguangSlashEndNormalizedTime = 0.55f;
  float feiguangDashDistance = 1.5f;
  float jiLiftUpCancelNormalizedTime = 0.65f;
  bool jiLiftUpRequested = false;
  bool enhancedMieActive = false;
  engine::Ref<engine::GameObject> fenShui3Effect;

  // ---------------------------------------------------------------- fields: parry counter
  float parryCounterTeleportDistance = 2;
  float parryCounterMoveDuration = 0.12f;
  engine::Ref<Mainbehavier> parriedAttackSource;

  // ---------------------------------------------------------------- fields: ultimate camera
  int ultAnimationPhase = 0;
  float ultCameraBaseSize = 1;
  engine::Ref<engine::FramingBody> ultCameraTransposer;
  float ultCameraOriginalMinimumOrthoSize = 0;
  float ultCameraZoomRate = 5;
  float ult1FinalCameraMultiplier = 0;  // no default of its own: the hero's content sets it
  float ult2InitialCameraMultiplier = 1;
  float ult2FinalCameraMultiplier = 2;
  float ult2SlowZoomEnd = 0.15f;
  float ult2BurstZoomEnd = 0.25f;
  float ult2SlowZoomRate = 1.5f;
  float ult2BurstZoomRate = 30;
  float ultThirdPhaseCameraMultiplier = 1.1f;

  // ---------------------------------------------------------------- fields: HUD
  engine::AssetRef<engine::Template> ResourceTemplate;
  engine::Ref<engine::Slider> ResourceSlider;
  engine::AssetRef<engine::Sprite> Resource1;  // a filled pip
  engine::AssetRef<engine::Sprite> Resource2;  // an empty pip
  // The hero's own face and button pictures on the HUD while it is on the field.
  int portraitIndex = -1;
  engine::AssetRef<engine::Sprite> skillIcon;
  engine::AssetRef<engine::Sprite> ultIcon;
  [[nodiscard]] engine::AssetRef<engine::Sprite> SkillIcon() const override { return skillIcon; }
  [[nodiscard]] engine::AssetRef<engine::Sprite> UltimateIcon() const override { return ultIcon; }

  // ---------------------------------------------------------------- fields: walking
  bool onCase = false;

  // ---------------------------------------------------------------- fields: the sword arsenal
  engine::AssetRef<engine::Template> blade;
  engine::AssetRef<engine::Sprite> bladesprite;
  engine::AssetRef<engine::Material> swordTrailMaterial;
  engine::Ref<engine::Transform> Eposition;
  std::vector<engine::AssetRef<engine::Template>> bladeScript;  // [0] the area, [1] the flying sword
  int transformBladeCount = 14;
  float transformBladeInterval = 0.05f;
  float transformBladeRainWidth = 8;
  float transformBladeRainHeight = 3;
  float transformBladeDownwardSpread = 0.65f;
  int dropSwordCount = 10;
  float dropSwordInterval = 0.06f;
  float dropSwordRainWidth = 8;
  float dropSwordRainHeight = 1;
  float enhancedMieSwordCountMultiplier = 1.5f;
  float enhancedMieWidthMultiplier = 1.5f;
  float swordTrailTime = 0.14f;
  float swordTrailWidth = 0.35f;
  int skill1SwordCount = 8;
  float skill1SwordSpawnInterval = 0.05f;
  float skill1SwordHoldDuration = 0.2f;
  float skill1SwordBackDistance = 2.5f;
  engine::Vec2 skill1SwordVerticalRange{-2, 4};
  int ultTransformSwordsPerRing = 6;
  std::vector<float> ultTransformRingRadii{3, 5, 7};
  float ultTransformRingWidthMultiplier = 1.5f;
  float ultTransformRingHeightStep = 0.8f;
  float ultTransformSwordSpreadDuration = 0.18f;
  float ultTransformSwordHoverAmplitudeMin = 0.08f;
  float ultTransformSwordHoverAmplitudeMax = 0.3f;
  float ultTransformSwordHoverFrequencyMin = 2;
  float ultTransformSwordHoverFrequencyMax = 5;
  float ultTransformSwordFallRandomDelay = 0.35f;
  float ultTransformSwordFallSpeed = 60;
  float ultTransformSwordDamagePercent = 0.2f;
  std::vector<engine::Ref<engine::GameObject>> ultTransformSwords;
  float upgradeTrackingBladeDamagePercent = 0.3f;
  float upgradeTrackingBladeInterval = 0.08f;
  float upgradeTrackingBladeTurnRate = 720;
  float upgradeFinisherDamagePercent = 15;
  float upSwordSpawnInterval = 0.2f;
  float upSwordSpawnSpeed = 6;

  // ---------------------------------------------------------------- overridden hooks, in slot order
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  [[nodiscard]] float UltEnergyMaximumForUI() const override { return ultTransformEnergyCost; }
  [[nodiscard]] float PassiveEnergyRecoveryPerSecond() const override { return 1; }
  void LateUpdate() override;
  void FixedUpdate() override;
  void onreset() override;
  void ChangeState(State newState) override;
  void WhileEnterState(State state) override;
  void WhileExitState(State state) override;
  void ChangeEnergy(float amount) override;
  void WhileUpdate(State state) override;
  void ResetGravity() override;
  void setactivefalse() override;
  bool CheckAtacking() override;
  bool CheckAbility() override;
  bool CheckUlting() override;
  bool CheckJumping() override;
  void setResourceUI() override;
  void ParryAttack(const Attackdata& data) override;
  void PlayFx(int i) override;
  virtual void setResourceSliderUI();

  // ---------------------------------------------------------------- resources
  void changeTransformEnergy(float amount);
  void IncreaseTransformCounter();
  [[nodiscard]] bool HasSwordMomentum(int amount) const;
  bool ConsumeSwordMomentum(int amount, bool allowGuanzhi);
  [[nodiscard]] bool CanUseFeiguang() const;
  [[nodiscard]] int GuanzhiStackMaximum() const;
  void AddGuanzhi(int amount);
  void AddMingdengWish(int amount);
  bool ShouldUseMingdengFinisher();
  void UpdateUltButtonUI(bool force);
  [[nodiscard]] bool IsHoldingE() const { return eKeyHoldTime >= holdThreshold; }
  [[nodiscard]] bool IsHoldingLeftMouse() const { return leftMouseHoldTime >= holdThreshold; }
  [[nodiscard]] int GetTransformCounter() const { return transformCounter; }
  // (pips, maximum, transformed, seconds left, "高空模式" / "地面模式" / "未变身").
  [[nodiscard]] std::tuple<int, int, bool, float, std::string> GetTransformInfo() const;

  // ---------------------------------------------------------------- event handlers of the body
  void OnHit(const Attackdata& a);
  void OnAttackHit(const Attackdata& attackData);
  void OnSkillHit(const Attackdata& attackdata);

  // ---------------------------------------------------------------- states and moves
  void PlayAttackData(const AttackData& attack);
  void PlayMingxinMove(MingxinMove move);
  void QueueMingxinAttack(MingxinMove move);
  // Called by the hero switch on the outgoing hero: a transformed hero leaving in the air leaves
  // with its plunge, played off the field.
  void PlayMieBeforeSwitchOut() override;
  [[nodiscard]] bool IsAbilityHeld() const;
  [[nodiscard]] static bool IsAbilityPressedThisFrame();

  // ---------------------------------------------------------------- transformation
  void EnterTransformState(bool fromUltimate);
  void ExitTransformState();
  void FinishTransformEndState();
  void StartTransformEndAfterimages();
  void MoveToTransformEndTarget();
  void SpreadTransformEndSwords();
  void FollowTransformEndSwordsToUpperBody();

  // ---------------------------------------------------------------- skills and the parry counter
  void BeginNormalSkillDodgeTracking();
  void TryGrantNormalSkillDodgeReward();
  void ResetNormalSkillDodgeTracking();
  void ResetAlternativeSkillTracking();
  [[nodiscard]] engine::Vec2 GetAlternativeSkillFallbackTargetPosition();
  void StartParryCounterApproach();
  [[nodiscard]] static float GetParriedEnemyFacing(const Mainbehavier* source);

  // ---------------------------------------------------------------- swords, blades and areas
  void ConfigureSwordTrail(engine::GameObject* sword);
  engine::GameObject* ShootSword(engine::Vec2 direction, engine::Vec2 position, float followDuration);
  void ShootSwordAtTarget(engine::Vec2 targetPosition, engine::Vec2 position, float followDuration);
  void Skill3();
  void SpawnSwordAboveTarget();
  void SpawnSwordAboveTargetAndStab(engine::Transform* target, float height, float speed);
  engine::GameObject* SpawnBladeProjectile(engine::Vec2 direction, float speed, float size, engine::Vec2 spawnOffset,
                                           float damageMultiplier, engine::Transform* homingTarget);
  void Blade(engine::Vec2 direction, float speed, float size, engine::Vec2 spawnOffset);
  void ShootBlade();
  void ShootAOE(engine::Vec2 at);
  void ShootAOE(engine::Vec2 at, float damageMultiplier, Mainbehavier::Element element);
  void SpawnTransformEndBladeAtTarget();
  void ApplyTransformFinisherBonusDamage(engine::Vec2 position);

  // ---------------------------------------------------------------- volleys, rains and rings
  void Skill1();
  void Skill2();
  void StartTransformBladeRain();
  void SpawnUltTransformSwordRing();
  void ReleaseUltTransformSwords();
  void StartSpawningUpSwords();
  void StartSpawningUpSwords2(float interval, float speed);
  void StopSpawningUpSwords();
  void BeginDropLanding();
  void SpawnUpgradeTrackingBlades(int bladeCount);

  // ---------------------------------------------------------------- effects, sounds, visibility
  void DestroyFenShui3Effect();
  void SummonSwordFlow(int i);
  void FadeOutParticles(engine::GameObject* fx, float waitTime, float fadeDuration);
  void PlaySound2(int i);
  void SetCharacterVisible(bool visible);
  void facetoneartarget();

  // The handles of the kit's running routines (empty when none runs).
  [[nodiscard]] bool SkillRoutineRunning() const { return IsRoutineRunning(normalSkillRoutine_); }
  [[nodiscard]] bool SkillInputRoutineRunning() const { return IsRoutineRunning(mingxinSkillInputRoutine_); }
  [[nodiscard]] bool ParryApproachRunning() const { return IsRoutineRunning(parryCounterApproachRoutine_); }
  [[nodiscard]] bool UpSwordStreamRunning() const { return IsRoutineRunning(upSwordRoutine_); }

  static void Reflect(engine::TypeBuilder<Selvaran>& t);

 private:
  // --- lifecycle (selvaran.cpp)
  void SubscribeToBody();
  void ParkBenched();
  void ForceDropLanding(Controlable& body);
  void DampHoverDrift(Controlable& body);
  void TickTransformation();
  // --- resources and HUD (selvaran_resources.cpp)
  void SetSkillButton(bool ready);
  void DrawSwitchInHud();
  void DrawTransformTimer();
  // --- input (selvaran_input.cpp)
  void RunHoldGesture();
  [[nodiscard]] bool HoldEligible() const;
  [[nodiscard]] bool AttackHeld() const;
  // --- states (selvaran_states.cpp)
  void EnterKitState(State state);
  void ExitKitState(State state);
  void ChooseAttack();
  void EnterIdle();
  void DashStep();
  void AdvanceFollowupWindow();
  void ClearPendingMove();
  void LogMove(const std::string& move);
  // --- transformation (selvaran_transform.cpp)
  void EnterTransform();
  void TransformStep();
  void EnterEndTransform();
  // The end show and the ultimate hold the hero still in the air, untouchable, without actions,
  // and let no hero switch in until they end.
  void HoldStillForShow();
  void EndTransformStep();
  void ExitEndTransform();
  void FaceTransformEndTarget();
  [[nodiscard]] engine::Transform* FindTransformEndUpperBody() const;
  static void PrepareTransformEndDisplaySword(engine::GameObject* sword);
  void DeleteTransformEndSwords();
  void ClearUltTransformSwords();
  void StopActiveSkillRoutines();
  [[nodiscard]] int MomentumKeptCap() const;
  engine::Routine MoveToTransformEndTargetRoutine();
  engine::Routine SpreadTransformEndSwordsRoutine(engine::Vec3 origin, std::vector<engine::Vec3> destinations);
  engine::Routine AttachTransformEndSwordsToUpperBodyRoutine(engine::Ref<engine::Transform> upperBody,
                                                             std::vector<engine::Vec3> localPositions);
  // --- the ultimate (selvaran_ult.cpp)
  void EnterUlt();
  void UltStep();
  void ExitUlt();
  void UltCameraStep();
  [[nodiscard]] float UltPhaseMultiplier() const;
  // --- skills (selvaran_skills.cpp)
  engine::Routine SkillRoutine();
  engine::Routine AlternativeSkillRoutine(bool isNormalLowEnergySkill);
  engine::Routine MingxinSkillInputRoutine();
  engine::Routine FeiguangContinuousRoutine();
  engine::Routine FeiguangSingleFollowupRoutine(MingxinFollowup followup);
  engine::Routine PlayFeiguangSlash(int slashIndex);
  void BeginSkillDash(const char* clip, bool reverse);
  void SpawnSkillClone(engine::Vec3 top);
  void SetUpFeiguang();
  [[nodiscard]] bool InSkillTransformed() const;
  [[nodiscard]] bool ClipPast(float normalizedTime) const;
  // --- the parry counter (selvaran_parry.cpp)
  void EnterParryCounter();
  engine::Routine MoveToParriedEnemyFront(engine::Ref<Mainbehavier> source);
  void FaceSource(const Mainbehavier* source);
  // --- projectiles (selvaran_swords.cpp)
  [[nodiscard]] float BaseDamage() const;
  void Arm(BulletCode* projectile, float factor);
  [[nodiscard]] engine::Template* FlyingSwordTemplate() const;
  [[nodiscard]] engine::Vec2 HeroPosition() const;
  // --- patterns (selvaran_volleys.cpp)
  engine::Routine Skill1SwordVolleyRoutine();
  engine::Routine DropSwordRainRoutine();
  engine::Routine TransformBladeRainRoutine();
  engine::Routine SpawnUpSwordsRoutine(engine::Vec3 position, float interval, float speed);
  engine::Routine TrackingBladesRoutine(int bladeCount);
  void SpawnRingSword(engine::Template* sword, engine::Vec2 from, engine::Vec2 place);
  // --- effects (selvaran_effects.cpp)
  engine::Routine FadeOutParticlesRoutine(engine::Ref<engine::GameObject> fx, float waitTime, float fadeDuration);
  [[nodiscard]] static bool ValidEffectIndex(const std::vector<engine::AssetRef<engine::Template>>& list, int i);

  engine::RoutineHandle normalSkillRoutine_;
  engine::RoutineHandle mingxinSkillInputRoutine_;
  engine::RoutineHandle skillChildRoutine_;  // the stance or Feiguang run by one of the two above
  engine::RoutineHandle parryCounterApproachRoutine_;
  engine::RoutineHandle transformEndMoveRoutine_;
  engine::RoutineHandle transformEndSwordRoutine_;
  engine::RoutineHandle skill1Routine_;
  engine::RoutineHandle dropRainRoutine_;
  engine::RoutineHandle bladeRainRoutine_;
  engine::RoutineHandle upSwordRoutine_;
  bool dashSlowMotionEnded_ = false;  // the dash's slow motion was ended once this dash
  bool switchingOut_ = false;         // the move now starting is the switch-out plunge
  bool readingSkillInput_ = false;    // the transformed skill is still telling a tap from a hold
};

VEL_ENUM(Selvaran::MingxinMove, {"None", 0}, {"FenShui1", 1}, {"FenShui2", 2}, {"FenShui3", 3}, {"FuYao", 4},
         {"ZhanLiuGuang1", 5}, {"ZhanLiuGuang2", 6}, {"Mie", 7}, {"Ji", 8}, {"FeiGuang", 9});
VEL_ENUM(Selvaran::MingxinFollowup, {"None", 0}, {"AfterMie", 1}, {"AfterJi", 2});
