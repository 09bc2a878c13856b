// The stage and boss challenge list, as the game flow reaches it: the list's own start button, and
// the scene and boss of the challenge the player picked (stored here by the picked card). The first
// child of the list's object is the list panel, which dialogue opens and the hero picker follows.
//
// Lifecycle: creation makes it `instance` (the newest list wins). The cards and their selection
// join with the challenge-list screen.
#pragma once

#include <string>

#include "engine/core/scene.h"

namespace engine {
class Button;
}

class ButtonSelector : public engine::Component {
  VEL_COMPONENT(ButtonSelector, engine::Component)

 public:
  static inline engine::Ref<ButtonSelector> instance;
  engine::Ref<engine::Button> startButton;
  std::string SceneName;
  std::string BossName;

  // The list panel: the first child of the list's object; none without children.
  [[nodiscard]] engine::GameObject* Panel() const;

  void Awake() override;

  static void Reflect(engine::TypeBuilder<ButtonSelector>& t);
};
