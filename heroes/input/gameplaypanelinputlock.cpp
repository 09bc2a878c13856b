/*
 * Counts lock holders and acts on the edges of that count: going from 0 to 1 takes control from
 * the hero, going from 1 to 0 returns it. The bodies found at the first acquire are remembered
 * with their flags, so control goes back to those bodies even if the team's current hero has
 * changed since. The cursor is recomputed from the whole state rather than toggled, so refreshing
 * it twice gives the same result.
 */
#include "heroes/input/gameplaypanelinputlock.h"

#include "combat/body/mainbehavier.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "heroes/input/playerinput.h"
#include "heroes/kit/controlable.h"
#include "heroes/services/team_state.h"


VEL_STARTUP_HOOK(BeforeSceneLoad, GameplayPanelInputLock::ResetPlayModeState);

namespace {

engine::GameObject* CurrentHero() {
  TeamState* gm = TeamState::Current();
  return gm ? gm->player.Get() : nullptr;
}

}  // namespace

void GameplayPanelInputLock::Acquire() {
  // Raised before the refresh, which reads the count; otherwise the first holder would leave the
  // cursor locked.
  ++lockCount;
  RefreshCursorState();
  if (lockCount != 1) return;
  TakeControlFromCurrentHero();
  PlayerInput::ClearPressedInput();
}

void GameplayPanelInputLock::Release() {
  if (lockCount <= 0) return;
  --lockCount;
  if (lockCount != 0) return;  // holders are left: the cursor and the hero stay as they are
  GiveControlBack(false);
  PlayerInput::ClearPressedInput();
  RefreshCursorState();
}

void GameplayPanelInputLock::ForceResetForPlayMode() {
  GiveControlBack(true);
  lockCount = 0;
  previousLegacyControl = false;
  previousControl = false;
  RefreshCursorState();
}

void GameplayPanelInputLock::ResetPlayModeState() {
  applicationFocused = true;
  ForceResetForPlayMode();
}

void GameplayPanelInputLock::SetApplicationFocus(bool focused) {
  applicationFocused = focused;
  RefreshCursorState();
}

void GameplayPanelInputLock::RefreshCursorState() {
  TeamState* gm = TeamState::Current();
  const bool lockCursor = applicationFocused && lockCount == 0 && gm && gm->gamestart &&
                          gm->player.Get() && !gm->gameStatus &&
                          engine::Input::platform() == engine::PlatformKind::Desktop;
  engine::Input::SetLockState(lockCursor ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
  engine::Input::SetCursorVisible(!lockCursor);
}

void GameplayPanelInputLock::TakeControlFromCurrentHero() {
  // Emptied before the early return, so a lock taken without a current hero has nothing to give
  // back on release.
  lockedPlayer = nullptr;
  lockedControlable = nullptr;
  engine::GameObject* hero = CurrentHero();
  if (!hero) return;
  lockedPlayer = hero->GetComponent<Mainbehavier>();
  lockedControlable = hero->GetComponent<Controlable>();
  // The two flags are saved apart because they may differ: a hero that had iscontrolable true and
  // isControlable false gets exactly that pair back.
  if (Mainbehavier* body = lockedPlayer.Get()) {
    previousLegacyControl = body->iscontrolable;
    body->iscontrolable = false;
  }
  if (Controlable* body = lockedControlable.Get()) {
    previousControl = body->isControlable;
    body->isControlable = false;
  }
}

// A hero destroyed while the lock held it is simply not restored.
void GameplayPanelInputLock::GiveControlBack(bool forceControllable) {
  // A forced return sets true whatever was saved; with no body held, neither line does anything.
  if (Mainbehavier* body = lockedPlayer.Get()) body->iscontrolable = forceControllable || previousLegacyControl;
  if (Controlable* body = lockedControlable.Get()) body->isControlable = forceControllable || previousControl;
  lockedPlayer = nullptr;
  lockedControlable = nullptr;
}
