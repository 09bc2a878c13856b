// The hero body of the kit-driven heroes: a fighting body that a separate hero-kit component on the
// same object reads and drives. It adds what every such hero shares:
// - input queries that answer only for the controlled hero (`isControlable`), hold timers for
//   charged inputs, and movement axes merged from the key bindings and the move stick;
// - the horizontal velocity (Force + WalkForce + StickForce.x), the ground test and the drop-through
//   request of every frame;
// - the team energy (0 to 100 by default) with its fill in the team frames, and the HUD's skill (E)
//   and ultimate (Q) buttons;
// - melee attack start, continuous attack and stop over the body's attack areas, with a hook that
//   can change every outgoing melee damage value;
// - the parry gate of incoming hits: while the hero attacks without invulnerability, or holds a
//   parry stance, a hit becomes a parry when the input hub's parry meter has 10 — the attacker is
//   staggered and the meter spends 10;
// - hit events for the kit (hits taken, parries, hits landed by its areas and projectiles);
// - the hero switch interface through which the game manager brings the hero in and takes it out.
//
// Lifecycle: created with the defaults below; set up once (Start, or earlier when the game manager
// initializes it for a switch-in). Benched (`isControlable` false) and active alternate through
// reset() / returntoIdle() / setactivefalse(); the panel lock clears and restores the flag while a
// panel is open. The frame step runs whenever the object is active, benched or not; the queries and
// hold timers read false and 0 while benched. Team energy stays on the body across switches.
//
// The body has no moves of its own: walking, jumping, dashing, attacking and parrying are its kit's
// (a kit derived from the hero kit base, heroes/kit/herokit.h), which parks the benched hero off the field.
//
// The class is split by concern: controlable.cpp (set-up, frame step, switch, energy, HUD buttons),
// controlable_input.cpp (queries, axes, hold timers, drop-through), controlable_combat.cpp (melee,
// the parry gate, hit reports).
//
// Warning: the field `OneWayPlatform` (the platform's object; its platform is reached through
// heroes/services/platform.h) hides the class of that name inside this class.
#pragma once

#include <functional>

#include "combat/body/mainbehavier.h"
#include "combat/services/hero_hits.h"
#include "engine/core/event.h"
#include "heroes/body/heroicons.h"
#include "heroes/body/playerscript.h"

namespace engine {
class Image;
}

class BulletCode;
class PlayerInput;

class Controlable : public Mainbehavier, public PlayerScript, public HeroHitHooks, public HeroIcons {
  VEL_COMPONENT(Controlable, Mainbehavier)

 public:
  static constexpr float kJumpAxis = 0.3f;  // VM above this is a jump, below minus this is down
  static constexpr float kStickDigital = 0.2f;  // stick x beyond this gives HM2 = ±1

  using Mainbehavier::gethit;
  using Mainbehavier::StartAttacking;

  // ---------------------------------------------------------------- fields, in declaration order
  // (playerController and CameraPoint come from PlayerScript)
  float HM = 0;   // horizontal input, keys plus stick, -1..1
  float HM2 = 0;  // digital horizontal input -1, 0 or +1: the kits walk and face by it
  float VM = 0;   // vertical input, keys plus stick, -1..1
  bool Walking = false;
  bool Running = false;
  bool Dashing = false;
  bool Jumpattacking = false;
  bool Falling = false;
  bool OnGround = false;
  bool isControlable = false;
  bool isParrying = false;  // a kit's parry stance
  bool canParry = true;
  float incomingDamageMultiplier = 1;  // a negative value counts as 0
  float holdThreshold = 0.6f;
  float eHoldTime = 0;
  float attackHoldTime = 0;
  float spaceHoldTime = 0;
  engine::Ref<engine::GameObject> OneWayPlatform;  // read here; set by whoever tracks the platform
  engine::Event<const Attackdata&> OnGethit;
  engine::Event<const Attackdata&> OnParry;
  engine::Event<const Attackdata&> OnHit;
  engine::Event<const Attackdata&, Mainbehavier*> OnHitTarget;
  engine::Event<BulletCode*, Mainbehavier*> OnProjectileHit;
  // When set and it answers false, a parry leaves the meter as it is.
  std::function<bool()> ShouldConsumeParryCharge;
  // When set, every melee damage value of the hero passes through it.
  std::function<float(float)> OutgoingMeleeDamageModifier;
  engine::Event<> OnReset;
  engine::Ref<engine::Transform> Resource;  // the kit's widget in the HUD, shown while active
  engine::Ref<engine::Image> abilitycdimage;  // the skill (E) button image
  engine::Ref<engine::Image> EnergyBar;       // the energy fill of the active hero's team frame
  engine::Ref<engine::Image> cdimage;         // the ultimate (Q) button image
  // The kit hero's own pictures for those two buttons (none for a hero without the move), put there
  // as it comes in (heroes/body/heroicons.h).
  engine::AssetRef<engine::Sprite> skillIcon;
  engine::AssetRef<engine::Sprite> ultIcon;
  [[nodiscard]] engine::AssetRef<engine::Sprite> SkillIcon() const override { return skillIcon; }
  [[nodiscard]] engine::AssetRef<engine::Sprite> UltimateIcon() const override { return ultIcon; }
  float energy = 0;
  float teamEnergyMaximum = 100;  // as last passed to ChangeEnergy, never below 0.01

  // ---------------------------------------------------------------- input queries
  [[nodiscard]] bool IsAttacking() const;
  [[nodiscard]] bool IsJumping() const;
  [[nodiscard]] bool IsPressingJumping() const;
  [[nodiscard]] bool IsPressingDown() const;
  [[nodiscard]] bool IsDashing() const;
  [[nodiscard]] bool IsHoldingDashing() const;
  [[nodiscard]] bool IsAbility() const;
  [[nodiscard]] bool IsULT() const;
  [[nodiscard]] bool IsHoldingAbility() const;
  [[nodiscard]] bool IsHoldingAttack() const;
  [[nodiscard]] bool IsHoldingJump() const;
  void UpdateHoldTimers();

  // Back on its feet after a jump or a fall: neither jumping nor falling, free to jump again. The
  // kits' Jump and Fall exits share it (gravity is each kit's own).
  void Land();

  // ---------------------------------------------------------------- team energy and HUD buttons
  [[nodiscard]] float TeamEnergyRatio() const;
  [[nodiscard]] bool CanUpdateCombatUI() const;
  void ChangeEnergy(float amount, float fullamount);
  void BindCombatUI();
  void SetUltimateButtonReady(bool ready);
  void SetAbilityButtonReady(bool ready);
  [[nodiscard]] static engine::Image* FindFirstTaggedImage(const std::string& tagName);
  static void PlayCombatButtonAnimation(engine::Image* image, bool ready);

  // ---------------------------------------------------------------- facing and effects
  void FacetoDirection(float direction);
  void FacetoToInput();
  void PlayShockWave();

  // ---------------------------------------------------------------- melee
  virtual bool DoDamage(float extraDamagepercent, float extraStrength);
  void StartAttacking() override;
  void StartAttacking(float extraDamagepercent, float extraStrength) override;
  void KeeepAttacking();
  void StopAttacking() override;
  // HeroHitHooks: what this body's attack areas and projectiles report.
  [[nodiscard]] float ModifyOutgoingMeleeDamage(float damage) const override;
  // A projectile of this hero hit: raises OnHit.
  void OnHitEnemy(const Attackdata& data) override;
  // One of this body's attack areas hit and remembered `target`: raises OnHitTarget.
  void OnHitEnemy(const Attackdata& data, Mainbehavier* target) override;
  void OnProjectileHitEnemy(BulletCode* projectile, Mainbehavier* target) override;

  // ---------------------------------------------------------------- incoming hits
  void gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
               bool Elementattach, const Attackdata& attackdata) override;

  // ---------------------------------------------------------------- set-up and the switch
  void Initialize() override;
  void reset() override;
  void returntoIdle() override;
  virtual void setactivefalse();

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<Controlable>& t);

 protected:
  // --- frame-step parts
  void GuardLedge();
  void ApplyHorizontalVelocity();
  void TestGround();
  void ReadAxes();
  void TurnToInput();
  void RequestDropThrough();
  // --- the parry gate
  [[nodiscard]] bool ParryGateOpen() const;
  void Parry(const Attackdata& attackdata, PlayerInput& hub);
  void TakeHit(float dam, float direction, float strength, Element element, hitmode hm, float stry,
               bool Elementattach, const Attackdata& attackdata);
  // --- switch-in parts
  void FindCameraPoint();
  void ShowResource(bool shown);
  void TintCombatButtons();
};
