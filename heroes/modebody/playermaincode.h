// 玩家主要代码: the hero body of the mode-driven framework. A fighting body that implements the hero
// switch interface and offers "mode" operations, each of which reads the input of one kind of action
// and drives the body and its animator parameters: movement with the dash, walking and running,
// jumping with one air jump, the jump attack, the attack combo, the skill (E) and the ultimate (Q)
// with cooldown ratios that fall from 1 to 0.
//
// The body's own frame and physics steps do only the common work (velocity, cooldowns and the HUD
// buttons, the attack latch, the health bar, drop-through platforms); they never run a mode. Each
// hero derived from it, or a controller beside it on the same object, calls the modes it has, in
// its own order, from its own frame or physics step (playermaincode_modes.cpp). A mode run in a
// physics step counts its timers by the step's length, and reads its input through ModeKeyDown,
// ModeKey and ModeAttackHeld, which carry a press from a frame without a physics step to the next
// step (see there).
//
// Naming inside this body: "Skill" (`SkillMode`, `Skillcooldown`, trigger "Skill") is the ultimate,
// the Ultimate action and the Q button; "ability" (`AbilityMode`, `abilitycooldown`, trigger
// "ability") is the skill, the Skill action and the E button.
//
// Lifecycle: set up once (`Initialize`, from the creature start or from the game manager at the
// first switch-in). Switch-in (`reset`, then `cdadjust` with the seconds spent on the bench) makes
// the hero controlled and brings it in falling. Switch-out (`returntoIdle`) takes control away and
// deactivates the object by the delayed call "setactivefalse" once the current attack clip is over
// (0.01 s otherwise); a switch back in before that cancels it. A benched hero is an inactive object:
// its steps and routines do not run.
//
// The body has no parry gate of its own: it parries only through the game manager's switch-parry
// (the creature's StartParry). Its hits go through the shared hit pipeline.
//
// The class is split by concern: playermaincode.cpp (set-up, steps, switch, HUD buttons, platforms,
// weapon), playermaincode_modes.cpp (the modes), playermaincode_attack.cpp (attack events, target
// lock, gravity).
//
// Warning: the field `OneWayPlatform` (the platform's object; its platform is reached through
// heroes/services/platform.h) hides the class of that name inside this class and its heirs. The
// members `Enemy` and `attackarea` of the creature body hide their classes as well.
#pragma once

#include <array>
#include <cstdint>

#include "combat/body/mainbehavier.h"
#include "heroes/body/heroicons.h"
#include "heroes/body/playerscript.h"
#include "heroes/input/playerkeybindings.h"

namespace engine {
class AnimationClip;
class Image;
class ParticleSystem;
}  // namespace engine

class CharacterData;
class ItemData;
class DropThroughPlatform;

class 玩家主要代码 : public Mainbehavier, public PlayerScript, public HeroIcons {
  VEL_COMPONENT(玩家主要代码, Mainbehavier)

 public:
  static constexpr float kDashTime = 0.45f;       // DashTime at a dash's start
  static constexpr float kDashPhaseEnd = 0.3f;    // the dash phase lasts while DashTime is above this
  static constexpr float kDashCooldown = 0.5f;    // physics seconds
  static constexpr float kJumpSpeed = 24;
  static constexpr float kWaterJumpSpeed = 20;
  static constexpr float kJumpAttackHang = 0.15f;
  static constexpr float kJumpAttackCooldown = 0.55f;
  static constexpr float kAxisThreshold = 0.3f;   // VM above this asks for a jump
  static constexpr float kStickDigital = 0.2f;    // stick x beyond this gives HM2 = ±1
  static constexpr float kGravity = 7;

  using Mainbehavier::gethit;
  using Mainbehavier::StartAttacking;

  玩家主要代码();
  ~玩家主要代码() override;

  // ---------------------------------------------------------------- fields, in declaration order
  // (playerController and CameraPoint come from PlayerScript)
  float Skillcooldown = 0;        // ultimate cooldown length in seconds (scene data)
  float abilitycooldown = 0;      // skill cooldown length in seconds (scene data)
  float Skillcooldownnow = 0;     // ultimate cooldown left: 1 when used, falls to 0
  float abilitycooldownnow = 0;   // skill cooldown left: 1 when used, falls to 0
  float soundcount = 0;           // seconds until the next attack voice may play
  int jumpcount = 0;              // air jumps left (1 after set-up)
  bool Dashing = false;
  int MaxAttacknum = 0;           // steps of the attack combo (scene data)
  engine::Ref<engine::Image> cdimage;         // the ultimate button image (tag "Q")
  engine::Ref<engine::Image> abilitycdimage;  // the skill button image (tag "E")
  engine::Ref<engine::GameObject> OneWayPlatform;  // the drop-through platform the body stands on
  float HM = 0;    // horizontal axis, keys plus stick, -1..1
  float HM2 = 0;   // digital horizontal input: the key axis, or the stick's sign beyond 0.2
  float JAcd = 0;  // jump-attack cooldown left
  float VM = 0;    // vertical axis, keys plus stick, -1..1
  float lastVM = 0;
  bool vmJustWentAboveThreshold = false;
  bool defaultsound = false;  // the body plays its own attack, skill and ultimate voices
  bool jumpattacking = false;
  bool mousedown = false;     // set when a jump attack starts, cleared when Attack is released
  bool DashAble = false;
  bool JumpAttackable = false;
  bool Running = false;
  float DashTime = 0;
  float jumpattacktime = 0;
  float DashCD = 0;
  engine::Ref<engine::GameObject> TargetLock;
  engine::Ref<engine::Image> EnergyBar;
  float energy = 0;      // team energy; no operation of this framework changes it
  float ult_energy = 0;  // shown by the HUD's text colour; never changed here
  engine::AssetRef<CharacterData> cdata;  // hero data (scene data); the body does not read it
  engine::AssetRef<ItemData> Weapon;
  engine::Ref<engine::GameObject> WeaponInst;
  engine::Ref<engine::ParticleSystem> running;  // the running dust
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  // --- additions of this game: the HUD portrait slot shown while the hero is on the field, and the
  // hero's own pictures on the skill (E) and ultimate (Q) buttons (none shows no picture there).
  int portraitIndex = 1;
  engine::AssetRef<engine::Sprite> abilityIcon;
  engine::AssetRef<engine::Sprite> skillIcon;
  // Our heroes stand on their feet (the object's position); this is how far above them the body's
  // centre is. Things the heroes spawn "at the hero" or "below the hero" are placed from here.
  float bodyCentre = 0;

  // ---------------------------------------------------------------- the creature's virtuals
  // ---------------------------------------------------------------- the HUD's button pictures
  [[nodiscard]] engine::AssetRef<engine::Sprite> SkillIcon() const override { return abilityIcon; }
  [[nodiscard]] engine::AssetRef<engine::Sprite> UltimateIcon() const override { return skillIcon; }

  void Initialize() override;
  void StartAttacking() override;
  void gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
               bool Elementattach, const Attackdata& from) override;
  void FixedUpdate() override;
  void Update() override;
  void EnableEverything() override;
  void DisableEverything() override;
  void StopAttacking() override;

  // ---------------------------------------------------------------- the switch interface
  void returntoIdle() override;
  void cdadjust(float time) override;

  // ---------------------------------------------------------------- own virtuals, in slot order
  virtual void DashMode();
  virtual bool AttackMode();
  virtual void JumpAttackMode();
  virtual void StartSkill();
  void reset() override;

  // ---------------------------------------------------------------- modes (playermaincode_modes.cpp)
  void movement();
  void WalkMode();
  void JumpMode();
  void SkillMode();
  void AbilityMode();
  void FaceDirection();
  void movementControl();
  void Dash();
  void StartAbility();
  void usingskill();
  void FallingStatus();

  // ---------------------------------------------------------------- the body's own operations
  void resetJAcd();
  void resetGravity();
  void cdcount();
  void refreshTLUI();
  void BindCombatUI();
  [[nodiscard]] static engine::Image* FindFirstTaggedImage(const std::string& tag);
  static void PlaySkillUIAnimation(engine::Image* image, const std::string& stateName);
  [[nodiscard]] float TeamEnergyRatio() const;
  void ChangeWeapon(const engine::AssetRef<ItemData>& weapon);
  void KeeepAttacking();
  void setactivefalse();
  // The attack input of this body: the touch attack flag, or on a desktop the Attack action held
  // while the stick is not pressed and the pointer is not over the UI.
  [[nodiscard]] static bool AttackHeld();

  // Input as the modes read it: the action went down, is held, or the attack input is given.
  // Frames (60 a second) outnumber physics steps (50), so one frame in six runs no physics step;
  // a mode read only in physics steps would never see a press that came in such a frame, nor a
  // tap let go before the next step. So every frame step that followed no physics step of this
  // body keeps what went down and what was held for the body's next physics step, and these
  // queries, asked inside that step, answer as if it had come in the step's own frame. The next
  // step has it once; the step after does not. Asked in a frame step they are the plain queries,
  // so the heroes that run their modes per frame read exactly what they always read.
  [[nodiscard]] bool ModeKeyDown(PlayerKeyBindings::Action action) const;
  [[nodiscard]] bool ModeKey(PlayerKeyBindings::Action action) const;
  [[nodiscard]] bool ModeAttackHeld() const;
  // The body touches the ground or building layers.
  [[nodiscard]] bool OnGroundOrBuilding() const;
  // The body's centre in the world (depth 0), and the move that puts it at `p`.
  [[nodiscard]] engine::Vec3 BodyCentre() const;
  void PlaceCentreAt(engine::Vec3 p);
  // The clip playing on layer 0 and its name ("" without one).
  [[nodiscard]] const engine::AnimationClip* CurrentClip() const;
  [[nodiscard]] std::string CurrentClipName() const;
  // The fill of a HUD button image, when it is bound.
  static void SetFill(const engine::Ref<engine::Image>& image, float fill);
  // An object made from `tpl` at `at` (nothing without a template).
  static engine::GameObject* Spawn(const engine::AssetRef<engine::Template>& tpl, engine::Vec3 at);

  void LateUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& c) override;
  void OnCollisionExit2D(const engine::Collision2D& c) override;

  static void Reflect(engine::TypeBuilder<玩家主要代码>& t);

 protected:
  // --- frame-step parts
  void ApplyHorizontalVelocity();
  void GuardLedge();
  void UpdateAttackLatch();
  void UpdateCooldown(float& ratio, float length, engine::Image* button);
  void RequestDropThrough();
  [[nodiscard]] DropThroughPlatform* Platform() const;
  // --- dash parts
  void RunDashPhase(bool nearEdge);
  void EndDash(bool nearEdge);
  void BlowDust();
  // --- jump parts
  [[nodiscard]] bool JumpRequested() const;
  void StartJump();
  void Land();
  // --- animator helpers: each does nothing without an animator
  void SetBool(const char* name, bool v) const;
  void SetInt(const char* name, int v) const;
  void SetTrigger(const char* name) const;
  [[nodiscard]] bool GetBool(const char* name) const;
  void Mirror(float d);  // local scale (d × scale, scale, scale)

 private:
  // Keeps this frame's presses for the next physics step when no step of this body ran in it.
  void KeepPressesForNextStep();
  [[nodiscard]] static bool DueThisStep(int64_t step);

  engine::Ref<engine::GameObject> lockedTarget_;  // what the target-lock marker shows
  bool upUsedForJump_ = false;  // the up input has jumped since it last went down (JumpRequested)
  int64_t lastStepFrame_ = -1;  // the frame of this body's last physics step
  // Per action, the number of the physics step that is still to see it go down / held (0: none;
  // the first step is number 1). The Attack entry of heldForStep_ keeps the attack input.
  std::array<int64_t, PlayerKeyBindings::kActionCount> downForStep_{};
  std::array<int64_t, PlayerKeyBindings::kActionCount> heldForStep_{};
};
