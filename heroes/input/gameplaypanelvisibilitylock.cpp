/*
 * Turns a panel's enable, disable and destroy callbacks into balanced acquires and releases of the
 * shared input lock, with `acquired` filtering out repeats.
 */
#include "heroes/input/gameplaypanelvisibilitylock.h"

#include "heroes/input/gameplaypanelinputlock.h"

VEL_REGISTER_COMPONENT(GameplayPanelVisibilityLock);

void GameplayPanelVisibilityLock::AttachTo(engine::GameObject* panel) {
  if (!panel || panel->GetComponent<GameplayPanelVisibilityLock>()) return;
  panel->AddComponent<GameplayPanelVisibilityLock>();
}

void GameplayPanelVisibilityLock::Release() {
  if (!acquired) return;
  // Cleared so that an OnDestroy after OnDisable finds nothing left to release.
  acquired = false;
  GameplayPanelInputLock::Release();
}

void GameplayPanelVisibilityLock::OnEnable() {
  if (acquired) return;
  acquired = true;
  GameplayPanelInputLock::Acquire();
}

void GameplayPanelVisibilityLock::OnDisable() { Release(); }

void GameplayPanelVisibilityLock::OnDestroy() { Release(); }
