// Melee_Controller: the component that drives a mode-driven hero body (`maincode`, on the same
// object) for a melee hero. It runs the body's jump per frame (and its jump attack, which acts only
// for a controlled body), and in the physics step the body's movement, its own facing, the attack
// combo, the skill chosen by `abilitytype` (Normal: the body's; Bounce: the rebound stance; Muti:
// several casts in a row before the cooldown; Charge: none) and the ultimate chosen by `skilltype`
// (Normal: the body's; Special: the controller's own `SkillMode`), then walking.
//
// The melee damage itself is the body's: the clips' attack events reach the body and the controller
// alike (an heir's `StartAttacking` runs beside the body's).
//
// Content places the controller before the body on the hero's object, so that in each physics step
// the controller reads the body's time since its last hit before the body's own step counts it on:
// a hit on the rebound stance then ends it at the next step.
#pragma once

#include "engine/core/scene.h"

class 玩家主要代码;

class Melee_Controller : public engine::Component {
  VEL_COMPONENT(Melee_Controller, engine::Component)

 public:
  enum class AbilityType { Normal = 0, Charge = 1, Bounce = 2, Muti = 3 };
  enum class SkillType { Normal = 0, Special = 1 };

  // --- fields, in declaration order
  engine::Ref<玩家主要代码> maincode;
  int abilitycount = 0;     // rebound stance: 0 idle, 1 holding; multi-cast: the next cast
  int MaxAbilitycount = 0;  // casts in a row before the cooldown
  AbilityType abilitytype = AbilityType::Normal;
  SkillType skilltype = SkillType::Normal;
  float scale = 0;
  float count = 0;  // seconds in the rebound stance

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  virtual void MutiAbility();
  virtual void SkillMode();
  void FaceDirection();
  void ReboundAbility();
  void Awake() override;

  static void Reflect(engine::TypeBuilder<Melee_Controller>& t);

 protected:
  [[nodiscard]] 玩家主要代码* Body() const;
};

VEL_ENUM(Melee_Controller::AbilityType, {"Normal", 0}, {"Charge", 1}, {"Bounce", 2}, {"Muti", 3});
VEL_ENUM(Melee_Controller::SkillType, {"Normal", 0}, {"Special", 1});
