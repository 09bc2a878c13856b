// The counted gameplay input lock. Modal panels, the pause, a showing dialogue and every active panel
// with a GameplayPanelVisibilityLock each hold one count while they are up; while any count is held
// the key-binding gate is closed, the current hero is not controllable and, on desktop, the mouse
// cursor is free.
//
// Lifecycle: the first acquirer takes control from the current hero (saving its two control flags)
// and drops pending touch input; the last release writes the saved flags back to the hero if it
// still exists, drops pending input again and re-applies the cursor rule. ForceResetForPlayMode
// drops every count at once and forces the saved hero controllable; scene changes and restarts call
// it. A start-up hook (ResetPlayModeState) runs it once before the first scene loads.
//
// It is a plain counter on the main thread, not a thread lock: only the balance of acquires and
// releases matters, never their order. A release without a holder is ignored.
#pragma once

#include "engine/core/object.h"

class Mainbehavier;
class Controlable;

class GameplayPanelInputLock {
 public:
  static inline int lockCount = 0;                // never below 0
  static inline bool applicationFocused = true;   // for the cursor rule
  static inline engine::Ref<Mainbehavier> lockedPlayer;     // whose control the first acquirer took
  static inline engine::Ref<Controlable> lockedControlable;
  static inline bool previousLegacyControl = false;  // lockedPlayer's iscontrolable before the lock
  static inline bool previousControl = false;        // lockedControlable's isControlable before the lock

  [[nodiscard]] static bool IsLocked() { return lockCount > 0; }
  static void Acquire();
  static void Release();
  static void ForceResetForPlayMode();
  // Start-up: focused again, then a forced reset.
  static void ResetPlayModeState();
  static void SetApplicationFocus(bool focused);
  // The cursor is locked and hidden only in a focused, started, unpaused desktop game with a current
  // hero and no count held; free and visible otherwise.
  static void RefreshCursorState();

 private:
  static void TakeControlFromCurrentHero();
  static void GiveControlBack(bool forceControllable);
};
