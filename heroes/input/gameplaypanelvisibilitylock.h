// Holds exactly one count of the gameplay input lock while its panel object is active, however often
// the panel is shown and hidden. Callers attach it right before they activate a panel that is shown
// and hidden by activation alone (the challenge list, the team picker, the team list, the summary).
//
// Lifecycle: enabling acquires one count (once, until released); disabling or destroying releases
// it. `acquired` is run-time state, deliberately not a scene field: a copy of a shown panel must take
// its own count, not inherit the original's.
#pragma once

#include "engine/core/component.h"

class GameplayPanelVisibilityLock : public engine::Component {
  VEL_COMPONENT(GameplayPanelVisibilityLock, engine::Component)

 public:
  bool acquired = false;  // this component holds one count of the panel lock

  // Adds the component to `panel` unless it already carries one. On an active panel the count is
  // taken at once.
  static void AttachTo(engine::GameObject* panel);
  // Gives this component's count back; nothing when it holds none.
  void Release();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};
