// The kit of the two training heroes of the arena: the hero kit base's common moves and nothing
// more — walk, jump, dash (with the perfect dodge), a glaive swing that chains from three quarters
// of its clip (on the ground or in the air), and the parry after a parried blow. It has no skill and
// no ultimate, so it ignores those inputs.
//
// What it adds to the base:
// - it plays its state's animation on every state change ("Idle", "Walk", "Jump", "Fall", "Dash",
//   "Attack", "Parry"; the creature body's "gethit" trigger leads the animator to "Hurt");
// - it holds still while the hurt pose plays (then it is back in Idle, its swing over, and acts in
//   that same frame), while a switch-parry stance lasts, and once its body has fallen;
// - coming in, it puts its own portrait and energy-bar style on the HUD (`portraitIndex`,
//   `ebarIndex`);
// - its parry is quiet: the base's parry shakes the camera and freezes the fight for a moment (and
//   leaves the body's camera effect at the parry's strength for every later swing); this one only
//   makes the hero invulnerable for its first fifth of a second, as the training heroes always were;
// - standing idle it stands still (no leftover walking force), and a step starts in the frame its
//   key goes down;
// - its plain dash keeps full speed: only a perfect dodge changes time (bullet time), so the
//   training heroes' dash feels as it always has.
//
// Bought upgrade levels (the body's `HasUpgrade`, asked at the moment of use; see the hero's data
// asset for the texts the shop shows): 1, 3 and 5 raise the glaive's damage by 10 %, 25 % and 50 %
// in all; 2 and 4 raise the maximum health by 20 % and 50 % in all (the current health grows with
// it, also when a level is bought mid-fight); 6 makes a parry spend nothing of the parry meter.
//
// Content: the animator has the states named above and the trigger "gethit" (an any-state
// transition to "Hurt"); the "Attack" clip raises "StartAttacking" (and may raise "StopAttacking").
#pragma once

#include "heroes/kit/herokit.h"

class TrainingKit : public 角色基础代码 {
  VEL_COMPONENT(TrainingKit, 角色基础代码)

 public:
  int portraitIndex = 0;  // the HUD portrait shown while this hero is on the field
  int ebarIndex = 0;      // and its energy-bar style

  // The glaive's damage and the maximum health for an upgrade level, as factors.
  [[nodiscard]] static float DamageFactorForLevel(int level);
  [[nodiscard]] static float HealthFactorForLevel(int level);

  void Awake() override;
  void onreset() override;
  void WhileEnterState(State state) override;
  void WhileUpdate(State state) override;
  void StateAnimTrigger() override;
  bool CheckAtacking() override;
  bool CheckAbility() override { return false; }
  bool CheckUlting() override { return false; }
  bool CheckDashWork() override;

  static void Reflect(engine::TypeBuilder<TrainingKit>& t);

 private:
  [[nodiscard]] bool Held();
  [[nodiscard]] bool InHurtPose() const;
  void EnterParryQuietly();
  void FollowUpgradeHealth();

  float healthFactor_ = 1;   // the factor the body's maximum health carries now
  int healthLevel_ = -1;     // the level it was last applied for; -1 before the first time
};
