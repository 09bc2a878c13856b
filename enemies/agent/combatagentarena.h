// Switches a scene's training stretch on when the run is a training instance (the executable's
// --agent-port): the agent-played hero placed there, inactive, comes to life as the game manager's
// current hero, and the camera moves over the stretch and is kept inside the stretch's own bounds
// (the arena's bounds end at the elemental stretch's far wall). The hero is made current without the switch's
// reset, so it stays agent-played (its keys are the trainer's), and play is not started with the
// scene's roster: the scene's own hero is the whole team. In any other run it does nothing, and the
// stretch stays empty.
//
// Lifecycle: the hero in Awake, before the game manager's start builds the team; the camera in
// Start, once the camera controller is awake, before its first physics step picks the arena's bounds.
#pragma once

#include "engine/core/scene.h"

class CombatAgentArena : public engine::Component {
  VEL_COMPONENT(CombatAgentArena, engine::Component)

 public:
  engine::Ref<engine::GameObject> agentHero;
  engine::Ref<engine::GameObject> mainCamera;
  engine::Vec3 cameraPosition;
  engine::Ref<engine::GameObject> bounds;  // a 2D collider around the stretch, for the camera's confiner
  int portrait = -1;  // the HUD portrait shown for the agent's hero (none changed below 0)

  void Awake() override;
  void Start() override;
  static void Reflect(engine::TypeBuilder<CombatAgentArena>& t);
};
