#include "heroes/gameplaypanelinputlock.h"

#include "combat/mainbehavier.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/gamemanager.h"
#include "heroes/playerinput.h"

// The kit-driven hero body joins with the hero-body work; until then no hero carries one.
#if __has_include("heroes/controlable.h")
#include "heroes/controlable.h"
#define VELLORIN_HAS_CONTROLABLE 1
#endif

VEL_STARTUP_HOOK(BeforeSceneLoad, GameplayPanelInputLock::ResetPlayModeState);

namespace {

// Whether play has started in the manager's scene. A manager that does not track the start yet counts
// as started once it names a current hero.
template <class Manager>
bool GameStarted(const Manager& gm) {
  if constexpr (requires { gm.gamestart; }) {
    return gm.gamestart;
  } else {
    return true;
  }
}

engine::GameObject* CurrentHero() {
  gamemanager* gm = gamemanager::instance.Get();
  return gm ? gm->player.Get() : nullptr;
}

}  // namespace

void GameplayPanelInputLock::Acquire() {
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
  gamemanager* gm = gamemanager::instance.Get();
  const bool lockCursor = applicationFocused && lockCount == 0 && gm && GameStarted(*gm) &&
                          gm->player.Get() && !gm->gameStatus &&
                          engine::Input::platform() == engine::PlatformKind::Desktop;
  engine::Input::SetLockState(lockCursor ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
  engine::Input::SetCursorVisible(!lockCursor);
}

void GameplayPanelInputLock::TakeControlFromCurrentHero() {
  lockedPlayer = nullptr;
  lockedControlable = nullptr;
  engine::GameObject* hero = CurrentHero();
  if (!hero) return;
  lockedPlayer = hero->GetComponent<Mainbehavier>();
#ifdef VELLORIN_HAS_CONTROLABLE
  lockedControlable = hero->GetComponent<Controlable>();
#endif
  if (Mainbehavier* body = lockedPlayer.Get()) {
    previousLegacyControl = body->iscontrolable;
    body->iscontrolable = false;
  }
#ifdef VELLORIN_HAS_CONTROLABLE
  if (Controlable* body = lockedControlable.Get()) {
    previousControl = body->isControlable;
    body->isControlable = false;
  }
#endif
}

// A hero destroyed while the lock held it is simply not restored.
void GameplayPanelInputLock::GiveControlBack(bool forceControllable) {
  if (Mainbehavier* body = lockedPlayer.Get()) body->iscontrolable = forceControllable || previousLegacyControl;
#ifdef VELLORIN_HAS_CONTROLABLE
  if (Controlable* body = lockedControlable.Get()) body->isControlable = forceControllable || previousControl;
#endif
  lockedPlayer = nullptr;
  lockedControlable = nullptr;
}
