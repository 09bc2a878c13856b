// The state-machine hero body: a fighting body whose behaviour lives in five state objects (idle,
// walk, dash, attack, ability) held by a small state machine. It serves the hero Oriselle, whose
// component on the same object doubles as the body's table of animation names.
//
// Input: while the hero is the game manager's current hero and player-controlled (`Controlable`),
// the keys and the move stick; otherwise the three axes and four buttons that the training agent
// writes (`HM`, `HM2`, `VM`, `ml_*`). The body keeps a team energy 0..100, an ultimate energy
// 0..3000 and 0..6 resource pips, applies the hero's six upgrade levels, turns incoming hits into
// parries and dodges (rewarding the agent when one plays it), and implements the hero switch
// interface and passive energy recovery that the game manager drives.
//
// Lifecycle, which the body depends on:
// 1. the hero's object is created inactive in the hero team;
// 2. its first activation runs the creation hook (Awake): name table, state machine, the five
//    states, the agent flag, the animation tables;
// 3. the game manager's switch then calls Initialize() and reset() in the same call chain;
// 4. only afterwards, before the first frame step, Start: the machine starts in idle, the set-up
//    runs (once: Initialize ignores a second call), and the entrance ability plays.
// A hero that is not the current hero parks itself (deactivates) once its state is idle or walk,
// so a hero switched out mid-combo finishes the move first. A hit that is neither parried nor
// dodged leaves the machine without a state until the next frame step puts it back in idle.
//
// The class is split by concern: player.cpp (creation, start, set-up, steps, switch, parking,
// one-way platforms), player_input.cpp (input queries, movement, facing, jump, gravity),
// player_combat.cpp (hits, damage, attack and ability starts, energy, pips, upgrades),
// player_hud.cpp (the HUD binding).
//
// Warning: the member `Controlable` (player-controlled) hides the class of that name: write
// `::Controlable` inside. The member `OneWayPlatform` is the platform's object; its platform is
// reached through heroes/services/platform.h.
#pragma once

#include <memory>
#include <string>

#include "combat/body/mainbehavier.h"
#include "heroes/body/heroicons.h"
#include "heroes/body/ipassiveenergyrecovery.h"
#include "heroes/body/playerscript.h"

namespace engine {
class Image;
class ParticleSystem;
}  // namespace engine

class DropThroughPlatform;
class PlayerAnimationEnum;
class PlayerStateMachine;
class PlayerState;
class PlayerIdleState;
class PlayerWalkState;
class PlayerDashState;
class PlayerAttackState;
class PlayerAbilityState;

class Player : public Mainbehavier, public PlayerScript, public IPassiveEnergyRecovery, public HeroIcons {
  VEL_COMPONENT(Player, Mainbehavier)

 public:
  // The argument of the animation events that reach the states. No state reacts to Damaged.
  enum class AnimationTriggerType { Damaged = 0, StopAttacking = 1, Combo = 2 };

  static constexpr float kUltimateEnergyMax = 3000;
  static constexpr float kEnergyMax = 100;
  static constexpr int kMaxPips = 6;
  static constexpr float kSkillCost = 30;
  static constexpr float kJumpSpeed = 28;
  static constexpr float kJumpAxis = 0.3f;     // VM above this is a jump
  static constexpr float kStickDigital = 0.2f;  // stick x beyond this gives HM2 = ±1
  static constexpr float kParryStagger = 2;     // seconds the parried attacker stands staggered

  using Mainbehavier::gethit;
  using Mainbehavier::StartAttacking;

  Player();
  ~Player() override;

  // ---------------------------------------------------------------- fields, in declaration order
  std::unique_ptr<PlayerStateMachine> StateMachine;
  std::unique_ptr<PlayerAbilityState> AbilityState;
  std::unique_ptr<PlayerWalkState> WalkState;
  std::unique_ptr<PlayerIdleState> IdleState;
  std::unique_ptr<PlayerDashState> DashState;
  std::unique_ptr<PlayerAttackState> AttackState;
  // (playerController and CameraPoint come from PlayerScript)
  engine::Ref<engine::GameObject> OneWayPlatform;  // the one-way platform the hero touches
  float HM = 0;   // horizontal axis, -1..1, keys plus stick
  float HM2 = 0;  // horizontal intent, exactly -1, 0 or +1: walking, facing and the dash use it
  float VM = 0;   // vertical axis, -1..1
  int ability_count = 0;  // resource pips, 0..6
  bool Running = false;   // scene data: the faster dash; no code sets it
  bool Falling = false;
  bool Controlable = false;  // input from the keys and the stick; else from the agent fields
  float AttackHoldTime = 0;  // seconds the attack input has been held without a break
  engine::Ref<engine::ParticleSystem> running;  // the running dust that follows the hero
  engine::Ref<engine::Image> EnergyBar;
  engine::Ref<engine::Image> cdimage;         // the ultimate icon (tag "Q")
  engine::Ref<engine::Image> abilitycdimage;  // the skill icon (tag "E")
  // The hero's own pictures for those two buttons, put there as it comes in (heroes/body/heroicons.h).
  engine::AssetRef<engine::Sprite> skillIcon;
  engine::AssetRef<engine::Sprite> ultIcon;
  engine::Ref<engine::Transform> Resource;    // this hero's pip widget under the HUD
  engine::AssetRef<engine::Template> ResourceTemplate;
  engine::AssetRef<engine::Sprite> Resource1;  // a filled pip
  engine::AssetRef<engine::Sprite> Resource2;  // an empty pip
  float energy = 0;
  float ult_energy = 0;
  float required_energy = 0;
  bool nextSkillIsFree = false;
  int chargedAttackTier = 0;
  float ultimateDamageBuffEndTime = 0;  // game time (scaled seconds)
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<PlayerAnimationEnum> playerAnimationEnum;
  float dashcd = 0;  // physics-time seconds; a dash is allowed at 0 or below
  bool ml_leftclick = false;   // the agent's attack
  bool ml_rightclick = false;  // the agent's dash
  bool ml_eclick = false;      // the agent's skill
  bool ml_qclick = false;      // the agent's ultimate
  // Declared and never read or written, as the hero's scene data may carry them.
  int jumpcount = 0;
  int attackcountMax = 0;
  bool Walking = false;
  bool Jumpattacking = false;
  bool DashAble = false;
  bool ml_spaceclick = false;
  bool Dashing = false;  // set at a dash's start, cleared by its routine; nothing reads it
  // Which HUD portrait and energy-bar style show while this hero is on the field: the HUD lists
  // one portrait per hero of the roster, so the hero's scene data names its own.
  int portraitIndex = 0;
  int ebarIndex = 0;
  // The current state's name, for dumps and logs ("none" between a hit and the next frame).
  std::string stateName = "none";

  // ---------------------------------------------------------------- creature-base overrides
  void DefaultAnimation(int layer) override;
  [[nodiscard]] engine::AssetRef<engine::Sprite> SkillIcon() const override { return skillIcon; }
  [[nodiscard]] engine::AssetRef<engine::Sprite> UltimateIcon() const override { return ultIcon; }
  void Initialize() override;  // also PlayerScript::Initialize
  void Awake() override;       // the creation hook
  void StartAttacking() override;
  void gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
               bool Elementattach, const Attackdata& attackdata) override;
  void StopAttacking() override;
  void FlipDirection() override;
  void StartParry() override;

  // ---------------------------------------------------------------- switch and energy interfaces
  void reset() override;
  void returntoIdle() override;
  void RecoverPassiveEnergy(float deltaTime, float recoveryMultiplier) override;
  virtual void DoDamage();

  // ---------------------------------------------------------------- input queries
  [[nodiscard]] bool Attack() const;
  [[nodiscard]] bool Ability() const;
  [[nodiscard]] bool ULT() const;
  [[nodiscard]] bool CheckDash() const;
  // Enters the dash when the cooldown is over and the dash input is there.
  void Dash();

  // ---------------------------------------------------------------- movement and facing
  void Jump();
  void Walk();
  void FacetoDirection(float d);
  void refreshDirection();
  void resetGravity();

  // ---------------------------------------------------------------- energies, pips, upgrades
  bool Add_Resource(int v);
  void SpendSkillEnergy(float amount);
  [[nodiscard]] bool CanUseSkillEnergy() const;
  [[nodiscard]] float UpgradeDamageMultiplier() const;
  void SetChargedAttackTier(int tier);
  void ClearChargedAttackTier();
  void StartUltimateDamageBuff();

  // ---------------------------------------------------------------- abilities and routines
  void StartAbility(float type);
  engine::Routine DashTimmer(float t);
  // Parks the hero: idle, the idle clip, a rebound animator, and its object deactivated.
  void setactivefalse();
  // Animation events pass the trigger type as its number ({"int": 1} is StopAttacking).
  void AnimationTriggerEvent(AnimationTriggerType t);

  // ---------------------------------------------------------------- HUD binding
  [[nodiscard]] bool CanUpdateCombatUI() const;
  [[nodiscard]] static engine::Image* FindFirstTaggedImage(const std::string& tag);
  void BindCombatUI();
  void BindCombatUIIfNeeded();
  static void PlaySkillUIAnimation(engine::Image* image, const std::string& stateName);
  void EnsureResourceUI();
  void setResourceUI();
  void ChangeText(float value);
  // The ultimate-energy text: a whole number of at least four digits ("0120", "3000").
  [[nodiscard]] static std::string UltimateText(float value);

  // ---------------------------------------------------------------- state helpers
  [[nodiscard]] PlayerState* CurrentState() const;
  // The ultimate icon shows ready (or not); the skill icon follows the skill's affordability.
  void ShowUltimateReady(bool ready);
  // The same when the ultimate energy reaches 3000 or the ultimate is spent, and only while this
  // hero may update the combat HUD.
  void ShowUltimateReachedOrSpent(bool reached);
  void RefreshSkillIcon();
  // Adds to the ultimate energy, capped at 3000; the icon shows ready when it is full (see
  // ShowUltimateReachedOrSpent).
  void AddUltimateEnergy(float amount);
  // Plays the name table's animation for a short move name ("ATTACK1") from its start, logged as
  // the hero's move unless told otherwise.
  void PlayNamed(const std::string& shortName, bool asMove = true);
  // Plays an animator state by name (an already current state keeps playing).
  void PlayState(const std::string& animatorState);
  // An attack or ability clip by its animator state, logged as the hero's move.
  void PlayMove(const std::string& animatorState);
  void LogMove(const std::string& clip);

  // ---------------------------------------------------------------- engine hooks
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& c) override;
  void OnCollisionExit2D(const engine::Collision2D& c) override;

  static void Reflect(engine::TypeBuilder<Player>& t);

 protected:
  // --- set-up steps
  void FindCameraPoint();
  void BindHudAtSetUp();
  // --- frame-step parts
  [[nodiscard]] bool IsCurrentHero() const;
  void ParkWhenBenched();
  void RefreshHud();
  void ReadPlayerInput();
  void GuardLedge();
  void Land();
  // --- the parry gate and hit outcomes
  [[nodiscard]] bool ParryGateOpen() const;
  void Parry(const Attackdata& attackdata);
  void DodgeHit();
  void TakeHit(float dam, float direction, float strength, Element element, hitmode hm, float stry,
               bool Elementattach, const Attackdata& attackdata);
  // --- HUD parts
  void TintCombatIcons();
  void ShowResource(bool shown);
  void RefreshHudAtSwitchIn();
  // --- helpers
  [[nodiscard]] class TrainingAgentHooks* Agent() const;
  [[nodiscard]] DropThroughPlatform* PlatformComponent() const;
  void CloseGatesForAction();
};

VEL_ENUM(Player::AnimationTriggerType, {"Damaged", 0}, {"StopAttacking", 1}, {"Combo", 2});
