// The base of the hero kits of kit-driven heroes. Such a hero is one object with two components:
// the body `Controlable` (physics, input queries, team energy, the parry gate, the hit events) and
// a kit derived from this class, which decides what the hero does. The base gives every kit:
// - a state machine over `State`, with entry, per-frame and exit actions for the nine common states
//   (idle, walk, attack, skill, parry, jump, fall, jump attack, dash) and room for the four kit
//   states (transform, end of transform, ultimate, special attack), which the base leaves empty;
// - the switch-in (`onreset`, from the body's OnReset) and the switch-out: a benched kit finishes
//   what it is doing, and once it idles while another hero is on the field it parks itself 100 units
//   above that hero, its rigid body no longer simulated;
// - the dash (0.13 s at walking force 60, invulnerable, gravity off, 0.5 s cooldown) with the dash
//   slow motion, and the perfect dodge: a dash while an enemy attack is about to land with its
//   attacker closer than 8 units runs bullet time and gives 5 team energy;
// - the parry state entered from the body's OnParry (0.2 s invulnerable, cancellable from then on,
//   over at 0.8 s);
// - ultimate energy 0 to 3000 with its HUD text ("0000") and colour and the ultimate button;
// - a combo timer, sounds and effects by list index, passive team-energy recovery, the hero's
//   resource widget in the persistent HUD and its two costume sets (`Normal`, `Transformation`);
// - the game manager's switch hooks (heroes/body/heroswitchhooks.h), doing nothing: a kit that
//   leaves the field with a move of its own overrides PlayMieBeforeSwitchOut, one that answers a
//   switch-parry with its own stance overrides TakesSwitchParry and StartSwitchParry.
//
// Every operation a kit may change is virtual; kits override them and call the base version where
// they keep the common behaviour. The base tests no energy or cooldown for skill and ultimate: a kit
// with costs overrides the input checks. Note that the base ULT, JumpAttack, Transform, EndTransform
// and SpecialAttack states do nothing at all, so a kit that can reach one must give it an exit.
//
// Lifecycle: creation (Awake) finds the body, animator and sprite library on the same object, puts
// the resource widget under the HUD (hidden), subscribes ParryAttack to OnParry and onreset to
// OnReset. The frame step runs the current state then the dash cooldown; the late step colours the
// ultimate-energy text; the physics step parks the kit while it is not controlled. Everything runs
// on the main thread; OnParry and OnReset arrive synchronously from inside the hit pipeline or the
// game manager's switch.
//
// Failures are quiet: without a HUD, HUD manager, camera controller, combat-feel service, effect or
// sound service the step that needs it is skipped; sound and effect indexes outside their lists play
// nothing; without a game manager or a current hero the kit is not parked.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_library.h"
#include "heroes/body/heroswitchhooks.h"
#include "heroes/body/ipassiveenergyrecovery.h"

namespace engine {
class Animator;
}

class Controlable;
struct Attackdata;

class 角色基础代码 : public engine::Component, public IPassiveEnergyRecovery, public HeroSwitchHooks {
  VEL_COMPONENT(角色基础代码, engine::Component)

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
    EndTransform = 10,
    ULT = 11,
    SpecialAttack = 12
  };

  static constexpr float kUltEnergyBound = 3000;  // the clamp of ult_energy, whatever a kit shows
  static constexpr float kJumpVelocity = 28;
  static constexpr float kGravityScale = 7;
  static constexpr float kDashForce = 60;
  static constexpr float kDashCooldown = 0.5f;
  static constexpr float kDashMinimum = 0.13f;        // game seconds before a dash may end
  static constexpr float kPerfectDodgeReach = 8;      // the attacker must be closer than this
  static constexpr float kPerfectDodgeEnergy = 5;
  static constexpr float kParryInvulnerable = 0.2f;
  static constexpr float kParryEnd = 0.8f;
  static constexpr float kParryCameraEffect = 20;
  static constexpr float kComboInputFrom = 0.75f;     // share of a clip from which the next input counts
  static constexpr float kParkHeight = 100;

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<engine::Animator> animator;
  engine::Ref<Controlable> maincode;
  // The hero's resource widget: the instance under the HUD once created (a widget object of the
  // scene before that, if scene data names one).
  engine::Ref<engine::Transform> Resource;
  // The widget template the instance is made from (scene data).
  engine::AssetRef<engine::Template> resourceTemplate;
  int attackIndex = 0;
  int skillIndex = 0;
  float comboTimer = 0;
  float comboResetTime = 3.2f;
  float timer = 0;  // time in the current state (frame time); 0 on every change
  float charge = 0;
  float count = 0;
  float dashtimer = 0;  // dash cooldown left
  bool transformed = false;
  bool trigger = false;  // a state's one-time action has fired; every exit clears it
  bool oncontrol = false;
  float ult_energy = 0;
  engine::Ref<engine::SpriteLibrary> spriteLibrary;
  State currentState = State::Idle;
  State lastState = State::Idle;
  std::vector<engine::AssetRef<engine::AudioClip>> SoundEffects;  // sound clips by name, played by index
  std::vector<engine::AssetRef<engine::Template>> Effects;  // effect templates, played by index
  engine::AssetRef<engine::SpriteLibraryAsset> Normal;          // the costume set of the normal form
  engine::AssetRef<engine::SpriteLibraryAsset> Transformation;  // and of the transformed form

  // ---------------------------------------------------------------- virtual operations, in slot order
  void RecoverPassiveEnergy(float deltaTime, float recoveryMultiplier) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  [[nodiscard]] virtual float UltEnergyMaximumForUI() const { return kUltEnergyBound; }
  [[nodiscard]] virtual float CurrentUltEnergyForUI() const { return ult_energy; }
  [[nodiscard]] virtual float PassiveEnergyRecoveryPerSecond() const { return 0; }
  void LateUpdate() override;
  void FixedUpdate() override;
  virtual void onreset();
  // Exits the current state and enters `newState`, also when it is the current one.
  virtual void ChangeState(State newState);
  virtual void WhileEnterState(State state);
  virtual void WhileExitState(State state);
  virtual void StateAnimTrigger() {}
  // Body team energy += amount, at most 100.
  virtual void ChangeEnergy(float amount);
  virtual void WhileUpdate(State state);
  virtual void SkillBehavior();
  virtual void ResetGravity();
  virtual void setactivefalse();
  // The animator's current state (layer 0) has played `offset` of its clip and no transition runs.
  [[nodiscard]] virtual bool AnimaEnd(float offset);
  virtual void ReturnToIdle();
  virtual void HandleAttack(float offset);
  virtual bool CheckAtacking();
  virtual bool CheckAbility();
  virtual bool CheckUlting();
  virtual bool CheckJumping();
  virtual bool CheckDash();
  virtual void Walk();
  virtual bool Add_Resource(int v);
  virtual void setResourceUI() {}
  virtual void startAttacking();
  virtual void startAbility();
  virtual void ParryAttack(const Attackdata& data);
  virtual void PlaySelfSound(int i);
  virtual void UpdateComboTimer();
  virtual void PlayFx(int i);
  // Whether the dash now starting is a perfect dodge (and its bullet time and energy, or else the
  // plain dash's slow motion).
  virtual bool CheckDashWork();

  // ---------------------------------------------------------------- non-virtual operations
  [[nodiscard]] bool CanUpdateCombatUI() const;
  void EnsureResourceUI();
  // Writes `value` as a whole number of at least four digits into the ultimate-energy text.
  void ChangeText(float value);
  void ChangeUltEnergy(float amount);
  void ResetAttackCombo();
  void FaceToClosestTarget();
  void PlayDashEffect();
  // The perfect-dodge test of kit moves that dodge: bullet time and the dash ready again at once.
  void CheckDashEffect();
  // Wears one of the two costume sets (or none); the sprites change at once.
  void WearCostume(const engine::AssetRef<engine::SpriteLibraryAsset>& costume);

  [[nodiscard]] static const char* StateName(State s);

  static void Reflect(engine::TypeBuilder<角色基础代码>& t);

 protected:
  // The body's rigid body's velocity, zero without one.
  [[nodiscard]] engine::Vec2 Velocity() const;
  void SetVelocity(engine::Vec2 v);
  [[nodiscard]] bool BodyOnGround() const;
  [[nodiscard]] float InputX() const;  // the body's HM2
  [[nodiscard]] bool BodyControlled() const;
  void FaceInput();
  // Whether the window's attacker is close enough for a perfect dodge (or none is pending).
  [[nodiscard]] engine::Transform* PerfectDodgeAttacker() const;

 private:
  // --- per-frame steps of the base states
  void IdleStep();
  void WalkStep();
  void AttackStep();
  void ParryStep();
  void JumpStep();
  void FallStep();
  void DashStep();
  // --- entries and exits with more than a line
  void EnterParry();
  void EnterDash();
  void ExitDash();
  void ParkAboveCurrentHero();
  void ShowResourceIfControlled();
  void RefreshCombatHud();

  engine::Ref<engine::Transform> resourceSource_;  // a scene widget named as the template
};

VEL_ENUM(角色基础代码::State, {"Idle", 0}, {"Walk", 1}, {"Attack", 2}, {"Skill", 3}, {"Parry", 4}, {"Jump", 5},
         {"Fall", 6}, {"JumpAttack", 7}, {"Dash", 8}, {"Transform", 9}, {"EndTransform", 10}, {"ULT", 11},
         {"SpecialAttack", 12});
