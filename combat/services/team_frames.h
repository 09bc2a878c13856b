// What a fighting body of the Player team tells the hero-team frames of the HUD
// (heroes/team/playercontroller.h): its health changed. Implemented by PlayerController, whose
// instance is `Current()`; without the frames nothing is told.
#pragma once

#include "engine/core/service.h"

namespace engine {
class GameObject;
}

class TeamFrames : public engine::Service<TeamFrames> {
 public:
  // A hero's health changed (lost or restored): its frame and the current health bar follow.
  virtual void ReportCharacterHealth(engine::GameObject* hero) = 0;

 protected:
  ~TeamFrames() = default;
};
