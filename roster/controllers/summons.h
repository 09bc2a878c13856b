// Summons: the base of an ally a hero summons, beside the ally's own creature body (`maincode`);
// at start it finds the game manager and its reaction effects. Fuzzlet, Peloria's decoy, is one: a
// creature that enemies take for a hero (it carries the thrower's tag) and that explodes with fire
// when it is killed or when its time is up.
#pragma once

#include <array>

#include "engine/core/scene.h"

class Mainbehavier;
class gamemanager;

class Summons : public engine::Component {
  VEL_COMPONENT(Summons, engine::Component)

 public:
  // --- fields, in declaration order
  float direction = 0;  // ±1, set by the thrower
  std::array<engine::AssetRef<engine::Template>, 5> ElementR;
  engine::Ref<gamemanager> Gamemanager;
  engine::Ref<engine::GameObject> GameController;
  engine::Ref<Mainbehavier> maincode;

  void Start() override;

  static void Reflect(engine::TypeBuilder<Summons>& t);
};

class Fuzzlet : public Summons {
  VEL_COMPONENT(Fuzzlet, Summons)

 public:
  static constexpr float kKillPause = 20;
  static constexpr float kBlastPause = 5;

  // --- fields, in declaration order
  float time = 0;  // seconds alive while acting
  engine::AssetRef<engine::Template> explosion;
  float maxtime = 0;

  void FixedUpdate() override;
  void EndAbility();

  static void Reflect(engine::TypeBuilder<Fuzzlet>& t);

 private:
  void Explode(float extraPause);
  bool gone_ = false;  // exploded: the object goes at the end of this step and does nothing more
};
