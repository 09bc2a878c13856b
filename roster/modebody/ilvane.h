// Ilvane, the lightning-sword hero, on the mode-driven hero body. Its skill works in two presses:
// in the air the first press throws the stiletto `leiqi` at the nearest enemy ahead, and the second
// plays the skill clip whose event teleports the hero onto the stiletto; that second step also
// enchants the weapon with 雷 for 6 s and starts the skill's cooldown. On the ground the first cast
// is a plain slash that keeps the skill ready for the second.
//
// Unlike the other heroes on this body it runs movement, facing, attack, ultimate and walking in
// the physics step, and only its jumps and its skill in the frame step.
#pragma once

#include "heroes/modebody/playermaincode.h"

class Ilvane : public 玩家主要代码 {
  VEL_COMPONENT(Ilvane, 玩家主要代码)

 public:
  static constexpr float kEnchantTime = 6;

  // --- fields, in declaration order
  engine::AssetRef<engine::Template> leiqi;
  engine::Ref<engine::GameObject> lq;  // the stiletto thrown last
  int abilitycount = 1;                // 1 before the first press, 2 after it
  float enchanttime = 0;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void StopAttacking() override;

  void AbilityMode();
  void StartAbility();
  void summonleiqi();
  void teleportleiqi();
  void animcontroller();

  static void Reflect(engine::TypeBuilder<Ilvane>& t);

 private:
  void Cast();
  void RunEnchantment();
};
