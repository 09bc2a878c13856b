// Ranger_Controller: the component that drives a mode-driven hero body (`maincode`, on the same
// object) for a ranged hero. It runs the body's jump per frame (never its jump attack), and in the
// physics step, while the body is alive, the body's movement, its own facing, the attack combo, the
// skill chosen by `abilitytype` (Normal: the body's; Bounce: the rebound stance; Charge: none), the
// body's ultimate and walking. Its attack event `Shooting` looses an arrow: at the nearest enemy
// while the key J is held or on a phone or console, else at the mouse's last world point.
//
// As with the melee controller, content places it before the body on the hero's object (the
// rebound stance reads the body's time since its last hit before the body counts it on).
#pragma once

#include "engine/core/scene.h"

class 玩家主要代码;

class Ranger_Controller : public engine::Component {
  VEL_COMPONENT(Ranger_Controller, engine::Component)

 public:
  enum class AbilityType { Normal = 0, Charge = 1, Bounce = 2 };

  // --- fields, in declaration order
  engine::Ref<玩家主要代码> maincode;
  int abilitycount = 0;  // rebound stance: 0 idle, 1 holding
  engine::AssetRef<engine::Template> Arrow;
  AbilityType abilitytype = AbilityType::Normal;
  float scale = 0;
  float count = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void FaceDirection();
  void ReboundAbility();
  void Shooting();

  static void Reflect(engine::TypeBuilder<Ranger_Controller>& t);

 protected:
  [[nodiscard]] 玩家主要代码* Body() const { return maincode.Get(); }
  // The key J aims at the nearest enemy; like every key of play it counts only while gameplay
  // input is open.
  [[nodiscard]] static bool AimAtNearest();
};

VEL_ENUM(Ranger_Controller::AbilityType, {"Normal", 0}, {"Charge", 1}, {"Bounce", 2});
