// Gives its body a shield when the scene starts, and a fresh one whenever the last has broken or
// run out and `refillAfter` seconds have passed: the training arena shows shields absorbing hits.
#pragma once

#include "combat/body/mainbehavier.h"

class TrainingShield : public engine::Component {
  VEL_COMPONENT(TrainingShield, engine::Component)

 public:
  float amount = 24;
  Mainbehavier::Element element = Mainbehavier::Element::无;
  float duration = 60;
  float refillAfter = 3;  // 0 or less: never again
  int given = 0;

  void Start() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<TrainingShield>& t);

 private:
  void Give();
  float brokenFor_ = 0;
};
