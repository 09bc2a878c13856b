// Tolvane, the transforming greatsword hero. Its kit sits beside a `Controlable` body on one object
// (with the animator and the sprite library) and runs a state machine of its own rather than the kit
// base's: its attack chain has no combo timer, its moves differ between the normal form and the
// transformed one (30 s, bought with 12 Ember) and it parks 200 above the hero on the field.
//
// Resources:
// - Ember (roster/tolvane/ember.h): +2 per normal skill, +1 per normal-form parry, 12 for the
//   ultimate; shown on the 12 pips of the hero's HUD widget and, with two digits, where other heroes
//   show their ultimate energy;
// - the team energy of the body, with a maximum of 100 in the normal form and 7 transformed; 3 per
//   second of passive recovery (6 on the field), none while transformed.
//
// Lifecycle: Awake finds the body, animator and sprite library, subscribes to the body's events and
// starts in Idle, benched until the body's reset (the switch-in) calls onreset. A switch-out leaves
// the kit in Idle, where setactivefalse runs once. The form, Ember and energy persist across
// switches. Everything runs on the main thread; a state change may come from inside another state's
// entry or from the body's hit pipeline, so ChangeState is re-entrant: what an outer entry would have
// done after an inner change is skipped.
//
// The kit's files: tolvane.cpp (creation, steps, resources, HUD, switch), tolvane_states.cpp (the
// state machine and the moves of both forms), tolvane_transform.cpp (the transformation and its end), tolvane_parry.cpp
// (parries, the stance, the counter, the switch parry, the body's hooks), tolvane_meteors.cpp.
#pragma once

#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_library.h"
#include "heroes/body/heroswitchhooks.h"
#include "heroes/body/ipassiveenergyrecovery.h"
#include "roster/tolvane/ember.h"
#include "roster/tolvane/enemyfreeze.h"

namespace engine {
class Animator;
}

class BulletCode;
class 射弹移动轨迹;
class Controlable;
struct Attackdata;

class Tolvane : public engine::Component, public IPassiveEnergyRecovery, public HeroSwitchHooks {
  VEL_COMPONENT(Tolvane, engine::Component)

 public:
  enum class State {
    Idle = 0,
    Walk = 1,
    Attack = 2,
    Skill = 3,
    Parry = 4,
    Jump = 5,
    Fall = 6,
    JumpAttack = 7,
    Dash = 8,
    Transform = 9,
    EndTransform = 10
  };

  static constexpr float kParkHeight = 200;
  static constexpr float kNormalEnergyMaximum = 100;
  static constexpr float kTransformedEnergyMaximum = 7;
  static constexpr float kNormalSkillCost = 30;
  static constexpr float kTransformedSkillNeed = 2;
  static constexpr float kPassivePerSecond = 3;
  static constexpr float kNormalGravity = 7;
  static constexpr float kTransformedGravity = 3.5f;
  static constexpr float kTransformDuration = 30;
  static constexpr int kNormalChainLength = 6;
  static constexpr int kTransformedChainLength = 3;
  static constexpr float kDashCooldown = 0.5f;
  static constexpr float kDashMinimum = 0.13f;
  static constexpr float kDashForce = 120;
  static constexpr float kPerfectDodgeReach = 8;
  static constexpr float kSkillCameraSize = 3;
  static constexpr float kFinisherCameraSize = 7;

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<engine::Animator> animator;
  engine::Ref<Controlable> maincode;
  engine::Ref<engine::Transform> Resource;  // the 12-pip widget; the HUD's copy once made
  engine::AssetRef<engine::Template> resourceTemplate;
  int attacktype = 0;    // step of the attack chain: 0..5 normal, 0..2 transformed
  int abilitycount = 0;  // transformed skill: 0 key held from the start, 1 released, 2 rain called
  Ember ember;           // `Ember`: the ultimate resource
  float timer = 0;       // seconds in the current state
  float charge = 0;
  float count = 0;
  float dashtimer = 0;
  float ulttimer = 0;  // transformed seconds left
  bool transformed = false;
  bool trigger = false;  // a state's one-time marker; every exit clears it
  bool oncontrol = false;
  float destructionSpentThisTransform = 0;
  int ultParryCount = 0;
  bool ultParryFinisherApplied = false;
  bool stabCounterPending = false;
  bool switchParryCounterBoosted = false;
  bool waiveNextParryCharge = false;
  bool switchParryPending = false;
  float switchParryExpireTime = 0;
  static constexpr float SwitchParryWindowDuration = 1;
  engine::Ref<engine::SpriteLibrary> spriteLibrary;
  State currentState = State::Idle;
  std::vector<engine::AssetRef<engine::AudioClip>> SoundEffects;
  std::vector<engine::AssetRef<engine::Template>> Effects;
  engine::AssetRef<engine::Template> Meteorite;
  engine::AssetRef<engine::Template> HugeMateorite;
  engine::AssetRef<engine::SpriteLibraryAsset> Normal;
  engine::AssetRef<engine::SpriteLibraryAsset> Transformation;
  float transformedAttackSpeedMultiplier = 1.2f;
  float meteorDamageBonusPerDestruction = 0.15f;
  float switchParryCounterDamageMultiplier = 1.5f;
  float vulnerabilityBonus = 0.2f;
  float vulnerabilityDuration = 8;
  float ultParryDamageMultiplier = 1.2f;
  int portraitIndex = 13;  // the HUD portrait shown while this hero is on the field

  // ---------------------------------------------------------------- lifecycle
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;

  void RecoverPassiveEnergy(float deltaTime, float recoveryMultiplier) override;

  // ---------------------------------------------------------------- the state machine
  void ChangeState(State newState);
  void WhileEnterState(State state);
  void WhileUpdate(State state);
  void WhileExitState(State state);

  void ReturnToIdle();
  void HandleAttack();
  [[nodiscard]] bool AnimaEnd() const;
  void Walk();
  void ResetGravity();
  bool CheckDash();
  bool CheckJumping();
  bool CheckAtacking();
  bool CheckUlting();

  // ---------------------------------------------------------------- resources and HUD
  bool Add_Resource(int v);
  void ChangeEnergy(float amount);
  void ChangeText(float value);
  void EnsureResourceUI();
  void setResourceUI();
  void setResourceUIforUlt();
  void SwitchCustume();
  void ApplyTransformedAttackSpeed();
  void ClearAttackParryWindow();
  void onreset();
  void setactivefalse();

  // ---------------------------------------------------------------- the transformation
  // With upgrade 6, one blow of 1.2 x baseATK to the closest target per parry made while
  // transformed; once per transformation, and lost without a target.
  void ApplyUltParryFinisherDamage();

  // ---------------------------------------------------------------- parries (tolvane_parry.cpp)
  // The switch into this hero during an enemy's attack: 1 s of game time in a parry pose, in which
  // a hit becomes a parry; the kit's frame step waits meanwhile.
  [[nodiscard]] bool TakesSwitchParry() const override { return true; }
  void StartSwitchParry() override;
  void ClearSwitchParryWindow();
  void ParryAttack(const Attackdata& data);
  void onGetHitHandler(const Attackdata& a);
  void HandleMeleeHitTarget(const Attackdata& data, Mainbehavier* target);
  void HandleProjectileHitTarget(BulletCode* projectile, Mainbehavier* target);
  [[nodiscard]] bool ShouldConsumeParryCharge();
  [[nodiscard]] float ModifyOutgoingMeleeDamage(float damage) const;
  // Animation events.
  void StartStabCounterAttack();
  void ApplySwitchParryCounterBoost() { switchParryCounterBoosted = true; }
  void RestoreSwitchParryCounterBoost() { switchParryCounterBoosted = false; }
  void PlaySound(int i);
  void PlaySelfEffect(int i);
  void ChangeCameraSize(int i);
  void AddCameraSize(int i);

  // ---------------------------------------------------------------- meteors (tolvane_meteors.cpp)
  void SummonMeteorite();
  void SummonSmallMeteorite();
  void SummonStrightMeteorite(engine::Vec2 pos);
  void SummonHugelMeteorite();
  // Ten volleys of two straight meteors around the hero for a budget of 2; run it as a routine on
  // an object that outlives the hero's state (the game manager's).
  engine::Routine MateoriteRain(float i);

  [[nodiscard]] float EnergyMaximum() const { return transformed ? kTransformedEnergyMaximum : kNormalEnergyMaximum; }
  [[nodiscard]] float SkillNeed() const { return transformed ? kTransformedSkillNeed : kNormalSkillCost; }
  [[nodiscard]] bool CanUpdateCombatUI() const;
  [[nodiscard]] static const char* StateName(State s);

  static void Reflect(engine::TypeBuilder<Tolvane>& t);

 private:
  // --- per-frame steps
  void IdleStep();
  void WalkStep();
  void AttackStep();
  void SkillStep();
  void JumpStep();
  void FallStep();
  void JumpAttackStep();
  void DashStep();
  // --- entries with more than a line
  void EnterIdle();
  void EnterAttack();
  void EnterNormalAttack();
  void EnterTransformedAttack();
  void EnterSkill();
  void EnterJump();
  void EnterJumpAttack();
  void EnterDash();
  void ExitAttack();
  void ExitDash();
  // --- the transformation (tolvane_transform.cpp)
  void EnterTransform();
  void TransformStep();
  void ExitTransform();
  void EnterEndTransform();
  void EndTransformStep();
  void ExitEndTransform();
  void PopEndZoom();  // takes back the end's camera request, when it made one
  // Ends the transformation once its time is gone and no move is under way; true when it did.
  bool EndTransformationWhenTimeIsUp();
  // --- parries, the stance and the counter (tolvane_parry.cpp)
  void EnterParry();
  void ParryStep();
  void ExitParry();
  void EnterCounter();
  void CounterStep();
  void ExitCounter();
  void EnterMeteorSkill();
  void MeteorSkillStep();
  射弹移动轨迹* Summon(const engine::AssetRef<engine::Template>& tpl, engine::Vec2 at, float damage, const char* kind,
                  float speed, float knockback, Mainbehavier::Element element, float angle, float gravity);
  // Closes an expired switch-parry window; true while one is open.
  bool SwitchParryStep();
  void ZoomToTopSize(float extra);
  // --- helpers
  void Play(const char* state);
  void PlaySpeed(float speed);
  [[nodiscard]] bool IsCurrentHero() const;
  void ParkAboveCurrentHero();
  void FaceInput();
  void FaceClosestTargetWithoutInput();
  void SetGravity(float scale);
  [[nodiscard]] engine::Vec2 Velocity() const;
  void SetVelocity(engine::Vec2 v);
  void SetPip(int i, bool shown);
  void RefreshCombatHud();

  engine::Ref<engine::Transform> resourceSource_;
  EnemyFreeze freeze_;  // what the transformation stopped, given back when it is over
  unsigned stateEpoch_ = 0;
  bool endZoomPushed_ = false;  // the end of the transformation pushed a camera size  // bumped by every change, so an entry can tell it was overtaken
};

VEL_ENUM(Tolvane::State, {"Idle", 0}, {"Walk", 1}, {"Attack", 2}, {"Skill", 3}, {"Parry", 4}, {"Jump", 5},
         {"Fall", 6}, {"JumpAttack", 7}, {"Dash", 8}, {"Transform", 9}, {"EndTransform", 10});
