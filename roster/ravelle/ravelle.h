// The kit of Ravelle启行, the drone and mech gunner, on the hero kit base beside its body
// `Controlable`. It fights in two forms:
// - normal: a two-shot combo ("Attack1"/"Attack2", the combo timer 3.2 s), assist charges (0-3)
//   spent by the held attack's two-drone strike ("Skill3") and by the assist entry "Skill5" that
//   plays each time the hero is switched in, and the E skill ("Skill4", 5 s cooldown) that gives two
//   charges back and raises ATK by 30 for 10 s. Its own ultimate energy (0-120) fills by 3 % of the
//   damage its hits deal (the body's OnHit: swings, its projectiles, the end skill's beams and rifts).
// - the mech, entered by the ultimate at 120 ("Skill", then "Skill2"): damage taken x0.1, no parry,
//   knockback resistance +9, double speed, a hover while jump is held, a three-step melee combo
//   ("机甲melee1-3") that fills enhancement points (3 at most), the aerial attack "机甲attack", the
//   mech skill "机甲skill1" and the held missile burst "机甲attack2" that spend them. After the sixth
//   grounded melee attack comes the end skill ("机甲skill2": three sweeping beams, three rifts that
//   explode together, ravelle_endskill.cpp) and the hero turns back, its four body values restored and
//   its health at least what it had before.
//
// The kit owns the shot operations its clips, drones (roster/drones) and missiles use; every shot is
// armed with ATK x the factor, the body's opponent tag, and the element 火.
//
// Faults of the plain design mended here:
// - the OnHit handler is removed when the kit is destroyed (the body may outlive its kit, and a
//   handler left behind would call into freed memory on the next hit);
// - the end skill's rifts are weak references, so a rift that destroyed itself (8 s, or 0.28 s after
//   its explosion) is skipped instead of being touched;
// - the shot-sound gate measures scaled game time and holds a shot back only when it comes less than
//   0.04 s after the last sound: a clock that reads earlier than that sound (the physics step's
//   clock trails the frame's) never silences it;
// - the HUD's widget child 3 is shown only when it exists (the template needs only three children);
// - after the end skill the ultimate text and icon are drawn again at once (the energy is set to 0
//   directly, which would otherwise leave 120 showing until the next hit).
//
// Content: the animator states named above plus "Idle", "Walk", "Run", "Dash", "Parry", "Jump",
// "机甲idle", "机甲walk", "机甲jump"; `bullets` [0] NormalBullet, [1] HomingBullet, [2] Laser, [3] the
// drone; `SoundEffects`[1] the shot; `Effects`[1] the end skill's charge glow; the muzzle child
// "Attackpivot"; the widget template `SkillCooldownUITemplate` (a slider on child 2).
//
// The class is split by concern: ravelle.cpp (fields, lifecycle, the frame step, energy and the
// HUD), ravelle_states.cpp (input checks, states, attacks, the skill, the transformation),
// ravelle_shots.cpp (shots, the sound gate, animation-event attacks, the missiles),
// ravelle_endskill.cpp (the end skill and its impact effect).
#pragma once

#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "heroes/kit/herokit.h"
#include "roster/drones/dronesquad.h"
#include "roster/drones/dronesquadhost.h"

namespace engine {
class Slider;
}

struct Attackdata;
class RavelleRift;

class Ravelle启行 : public 角色基础代码, public RavelleSquadHost {
  VEL_COMPONENT(Ravelle启行, 角色基础代码)

 public:
  static constexpr float SkillCooldown = 5;
  static constexpr float MaxUltEnergy = 120;
  static constexpr float UltEnergyFromDamage = 0.03f;
  static constexpr int MaxAssistCharges = 3;
  static constexpr int MaxEnhancementPoints = 3;
  static constexpr int MaxMechAttacks = 6;
  static constexpr float DamageBuffAmount = 30;
  static constexpr float DamageBuffDuration = 10;
  static constexpr float MechDamageTakenMultiplier = 0.1f;
  static constexpr float MechKnockbackResistanceBonus = 9;
  static constexpr float kShotSoundGap = 0.04f;
  static constexpr float kAssistEntryWait = 0.25f;
  static constexpr float kMechSpecialDuration = 0.85f;
  static constexpr float kGravity = 7;
  static constexpr const char* kWidgetKey = "RavelleSkillCooldownUI";
  // What the shop's levels change (the body's level, read at the moment of use).
  static constexpr float kUpgradedSkillCooldown = 4;      // level 1
  static constexpr float kUpgradedUltEnergyFromDamage = 0.04f;  // level 2
  static constexpr float kUpgradedDamageBuffDuration = 14;  // level 3
  // level 4: the switch-in entry spends no charge
  static constexpr float kUpgradedMechDamageTaken = 0.05f;  // level 5
  static constexpr float kUpgradedRiftDamage = 3;           // level 6 (else 2.2)

  // The names of the seven global values the end skill's impact effect is drawn with.
  static const int MangaImpactStrength, MangaImpactInkStrength, MangaImpactRadialBlur, MangaImpactThreshold,
      MangaImpactBlackFrame, MangaImpactWhiteFrame, MangaImpactCenter;

  Ravelle启行();

  // ---------------------------------------------------------------- fields set in the scene
  int assistCharges = MaxAssistCharges;
  int enhancementPoints = 0;
  float skillCD = 0;
  engine::AssetRef<engine::Template> SkillCooldownUITemplate;
  engine::AssetRef<engine::Template> EndSkillLaserTemplate, EndSkillRiftTemplate;
  float EndSkillLaserSweepLength = 18;
  float FirstEndSkillLaserSweepDuration = 0.45f;
  float EndSkillExplosionTimeScale = 0.12f;
  float EndSkillExplosionTimeRecoverDuration = 0.7f;
  float EndSkillMangaThreshold = 0.48f;
  float EndSkillMangaRadialBlur = 0.18f;
  float EndSkillMangaInkStrength = 1;
  float EndSkillMangaHoldDuration = 0.08f;
  float EndSkillMangaFadeDuration = 0.12f;
  std::vector<engine::AssetRef<engine::Template>> bullets;  // NormalBullet, HomingBullet, Laser, drone
  engine::Ref<engine::Transform> Attackpivot;
  std::vector<engine::Ref<RavelleRift>> endSkillRifts;
  int portraitIndex = -1;  // the HUD portrait shown while this hero is on the field
  int energyBarStyle = 3;

  // ---------------------------------------------------------------- run-time fields
  int mechAttackCount = 0;
  int mechComboIndex = 0;
  bool damageBuffActive = false;
  float damageBuffTimer = 0;
  float normalSpeed = 0;
  bool enteringAssist = false, assistEntryPending = false;
  float assistEntryWaitTime = 0;
  bool dashRunActive = false;
  bool finishAfterEnhancedAttack = false;
  bool aerialMechAttack = false;
  bool mechCameraActive = false;
  float mechCameraSize = 0;
  engine::Ref<engine::Slider> skillCooldownSlider;
  engine::Ref<engine::GameObject> skillCooldownUI;
  bool ultUIReady = false, abilityUIReady = false;
  float healthBeforeTransformation = 0;
  float damageMultiplierBeforeTransformation = 1;
  bool canParryBeforeTransformation = true;
  float restrictionBeforeTransformation = 0;
  float lastShotSoundTime = -1;
  bool endSkillRiftsExploded = false;
  int endSkillLaserMask = 0;

  RavelleSquad squad{*this};

  // ---------------------------------------------------------------- overridden hooks, in slot order
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  [[nodiscard]] float UltEnergyMaximumForUI() const override { return MaxUltEnergy; }
  void onreset() override;
  void ChangeState(State newState) override;
  void WhileEnterState(State state) override;
  void WhileExitState(State state) override;
  void ChangeEnergy(float amount) override { 角色基础代码::ChangeEnergy(amount); }
  void WhileUpdate(State state) override;
  void ResetGravity() override;
  void setactivefalse() override;
  void ReturnToIdle() override;
  void HandleAttack(float offset) override { 角色基础代码::HandleAttack(offset); }
  bool CheckAtacking() override;
  bool CheckAbility() override;
  bool CheckUlting() override;
  void Walk() override;
  void PlaySelfSound(int i) override;
  void UpdateComboTimer() override;
  virtual void EnterULT();
  virtual void OnAnimationEnd();

  // ---------------------------------------------------------------- the drone host
  engine::Component* SquadKit() override { return this; }
  Mainbehavier* SquadBody() override;
  engine::Template* DroneTemplate() override { return BulletTemplate(3); }
  // A drone's shots are the hero's shots, named "<template>(Drone)" so the hit log tells them apart.
  void ShootDroneBullet(engine::Vec2 direction, engine::Vec2 offset, float factor) override;
  void ShootDroneLaser(engine::Vec2 direction, engine::Vec2 offset, float factor) override;
  void ShootDroneHomingBullet(engine::Vec2 offset, float factor) override;
  [[nodiscard]] std::string DroneLaserEffect() const override { return "蓄力"; }

  [[nodiscard]] float CurrentSkillCooldown() const;
  [[nodiscard]] float CurrentUltEnergyFromDamage() const;
  [[nodiscard]] float CurrentDamageBuffDuration() const;
  [[nodiscard]] float CurrentMechDamageTaken() const;
  [[nodiscard]] float CurrentRiftDamage() const;

  // ---------------------------------------------------------------- energy
  // The kit's own ultimate energy, 0 to 120, shown as "000" (the base's keeps 0 to 3000).
  void ChangeUltEnergy(float amount);
  void OnHit(const Attackdata& a);
  // The text the ultimate-energy counter shows: the nearest whole number, at least three digits.
  [[nodiscard]] static std::string FormatUltEnergy(float value);

  // ---------------------------------------------------------------- shots (ravelle_shots.cpp)
  engine::GameObject* ShootBullet(engine::Vec2 direction, engine::Vec2 position, float damagepercent);
  engine::GameObject* ShootHomingBullet(engine::Vec2 position, float damagepercent);
  engine::GameObject* ShootLaser(engine::Vec2 direction, engine::Vec2 position, float damagepercent, float cm);
  void PlayShotSound();
  void PlayRavelleSfx(int index, float volume, float pitch);
  void Animtrigger(State state);
  void AnimtriggerIndex(int state) { Animtrigger(static_cast<State>(state)); }
  void Skill3();
  engine::Routine FireEnhancementMissiles(int count);
  [[nodiscard]] bool MissilesRunning() const { return IsRoutineRunning(missileRoutine_); }

  // ---------------------------------------------------------------- the drones, for the clips
  void SendMultiDrawnToTarget() { squad.SendMultiDrawnToTarget(); }
  void ActivateDrawns() { squad.ActivateDrawns(); }
  void CommandDrawnsToAttack() { squad.CommandDrawnsToAttack(); }
  void KillDrawns() { squad.KillDrawns(); }
  void RavelleSendDrawn() { squad.RavelleSendDrawn(); }

  // ---------------------------------------------------------------- the mech (ravelle_states.cpp)
  void EndTransformation();
  void EnableMechCamera();
  void DisableMechCamera();
  void ApplyDamageBuff();
  void ResetMechCombo() { mechComboIndex = 0; }
  void TriggerAssistEntry();
  void FinishAssistEntry();

  // ---------------------------------------------------------------- the end skill (ravelle_endskill.cpp)
  void FireEndSkillLaser(int pattern);
  void ExplodeEndSkillRifts();
  [[nodiscard]] bool ImpactRunning() const { return IsRoutineRunning(endSkillFlashRoutine_); }
  static void CleanupEndSkillFlash();

  // ---------------------------------------------------------------- the HUD
  void InitializeSkillCooldownUI();
  void UpdateUltUI(bool force);
  void UpdateAbilityUI(bool force);

  static void Reflect(engine::TypeBuilder<Ravelle启行>& t);

 private:
  [[nodiscard]] engine::Template* BulletTemplate(size_t i) const;
  [[nodiscard]] engine::Vec2 HeroPosition() const;
  [[nodiscard]] engine::Vec2 MuzzlePosition() const;
  [[nodiscard]] float Facing() const;
  [[nodiscard]] bool MechMayUseSkill() const;
  void ShowWidget(bool shown);
  void UpdateResourceSliderUI();
  void UpdateEnergyBarFill();
  void UpdateDamageBuff();
  void SetGravity(float scale);
  void FaceCurrentTarget();
  void LookUpClosestTarget();
  void Hover();
  // --- states
  void EnterKitState(State state);
  void ExitKitState(State state);
  void IdleStep();
  void WalkStep();
  void AttackStep();
  void SkillStep();
  void JumpOrFallStep(State state);
  void TransformStep();
  void SpecialAttackStep();
  void EnterAttack();
  void EnterSkill();
  void EnterSpecialAttack();
  void FinishTransformation();
  [[nodiscard]] const char* WalkClip() const;
  void Play(const char* state);
  [[nodiscard]] bool ClipIs(const char* state) const;
  // --- the end skill
  void EnterEndSkill();
  void EndSkillStep();
  void TriggerEndSkillCameraEffects(engine::Vec3 impactPosition);
  engine::Routine EndSkillMangaImpact(engine::Vec3 impactPosition);
  engine::Routine PlayEndSkillChargeEffectNextFrame();
  void ClearEndSkillRifts();
  void StopImpact();

  engine::RoutineHandle missileRoutine_;
  engine::RoutineHandle endSkillFlashRoutine_;
};
