// The training arena's boss: a stone golem that stands its ground in front of its wall and slams
// whatever hero comes close. Its body is an ordinary boss `Enemy` (health ×20 and scaled by the
// selected difficulty); this component only decides when it fights: it wakes while an opponent
// stands within `wakeDistance` or while its anger from a damaging hit runs, and sleeps otherwise.
// Awake, its animator loops the slam, whose clip warns (opening the enemy-attack window, so the
// strike can be parried, dodged perfectly or met by a switch-parry), strikes and recovers; asleep it
// idles and opens no window, so heroes elsewhere in the arena are never pulled to it by a switch.
//
// Content: the animator has the bool parameter "Awake", an "Idle" state and an "Attack" state that
// it enters while "Awake" is set and leaves at the end of a slam once it is cleared.
#pragma once

#include <vector>

#include "engine/core/scene.h"

class Enemy;

class TrainingGolem : public engine::Component {
  VEL_COMPONENT(TrainingGolem, engine::Component)

 public:
  static constexpr const char* kAwakeParameter = "Awake";

  float wakeDistance = 10;  // horizontal reach of its senses
  bool awake = false;

  void Update() override;

  static void Reflect(engine::TypeBuilder<TrainingGolem>& t);

 private:
  [[nodiscard]] bool OpponentNear(const Enemy& body);

  std::vector<engine::GameObject*> opponents_;  // reused each frame
};
