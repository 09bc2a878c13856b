// Pauses the game while its panel is shown: enabling it pauses the current game manager (unless the
// game is paused already, by the pause menu or the inventory) and disabling or destroying it resumes
// the game it paused, and only that one. Callers attach it right before they activate a panel that
// is shown and hidden by activation alone and that the fight must not go on behind (the battle
// summary: hidden by its "继续" button).
//
// Lifecycle: the pause it took is run-time state, not a scene field, so a copy of a shown panel
// takes its own; a pause that something else lifted meanwhile is no longer its own (checked each
// frame), and a game manager that went with its scene is not resumed.
#pragma once

#include "engine/core/component.h"

class gamemanager;

class GameplayPanelPause : public engine::Component {
  VEL_COMPONENT(GameplayPanelPause, engine::Component)

 public:
  // Adds the component to `panel` unless it already carries one; on an active panel the game is
  // paused at once.
  static void AttachTo(engine::GameObject* panel);
  [[nodiscard]] bool pausing() const { return static_cast<bool>(paused_); }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Resume();
  engine::Ref<gamemanager> paused_;  // the game manager this panel paused, if any
};
