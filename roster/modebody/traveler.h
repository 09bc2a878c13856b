// Traveler, the wind-sword hero, on the mode-driven hero body. Its skill is a held wind sword:
// while the skill clip "旅行者技能" plays, every physics step spawns a swirling wind blade at the
// first attack area and pulls nearby enemies in; the clip's `WindSword` events take an element
// (from the first enemy touched, or from the hero's own aura) and lend it to the hero's blows, each
// a wind hit through the first area; the release hit knocks back hard and starts the cooldown. The
// ultimate clip's event releases a tornado.
//
// Jumps run in the frame step; movement, facing, attack, ultimate, the held skill and walking in
// the physics step, where the hold is counted (at most just over 2 s).
#pragma once

#include "heroes/modebody/playermaincode.h"

class attackarea;

class Traveler : public 玩家主要代码 {
  VEL_COMPONENT(Traveler, 玩家主要代码)

 public:
  static constexpr float kMaxHold = 2;
  static constexpr const char* kSkillClip = "旅行者技能";

  // --- fields, in declaration order
  engine::AssetRef<engine::Template> windsword;
  engine::AssetRef<engine::Template> tornado;
  float abilityenergy = 0;
  engine::Ref<engine::GameObject> tornado2;
  bool touchelement = false;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  void AbilityMode();
  void StartAbility();
  void animcontroller();
  void WindSword();
  void WindSwordrelease();
  void ReleaseTornado();

  static void Reflect(engine::TypeBuilder<Traveler>& t);

 private:
  [[nodiscard]] ::attackarea* FirstArea() const;
  void SpinBlade(::attackarea& area);
  void TakeElement(::attackarea& area);
};
