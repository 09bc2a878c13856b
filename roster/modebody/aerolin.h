// Aerolin, the wind archer, on the mode-driven hero body. Its attack event shoots an arrow at the
// nearest opponent (straight ahead without one); its skill is charged by holding the Skill key (E) or
// the touch skill button: a charge of up to 0.9 s drops a 250 % wind burst on the nearest opponent, a
// longer one (fired by itself at 1.3 s) a 420 % burst under the hero that floats it up at 9 with no
// gravity until the skill clip is over; the ultimate clip's event opens a wind hole at 30 %.
//
// It runs its modes in the frame step: jump attack, jump, movement, facing, attack, ultimate, its
// own charged skill, walking; then the physics restore after a floating burst.
//
// The skill's and the ultimate's percentages are the damage of the projectile they spawn; the
// body's own ATKpercent is left as it was, so the next arrow deals what it dealt before.
#pragma once

#include "heroes/modebody/playermaincode.h"

class Aerolin : public 玩家主要代码 {
  VEL_COMPONENT(Aerolin, 玩家主要代码)

 public:
  static constexpr float kLongCharge = 1.3f;   // the skill fires by itself past this
  static constexpr float kFullCharge = 0.9f;   // a charge beyond this is the full burst
  static constexpr float kMinCharge = 0.4f;    // a tap still charges to just past this
  static constexpr float kShortPercent = 250;
  static constexpr float kFullPercent = 420;
  static constexpr float kHolePercent = 30;

  // --- fields, in declaration order
  engine::AssetRef<engine::Template> Arrow;
  engine::AssetRef<engine::Template> Wind;
  engine::AssetRef<engine::Template> windhole;
  bool isability = false;
  bool abilitying = false;
  float abilitycharge = 0;

  void Update() override;
  void StopAttacking() override;
  void StartAttacking() override;

  void AbilityMode();
  void releasewind();
  void ability();
  void ability2();
  void skill();

  static void Reflect(engine::TypeBuilder<Aerolin>& t);

 private:
  [[nodiscard]] bool SkillHeld() const;
  void RestorePhysics();
  // Arms a wind area of `percent` with knockback `strength` at `at`, turned to the facing.
  void MakeWind(engine::Vec3 at, float percent, float knock, float strength);
};
