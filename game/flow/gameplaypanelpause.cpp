/*
 * Ties a game pause to a panel's activation: paused_ records a pause only when this panel took it,
 * and hiding and destroying both end in one Resume that uses it up.
 */
#include "game/flow/gameplaypanelpause.h"

#include "game/flow/gamemanager.h"

VEL_REGISTER_COMPONENT(GameplayPanelPause);

void GameplayPanelPause::AttachTo(engine::GameObject* panel) {
  if (!panel || panel->GetComponent<GameplayPanelPause>()) return;
  panel->AddComponent<GameplayPanelPause>();
}

void GameplayPanelPause::OnEnable() {
  gamemanager* gm = gamemanager::instance.Get();
  if (!gm || gm->gameStatus || paused_) return;
  gm->PauseGame();
  paused_ = gm;
}

void GameplayPanelPause::Update() {
  if (const gamemanager* gm = paused_.Get(); gm && !gm->gameStatus) paused_.Reset();
}

void GameplayPanelPause::OnDisable() { Resume(); }

void GameplayPanelPause::OnDestroy() { Resume(); }

void GameplayPanelPause::Resume() {
  gamemanager* gm = paused_.Get();
  // Cleared before resuming, so a second call finds nothing to resume.
  paused_.Reset();
  if (gm && !gm->destroyed() && gm->gameStatus) gm->ResumeGame();
}
