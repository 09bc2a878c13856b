// The stage and boss challenge list: one `Setting` card per challenge in `Buttons`, the list's start
// button, and the scene and boss of the challenge the player picked (stored by the picked card).
// The first child of the list's object is the list panel, which dialogue opens and the hero picker
// follows. When every card is cleared (or the list has none) the first reward entry of
// `SecretButtons` is revealed once under `container`.
//
// Lifecycle: creation makes it `instance` (the newest list wins); Start puts the selection index at
// 0; each physics step, until the reward is revealed, checks the cards' cleared marks.
//
// Escape is the back button of what shows: with the team picker up over the list it closes the
// picker (as the picker's 返回), else it closes the list (as the list's 返回), one step per press;
// the press is spent, so the pause menu does not open on it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/services/menus.h"
#include "heroes/services/challenge.h"

namespace engine {
class Button;
}
class ISelectable;

// The team picker reads the picked challenge and the start button through ChallengeList; the world
// dialogue opens the list through ChallengeListPanel.
class ButtonSelector : public engine::Component, public ChallengeList, public ChallengeListPanel {
  VEL_COMPONENT(ButtonSelector, engine::Component)

 public:
  static inline engine::Ref<ButtonSelector> instance;
  std::vector<engine::Ref<engine::GameObject>> Buttons;  // the cards, each carrying a Setting
  int index = 0;
  engine::Ref<engine::GameObject> container;  // parent of the reward entry
  std::vector<engine::AssetRef<engine::Template>> SecretButtons;
  bool fullcompleted = false;
  engine::Ref<engine::Button> startButton;
  std::string SceneName;
  std::string BossName;

  // The entry chosen through SwitchButton (none before the first).
  [[nodiscard]] ISelectable* CurrentButton() const;
  // Steps the selection by `i`, wrapping by one step: past the end is the first, before the first
  // the last.
  void SwitchButton(int i);
  void ClearButtons();

  // The list panel: the first child of the list's object; none without children.
  [[nodiscard]] engine::GameObject* Panel() const;
  // The main menu's way in and out of the list: the panel shown (holding the gameplay input lock
  // while it is, as dialogue opens it) and hidden.
  // ChallengeList
  [[nodiscard]] const std::string& PickedSceneName() const override { return SceneName; }
  [[nodiscard]] const std::string& PickedBossName() const override { return BossName; }
  [[nodiscard]] engine::Button* StartButton() const override;
  void OpenPanel() override;
  void ClosePanel();

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<ButtonSelector>& t);

 private:
  [[nodiscard]] static ISelectable* EntryOf(engine::GameObject* o);
  engine::Ref<engine::GameObject> currentObject_;
};
