// The difficulty panel of the stage list: two buttons step the selected difficulty down and up, and
// labels show the difficulty (as its number 0 to 3), the cost and the boss reward, the current
// currency and a warning when the currency is short. For the two training stages, which are always
// free, the whole panel is hidden (and lets pointer rays through); the selected difficulty is kept
// for the next stage.
//
// Lifecycle: creation makes it `instance` (the newest replaces the older; a start-up hook clears it
// before the first scene), takes or adds its canvas group and hooks up the buttons (unhooked again
// when it is destroyed, since they may outlive it). Its start waits, frame by frame, until both the
// scene manager and the save-data owner exist, then listens to DifficultyChanged and
// GameCurrencyChanged and refreshes; enabling refreshes too. Destruction stops listening to each
// service that still exists. Every label and button may be missing.
#pragma once

#include "engine/core/scene.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

class PlayerDataManager;
class ScenesManager;

class DifficultySelectionUI : public engine::Component {
  VEL_COMPONENT(DifficultySelectionUI, engine::Component)

 public:
  static inline engine::Ref<DifficultySelectionUI> instance;

  engine::Ref<engine::Button> decreaseButton;
  engine::Ref<engine::Button> increaseButton;
  engine::Ref<engine::Text> difficultyText;
  engine::Ref<engine::Text> costAndRewardText;  // may be the same label as difficultyText
  engine::Ref<engine::Text> currencyText;
  engine::Ref<engine::Text> statusText;
  bool subscribed = false;
  engine::Ref<engine::CanvasGroup> visibilityGroup;

  static void ResetStaticState();
  void SetSelectedStage(const std::string& sceneName);
  void DecreaseDifficulty();
  void IncreaseDifficulty();
  void SetDifficulty(int difficulty);
  void Refresh();
  void HandleDifficultyChanged(int) { Refresh(); }
  void HandleCurrencyChanged(int) { Refresh(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<DifficultySelectionUI>& t);

 private:
  engine::Routine SubscribeWhenReady();
  static bool ServicesReady();
  engine::Ref<ScenesManager> scenesListened_;
  engine::Ref<PlayerDataManager> currencyListened_;
  // The buttons may stand outside the panel and outlive it: their listeners go with the panel.
  engine::UIEvent<>::Token decreaseToken_ = 0;
  engine::UIEvent<>::Token increaseToken_ = 0;
};
