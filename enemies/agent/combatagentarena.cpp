#include "enemies/agent/combatagentarena.h"

#include "engine/agent/agent_platform.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "game/camera/cameramain.h"
#include "game/flow/gamemanager.h"
#include "ui/hud/ingameui.h"

VEL_REGISTER_COMPONENT(CombatAgentArena);

void CombatAgentArena::Reflect(engine::TypeBuilder<CombatAgentArena>& t) {
  t.Field("agentHero", &CombatAgentArena::agentHero)
      .Field("mainCamera", &CombatAgentArena::mainCamera)
      .Field("cameraPosition", &CombatAgentArena::cameraPosition)
      .Field("portrait", &CombatAgentArena::portrait)
      .Field("bounds", &CombatAgentArena::bounds);
}

void CombatAgentArena::Awake() {
  if (!engine::agent::AgentPlatform::IsTrainingInstance()) return;
  engine::GameObject* hero = agentHero.Get();
  gamemanager* gm = gamemanager::instance.Get();
  if (!hero || !gm) {
    engine::Log::Error("CombatAgentArena: the training stretch needs its agent hero and a game manager");
    return;
  }
  gm->ISTesting = false;  // no play start with the roster: the agent's hero is the team
  hero->SetActive(true);
  gm->player = hero;
  if (engine::GameObject* camera = mainCamera.Get()) camera->transform()->SetPosition(cameraPosition);
  if (InGameUI* hud = InGameUI::instance.Get(); hud && portrait >= 0) hud->SetPortrait(portrait);
  engine::GameEvents::Emit("agent_arena", {{"hero", hero->name()}});
}

void CombatAgentArena::Start() {
  if (!engine::agent::AgentPlatform::IsTrainingInstance()) return;
  Cameramain* controller = Cameramain::instance.Get();
  engine::GameObject* area = bounds.Get();
  if (!controller || !area) return;  // a scene without the camera controller keeps the camera where Awake put it
  controller->gameScene = area;  // taken as the scene's bounds: the controller looks no further
  engine::GameObject* rig = controller->cameraRig.Get();
  if (auto* confiner = rig ? rig->GetComponent<engine::CameraConfiner>() : nullptr)
    confiner->boundingShape2D = area->GetComponent<engine::Collider2D>();
  controller->setposition2(cameraPosition);  // no glide across the arena from where the scene began
}
