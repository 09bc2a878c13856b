// The kit of Corwen, the fire-claymore hero, on the hero kit base (heroes/kit/herokit.h) beside its
// Controlable body. It adds to the base:
// - a four-step ground combo ("A 0".."A 3", wrapping) held together by the combo timer (3.2 s), and
//   with up held the launcher "JA2", after which a further attack is a jump attack;
// - a jump attack ("JA") that rises with up held, plunges with down held (slamming "JA1" when it
//   lands) or hangs; it cannot end before half a second;
// - a three-step skill ("E 1".."E 3") that needs and spends 20 team energy and sets the weapon on
//   fire for 4 s;
// - the parry stance "P" (+10 team energy);
// - an ultimate ("ULT") charged by time: 10 s of being the hero on the field fill it, using it sets
//   the charge to -5 (so the next needs 15 s) and the weapon burns 16 s;
// - the firebird thrown by the clips' `releasfirebird` event, with a recoil that pushes the hero back;
// - the flame on the weapon and the weapon's lights, shown exactly while the body's element is fire.
//
// Team energy: +3 per attack step, +5 per jump attack, +10 per parry, +10 on a perfect dodge (on top
// of the base's 5), -20 per skill step, and 3 per second of passive recovery.
//
// Bought upgrade levels (the body's `HasUpgrade`, asked at the moment of use; the hero's data asset
// holds the texts the shop shows): 1 the blade burns 6 s after a skill cut; 2 the firebird takes 30 %
// of the attack; 3 a skill cut costs 15; 4 the ultimate charges in 8 s; 5 a parry gives 20 team
// energy; 6 a parry spends nothing of the parry meter.
//
// The firebird's damage is ATK x ATKpercent x 0.2 / 100, computed for that throw only: writing the
// reduced percentage back on the body would shrink every later swing and bird (to 4 % after two
// throws, 0.8 % after three), since nothing puts it back.
//
// Content: the animator has the states named above plus "Idle", "R" (walk), "J", "F", "D"; the HUD's
// ultimate and skill buttons animate "Activate"/"Default"; `SoundEffects` has at least 8 entries
// (indexes 1..7 are the swing sounds; fewer play nothing); `flame` is an object of the hero;
// `firebird` is a template with a 火鸟.
#pragma once

#include "heroes/kit/herokit.h"

class Corwen : public 角色基础代码 {
  VEL_COMPONENT(Corwen, 角色基础代码)

 public:
  static constexpr float kUltCharge = 10;        // seconds of active time for a full charge
  static constexpr float kUltAfterUse = -5;
  static constexpr float kSkillCost = 20;
  static constexpr float kSkillFlame = 4;        // seconds the weapon burns after a skill step
  static constexpr float kUltFlame = 16;
  static constexpr float kFirebirdShare = 0.2f;  // of the hero's attack percentage
  static constexpr float kFirebirdRangeY = 30;
  static constexpr float kFirebirdRangeX = 20;
  static constexpr float kLightIntensity = 0.9f;

  // What a bought level changes, from the body's level now.
  [[nodiscard]] float SkillFlameTime() const;
  [[nodiscard]] float FirebirdShare() const;
  [[nodiscard]] float SkillCost() const;
  [[nodiscard]] float UltCharge() const;
  [[nodiscard]] float ParryEnergy() const;

  float flametime = 0;
  float ulttimer = 0;
  engine::Ref<engine::GameObject> flame;
  engine::AssetRef<engine::Template> firebird;
  int portraitIndex = 1;  // the HUD portrait shown while this hero is on the field

  void Update() override;
  void Awake() override;
  [[nodiscard]] float UltEnergyMaximumForUI() const override { return UltCharge(); }
  [[nodiscard]] float CurrentUltEnergyForUI() const override { return ulttimer < 0 ? 0 : ulttimer; }
  [[nodiscard]] float PassiveEnergyRecoveryPerSecond() const override { return 3; }
  void onreset() override;
  void WhileEnterState(State state) override;
  void WhileExitState(State state) override;
  void ChangeEnergy(float amount) override;
  void WhileUpdate(State state) override;
  // The base's step, except that the end of a move leaves no enchantment behind: the base resets the
  // element through setelement(0), which raises the enchant flag, and a raised flag keeps the fire
  // burning for good once its time runs out.
  void HandleAttack(float offset) override;
  bool CheckAtacking() override;
  bool CheckAbility() override;
  bool CheckUlting() override;
  void UpdateComboTimer() override;
  bool CheckDashWork() override;

  virtual void EnterJumpAttack();
  virtual void EnterULT();
  virtual void OnAnimationEnd();

  void animcontroller();
  void EnterAttack();
  void EnterSkill();
  // The animation event: throws a firebird at the nearest foe ahead (or straight ahead) and recoils.
  void releasfirebird();
  // Throws the bird toward `target` and returns the unit direction from the hero to it (zero when
  // they coincide).
  engine::Vec2 releasfirebird360(engine::Vec2 target);

  static void Reflect(engine::TypeBuilder<Corwen>& t);

 private:
  [[nodiscard]] bool IsActiveHero() const;
  [[nodiscard]] bool Has(int level) const;
  void AttackStepOfCorwen();
  void SkillStep();
  void JumpAttackStep();
  void CorwenParryStep();
  void CorwenDashStep();
  void PlaySwingSound();
  void PlayCombatButton(bool ultimate, bool ready);
  void PlayMove(const std::string& state);
};
